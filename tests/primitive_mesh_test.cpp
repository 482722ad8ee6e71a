// The primitive's own entries: shape parameters and kind, material slots, the mesh messages with
// their block fields, rotations by axis and angle, sprites and the static-mesh save.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "framework/services.h"
#include "testkit/fixtures/primitive_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/heap_probe.h"
#include "testkit/standins/host.h"

using namespace vxt;
using namespace vxt::primitive;
using vx::EngineMessageBlock;
using vx::primitive::PrimitiveRunData;

namespace {

// NaN is the one value the clamping rules below store unchanged. The negative infinity built from
// kInf is raised to 1.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The request a per-node message of the primitive should carry: zero but for the engine at +84
// and `subject` at +88 (the fields of the message are added by the caller).
EngineMessageBlock Expected(const StandInEngine& engine, uint32_t subject = uint32_t(kHandle)) {
  // The memset also zeroes padding, because callers compare whole blocks with memcmp.
  EngineMessageBlock block;
  std::memset(&block, 0, sizeof block);
  // The addressee is the engine's run-data address in a 32-bit word.
  block.addressee = vx::Word(engine.rd());
  block.subject = subject;
  return block;
}

// The angle is a double packed into the block's `d` bytes. memcpy reads it without alignment or
// aliasing trouble.
double AngleOf(const EngineMessageBlock& block) {
  double angle;
  std::memcpy(&angle, block.d, sizeof angle);
  return angle;
}

// Reads a 32-bit word at a byte offset of any record, such as the run data or a copy of it.
uint32_t WordAt(const void* record, size_t offset) {
  uint32_t word;
  std::memcpy(&word, static_cast<const uint8_t*>(record) + offset, 4);
  return word;
}

// ---------------------------------------------------------------- shape parameters

struct ParameterCase {
  int action;
  // The shape fields run from 0x330 to 0x374, one 32-bit word each. Several setters share one
  // word, for example 0x33C for the cylinder, tube and capsule tessellation.
  size_t offset;  // of the field in the run data
  // Selects whether the test passes a Float or an Int parameter and how it compares the stored
  // word.
  bool isFloat;
  // Every expression that reads this word, including readers named after another shape, must
  // return the stored value.
  std::vector<int> readers;
};
// Every setter with the field it writes and the expressions that read that field.
const ParameterCase kParameterCases[] = {
    {A_CUBE_SIZE, 0x330, true, {E_CUBE_SIZE}},
    {A_SPHERE_RADIUS, 0x334, true, {E_SPHERE_RADIUS}},
    {A_SPHERE_POLYGONS, 0x338, false, {E_SPHERE_POLYGONS}},
    {A_CYL_TESSELATION, 0x33C, false, {E_CYL_TESSELATION, E_TUBE_TESSELATION}},
    {A_TUBE_TESSELATION, 0x33C, false, {E_CYL_TESSELATION, E_TUBE_TESSELATION}},
    {A_CAPSULE_TESSELATION, 0x33C, false, {E_CYL_TESSELATION, E_TUBE_TESSELATION}},
    {A_CONE_TESSELATION, 0x340, false, {E_CONE_TESSELATION}},
    {A_CYL_HEIGHT, 0x344, true, {E_CYL_HEIGHT, E_TUBE_HEIGHT}},
    {A_TUBE_HEIGHT, 0x344, true, {E_CYL_HEIGHT, E_TUBE_HEIGHT}},
    {A_CAPSULE_BODY_HEIGHT, 0x344, true, {E_CYL_HEIGHT, E_TUBE_HEIGHT}},
    {A_TOTAL_HEIGHT, 0x348, true, {E_TOTAL_HEIGHT}},
    {A_CONE_HEIGHT, 0x348, true, {E_TOTAL_HEIGHT}},
    {A_CYL_DIAMETER, 0x34C, true, {E_CYL_DIAMETER, E_TUBE_THICKNESS}},
    {A_TUBE_THICKNESS, 0x34C, true, {E_CYL_DIAMETER, E_TUBE_THICKNESS}},
    {A_CAPSULE_END_HEIGHT, 0x34C, true, {E_CYL_DIAMETER, E_TUBE_THICKNESS}},
    {A_BASE_DIAMETER, 0x350, true, {E_BASE_DIAMETER, E_CYL_DIAMETER_AGAIN, E_TUBE_DIAMETER}},
    {A_TUBE_DIAMETER, 0x350, true, {E_BASE_DIAMETER, E_CYL_DIAMETER_AGAIN, E_TUBE_DIAMETER}},
    {A_CAPSULE_DIAMETER, 0x350, true, {E_BASE_DIAMETER, E_CYL_DIAMETER_AGAIN, E_TUBE_DIAMETER}},
    {A_TILE_SIZE_X, 0x354, true, {E_TILE_SIZE_X}},
    {A_TILE_SIZE_Y, 0x358, true, {E_TILE_SIZE_Y}},
    {A_TILE_COUNT_X, 0x35C, false, {E_TILE_COUNT_X}},
    {A_TILE_COUNT_Y, 0x360, false, {E_TILE_COUNT_Y}},
    {A_TEXTURE_REPEAT_X, 0x364, true, {E_TEXTURE_REPEAT_X}},
    {A_TEXTURE_REPEAT_Y, 0x368, true, {E_TEXTURE_REPEAT_Y}},
    {A_HILL_COUNT_X, 0x36C, true, {E_HILL_COUNT_X}},
    {A_HILL_COUNT_Y, 0x370, true, {E_HILL_COUNT_Y}},
    {A_HILL_HEIGHT, 0x374, true, {E_HILL_HEIGHT}},
};

TEST_F(PrimitiveTest, ParameterSettersStoreTheirFieldRaiseTheFlagAndSync) {
  // Attaching first gives the primitive a live engine, so each setter also resends the run data.
  Attach();
  for (const ParameterCase& c : kParameterCases) {
    SCOPED_TRACE("action " + std::to_string(c.action));
    // The message log and flag are cleared for each case, so the counts below belong to this
    // action alone.
    engine.messages.clear();
    P().ParametersChanged = 0;
    // A distinct value per action, above every minimum so that no rule changes it.
    const float f = 1.5f + float(c.action);
    const int32_t i = 1000 + c.action;
    const uint32_t bits = c.isFloat ? vx::FloatBits(f) : uint32_t(i);
    // A copy of the run data before the action, used to check that no other shape word changed.
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(rd), reinterpret_cast<uint8_t*>(rd) + sizeof(PrimitiveRunData));

    frame.Action(lib, rd, c.action, {c.isFloat ? Float(f) : Int(i)});
    EXPECT_EQ(WordAt(rd, c.offset), bits);
    EXPECT_EQ(P().ParametersChanged, 1);
    EXPECT_EQ(SyncsTo(engine), 1);
    ASSERT_EQ(engine.messages.size(), 1u);
    // The resend carries a copy of the run data taken while the engine handled it, with the new
    // word already in place.
    EXPECT_EQ(WordAt(engine.messages[0].subject.data(), c.offset), bits) << "the engine reads the new value";
    EXPECT_EQ(reinterpret_cast<const PrimitiveRunData*>(engine.messages[0].subject.data())->ParametersChanged, 1)
        << "the flag is raised before the resend";
    // Nothing else of the shape changes.
    for (size_t at = 0x330; at < 0x378; at += 4)
      if (at != c.offset) {
        EXPECT_EQ(WordAt(rd, at), WordAt(before.data(), at)) << "field at " << at;
      }

    for (int reader : c.readers) {
      SCOPED_TRACE("expression " + std::to_string(reader));
      if (c.isFloat) {
        EXPECT_EQ(vx::FloatBits(frame.FloatExpression(lib, rd, reader)), bits);
      } else {
        // The flags are cleared first, so a float-result flag left by the setter cannot hide one
        // set by this read.
        rd->flags = 0;
        EXPECT_EQ(frame.Expression(lib, rd, reader), i);
        EXPECT_EQ(rd->flags, 0) << "an integer result leaves the flags alone";
      }
    }
  }
}

// Tile sizes, texture repeats and tile counts are raised to 1 when below it: 0.5 becomes 1.0,
// while 3.5 and 7 stay. NaN passes through unchanged. The last three cases have no rule and are
// stored as given.
TEST_F(PrimitiveTest, ParameterRulesClampToOneAndKeepNaN) {
  struct Case {
    int action;
    Param value;
    uint32_t stored;
  };
  const Case cases[] = {
      {A_TILE_SIZE_X, Float(0.5f), vx::FloatBits(1.0f)},
      {A_TILE_SIZE_X, Float(3.5f), vx::FloatBits(3.5f)},
      {A_TILE_SIZE_X, Float(kNaN), vx::FloatBits(kNaN)},
      {A_TILE_SIZE_X, Float(0.0f), vx::FloatBits(1.0f)},
      {A_TILE_SIZE_X, Float(-0.0f), vx::FloatBits(1.0f)},
      {A_TILE_SIZE_X, Float(-kInf), vx::FloatBits(1.0f)},
      {A_TILE_SIZE_Y, Float(0.999f), vx::FloatBits(1.0f)},
      {A_TEXTURE_REPEAT_X, Float(-2.0f), vx::FloatBits(1.0f)},
      {A_TEXTURE_REPEAT_Y, Float(kNaN), vx::FloatBits(kNaN)},
      {A_TEXTURE_REPEAT_Y, Float(1.0f), vx::FloatBits(1.0f)},
      {A_TILE_COUNT_X, Int(0), 1u},
      {A_TILE_COUNT_X, Int(-4), 1u},
      {A_TILE_COUNT_X, Int(7), 7u},
      {A_TILE_COUNT_Y, Int(INT32_MIN), 1u},
      {A_TILE_COUNT_Y, Int(1), 1u},
      // No rule: stored as given.
      {A_HILL_HEIGHT, Float(-3.0f), vx::FloatBits(-3.0f)},
      {A_CUBE_SIZE, Float(0.0f), vx::FloatBits(0.0f)},
      {A_SPHERE_POLYGONS, Int(-9), uint32_t(-9)},
  };
  // Maps each action in the cases to the offset of the word it writes.
  const std::pair<int, size_t> offsets[] = {{A_TILE_SIZE_X, 0x354},      {A_TILE_SIZE_Y, 0x358},
                                            {A_TILE_COUNT_X, 0x35C},     {A_TILE_COUNT_Y, 0x360},
                                            {A_TEXTURE_REPEAT_X, 0x364}, {A_TEXTURE_REPEAT_Y, 0x368},
                                            {A_HILL_HEIGHT, 0x374},      {A_CUBE_SIZE, 0x330},
                                            {A_SPHERE_POLYGONS, 0x338}};
  for (const Case& c : cases) {
    size_t offset = 0;
    // The loop leaves `offset` at 0 for an action missing from the table. Every action in the
    // cases has an entry.
    for (auto [action, at] : offsets)
      if (action == c.action) offset = at;
    SCOPED_TRACE("action " + std::to_string(c.action) + " word " + std::to_string(c.value.word));
    frame.Action(lib, rd, c.action, {c.value});
    EXPECT_EQ(WordAt(rd, offset), c.stored);
  }
}

TEST_F(PrimitiveTest, ParameterSettersWithoutALiveEngineOnlyStore) {
  // No engine has been attached yet, so the setters only write the run data.
  frame.Action(lib, rd, A_TUBE_HEIGHT, {Float(12.0f)});
  frame.Action(lib, rd, A_TILE_COUNT_Y, {Int(5)});
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(P().ParametersChanged, 0);
  // A_TUBE_HEIGHT writes word 0x344, which E_CYL_HEIGHT reads.
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_CYL_HEIGHT), 12.0f) << "a tube's height is the cylinder height";

  // The next attach sends the run data with the stored values.
  frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
  ASSERT_EQ(SyncsTo(engine), 1);
  const auto* seen = reinterpret_cast<const PrimitiveRunData*>(engine.messages[0].subject.data());
  EXPECT_EQ(seen->shape.CylinderHeight, 12.0f);
  EXPECT_EQ(seen->shape.TileCountY, 5);

  // After LeaveFrame the engine is stale: the setter stores the value but neither raises the flag
  // nor sends.
  engine.LeaveFrame();
  frame.Action(lib, rd, A_CUBE_SIZE, {Float(6.0f)});
  EXPECT_EQ(P().shape.CubeSize, 6.0f);
  EXPECT_EQ(P().ParametersChanged, 0) << "a stale engine does not count";
}

TEST_F(PrimitiveTest, AnEqualValueIsStoredAndSentAgain) {
  Attach();
  // The second call writes the same value, yet it is still stored and sent; no comparison with the
  // old value skips the send.
  frame.Action(lib, rd, A_CUBE_SIZE, {Float(2.5f)});
  frame.Action(lib, rd, A_CUBE_SIZE, {Float(2.5f)});
  EXPECT_EQ(SyncsTo(engine), 2);
}

// The kind is clamped to 0..7 and sends only when the stored kind changes. The clamp works on the
// full 32-bit value: 0x10005 becomes 7, not the 5 that a 16-bit truncation would give.
TEST_F(PrimitiveTest, KindChangesAreClampedAndARepeatSendsNothing) {
  Attach();
  struct Case {
    int32_t value;
    int16_t stored;
    bool sends;
  };
  // The fixture's primitive starts as a tube (4).
  const Case cases[] = {{9, 7, true},  {7, 7, false},        {-3, 0, true},       {3, 3, true},
                        {3, 3, false}, {INT32_MIN, 0, true}, {0x10005, 7, true}, {6, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    engine.messages.clear();
    P().ParametersChanged = 0;
    frame.Action(lib, rd, A_TYPE, {Int(c.value)});
    EXPECT_EQ(P().Type, c.stored);
    ASSERT_EQ(SyncsTo(engine), c.sends ? 1 : 0);
    EXPECT_EQ(P().ParametersChanged, c.sends ? 1 : 0);
    if (c.sends) {
      const auto* seen = reinterpret_cast<const PrimitiveRunData*>(engine.messages[0].subject.data());
      EXPECT_EQ(seen->Type, c.stored) << "the engine reads the new kind";
      EXPECT_EQ(seen->ParametersChanged, 1) << "the flag is raised before the resend";
    }
    EXPECT_EQ(frame.Expression(lib, rd, E_TYPE), c.stored);
  }
  // The stored 16-bit kind reads back sign-extended, so -2 gives -2 rather than 65534. It is an
  // integer result, so the flags stay 0.
  P().Type = -2;  // a stored kind outside the list reads back sign-extended
  rd->flags = 0;
  EXPECT_EQ(frame.Expression(lib, rd, E_TYPE), -2);
  EXPECT_EQ(rd->flags, 0);
}

// ---------------------------------------------------------------- material slots

TEST_F(PrimitiveTest, LoadingAMaterialGrowsTheSlotsAndTellsTheEngine) {
  Attach();
  // Index 3 grows the list to 4 slots; the slots it adds are 0.
  frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0x2000), Int(3)});
  EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 0, 0, 0x2000}));
  // Material 0 at index 5 still grows the list to 6 slots and sends a message.
  frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0), Int(5)});
  EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 0, 0, 0x2000, 0, 0}));
  frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0x3000), Int(1)});
  EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 0x3000, 0, 0x2000, 0, 0})) << "an index inside the list: no growth";

  // Each load sends one message. The engine's message list holds nothing else, so nothing is
  // resent.
  const auto sent = engine.Of(vx::MSG_SET_MATERIAL);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(engine.messages.size(), 3u) << "no resync";
  const std::pair<int32_t, uint32_t> expected[] = {{3, 0x2000}, {5, 0}, {1, 0x3000}};
  for (size_t k = 0; k < 3; ++k) {
    EngineMessageBlock want = Expected(engine);
    // In each message, `a` holds the slot index and `extra` the material.
    want.a = expected[k].first;
    want.extra = expected[k].second;
    EXPECT_EQ(std::memcmp(&sent[k].request, &want, sizeof want), 0) << "message " << k;
    EXPECT_FALSE(sent[k].hadReply);
  }
}

TEST_F(PrimitiveTest, SlotConditionsAndExpression) {
  Attach();
  // After this load the slots are 0, 0, 0, 0x2000.
  frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0x2000), Int(3)});  // 0, 0, 0, 0x2000
  struct Case {
    int32_t index;
    bool loadedAt;       // "%o : Has loaded a material at %0"
    bool emptyMatches;   // "%o : Has loaded material: %0 at %1" with 0
    int32_t value;       // "ALoadedMaterial("
  };
  // Slot 0 holds 0, so "material 0 at 0" matches. Index 4, -1 and INT32_MAX lie outside the list:
  // every check there gives 0, even for material 0.
  const Case cases[] = {{3, true, false, 0x2000}, {0, false, true, 0}, {4, false, false, 0},
                        {-1, false, false, 0},    {INT32_MAX, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(frame.Condition(lib, rd, C_MATERIAL_AT, {Int(c.index)}), c.loadedAt ? 1 : 0);
    EXPECT_EQ(frame.Condition(lib, rd, C_MATERIAL, {Int(0), Int(c.index)}), c.emptyMatches ? 1 : 0);
    EXPECT_EQ(frame.Condition(lib, rd, C_MATERIAL, {Int(0x2000), Int(c.index)}), c.index == 3 ? 1 : 0);
    EXPECT_EQ(frame.Expression(lib, rd, E_LOADED_MATERIAL, {Int(c.index)}), c.value);
  }
  EXPECT_EQ(engine.messages.size(), 1u) << "the slot readers need no engine";
}

TEST_F(PrimitiveTest, LoadingAMaterialThatCannotBeStoredChangesNothing) {
  Attach();
  frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0x2000), Int(1)});
  engine.messages.clear();
  // Each refused load leaves the two slots and the log unchanged. For 0x3FFFFFFF, the 0x40000000
  // slots need 4 bytes each, 2^32 bytes in all, which overflows 32 bits.
  const std::pair<int32_t, int32_t> refused[] = {
      {-1, 0},          // the value GetMaterial( gives for an unknown material
      {INT32_MIN, 4},   // an address with its top bit set
      {0x2000, -1},     // no slot below 0
      {0x2000, INT32_MAX},   // a slot count beyond 32 bits
      {0x2000, 0x40000000},  // storage beyond 32 bits
      {0x2000, 0x3FFFFFFF},
  };
  for (auto [material, index] : refused) {
    SCOPED_TRACE(std::to_string(material) + " at " + std::to_string(index));
    frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(material), Int(index)});
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 0x2000}));
    EXPECT_TRUE(engine.messages.empty());
  }
  // A slot count that fits the arithmetic but not the memory. The sanitizer's allocator stops the
  // program on such a request instead of failing it, so this runs in the plain build only.
  if (!HeapProbeAvailable()) {
    // 0x3FFFFFF1 slots of 4 bytes are 0xFFFFFFC4 bytes, which fits 32 bits. The allocation must
    // then fail, and nothing may change.
    frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0x2000), Int(0x3FFFFFF0)});
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 0x2000}));
    EXPECT_TRUE(engine.messages.empty());
  }
}

TEST_F(PrimitiveTest, SlotsStayEmptyWithoutALiveEngine) {
  // Without an engine the load stores nothing, so no slot exists to read back.
  frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0x2000), Int(0)});
  EXPECT_TRUE(Slots().empty());
  EXPECT_EQ(frame.Condition(lib, rd, C_MATERIAL_AT, {Int(0)}), 0);
  EXPECT_EQ(frame.Expression(lib, rd, E_LOADED_MATERIAL, {Int(0)}), 0);
  frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
  engine.LeaveFrame();
  // Two parameters are passed while the engine is stale. Both are fetched, even though nothing is
  // stored.
  frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0x2000), Int(2)});
  EXPECT_TRUE(Slots().empty());
  EXPECT_EQ(frame.lastUnfetched, 0) << "both parameters are consumed";
}

TEST_F(PrimitiveTest, RequiredMaterialCountAsksTheEngine) {
  // With no engine the count is 0 and no message is sent.
  EXPECT_EQ(frame.Expression(lib, rd, E_REQUIRED_MATERIALS), 0);
  EXPECT_TRUE(engine.messages.empty());
  Attach();
  // The handler writes the count into the reply's `a` field.
  engine.handlers[vx::MSG_GET_REQUIRED_MATERIAL_COUNT] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
    reply->a = 5;
  };
  rd->flags = 0;
  EXPECT_EQ(frame.Expression(lib, rd, E_REQUIRED_MATERIALS), 5);
  EXPECT_EQ(rd->flags, 0);
  ASSERT_EQ(engine.messages.size(), 1u);
  const auto& m = engine.messages[0];
  EngineMessageBlock want = Expected(engine);
  EXPECT_EQ(std::memcmp(&m.request, &want, sizeof want), 0);
  ASSERT_TRUE(m.hadReply);
  // The reply block is zeroed before it reaches the engine.
  const EngineMessageBlock zero{};
  EXPECT_EQ(std::memcmp(&m.replyOnEntry, &zero, sizeof zero), 0);
}

// ---------------------------------------------------------------- mesh edits

struct MeshActionCase {
  const char* name;
  int action;
  std::vector<Param> params;
  // The message code that the action sends.
  int32_t code;
  // These fields must match the request's `a`, `b`, `c` exactly. In each case `c` picks the axis
  // (1 to 3) or takes a value of its own.
  int32_t a, b, c;
  // The request's x, y, z. The vertex-alpha case passes its integer 128 and the test expects it as
  // the float 128.0 in `x`.
  float x, y, z;
  bool runDataAsSubject;  // +88 the run data instead of the handle
};
// The create-vertex and create-face cases differ only in `b` (0 or 1). The two delete-face forms
// differ in `c` and in the order of their fields.
const MeshActionCase kMeshActions[] = {
    {"vertex X", A_VERT_X, {Int(2), Int(7), Float(1.5f)}, 93, 2, 7, 1, 1.5f, 0, 0, false},
    {"vertex Y", A_VERT_Y, {Int(2), Int(7), Float(-2.5f)}, 93, 2, 7, 2, 0, -2.5f, 0, false},
    {"vertex Z", A_VERT_Z, {Int(2), Int(7), Float(4.25f)}, 93, 2, 7, 3, 0, 0, 4.25f, false},
    {"vertex", A_VERT, {Int(2), Int(7), Float(1), Float(2), Float(3)}, 93, 2, 7, 0, 1, 2, 3, false},
    {"create vertex", A_CREATE_VERT, {Int(4), Float(5), Float(6), Float(7)}, 95, 4, 0, 0, 5, 6, 7, false},
    {"create face", A_CREATE_FACE, {Int(4), Float(0), Float(1), Float(2)}, 95, 4, 1, 0, 0, 1, 2, false},
    {"delete vertex", A_DELETE_VERT, {Int(5), Int(2)}, 97, 5, 2, 0, 0, 0, 0, false},
    {"delete face by vertices", A_DELETE_FACE_BY_VERTS, {Int(3), Float(4), Float(5), Float(6)}, 97, 0, 3, 1, 4, 5, 6, false},
    {"delete face by id", A_DELETE_FACE_BY_ID, {Int(2), Int(5)}, 97, 5, 2, 2, 0, 0, 0, false},
    {"origin", A_ORIGIN, {Int(1), Float(-1), Float(-2), Float(-3)}, 93, 1, 0, 99, -1, -2, -3, false},
    {"all alphas", A_VERT_ALPHAS, {Int(300)}, 93, 300, 0, 98, 0, 0, 0, false},
    {"all alphas again", A_VERT_ALPHAS_AGAIN, {Int(-1)}, 93, -1, 0, 98, 0, 0, 0, false},
    {"sprite", A_SPRITE, {Int(11)}, 93, 11, 0, 97, 0, 0, 0, true},
    {"vertex alpha", A_VERT_ALPHA, {Int(2), Int(7), Int(128)}, 93, 2, 7, 96, 128.0f, 0, 0, false},
};

TEST_F(PrimitiveTest, MeshEditsFillTheirBlockFields) {
  Attach();
  for (const MeshActionCase& c : kMeshActions) {
    SCOPED_TRACE(c.name);
    engine.messages.clear();
    frame.Action(lib, rd, c.action, c.params);
    // Each action must fetch all of its parameters when an engine is live.
    EXPECT_EQ(frame.lastUnfetched, 0);
    ASSERT_EQ(engine.messages.size(), 1u) << "one message, no resync";
    const auto& m = engine.messages[0];
    EXPECT_EQ(m.code, c.code);
    // Only the sprite action names the run data instead of the handle as the subject at +88.
    EngineMessageBlock want = Expected(engine, c.runDataAsSubject ? vx::Word(rd) : uint32_t(kHandle));
    want.a = c.a;
    want.b = c.b;
    want.c = c.c;
    want.x = c.x;
    want.y = c.y;
    want.z = c.z;
    EXPECT_EQ(std::memcmp(&m.request, &want, sizeof want), 0)
        << "a " << m.request.a << " b " << m.request.b << " c " << m.request.c << " x " << m.request.x << " y "
        << m.request.y << " z " << m.request.z << " +88 " << m.request.subject;
    EXPECT_TRUE(m.hadReply) << "a zeroed reply block is passed and not read";
    const EngineMessageBlock zero{};
    EXPECT_EQ(std::memcmp(&m.replyOnEntry, &zero, sizeof zero), 0);
  }
}

TEST_F(PrimitiveTest, MeshEditsWithoutALiveEngineFetchNothing) {
  // Pass 0 runs with no engine ever attached. Pass 1 runs after an attach followed by LeaveFrame.
  for (int stale = 0; stale < 2; ++stale) {
    if (stale) {
      frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
      engine.LeaveFrame();
    }
    for (const MeshActionCase& c : kMeshActions) {
      SCOPED_TRACE(c.name);
      frame.Action(lib, rd, c.action, c.params);
      // `lastUnfetched` equals the parameter count, so a missing engine makes the action fetch
      // none of its parameters.
      EXPECT_EQ(frame.lastUnfetched, int(c.params.size()));
    }
    for (int action : {A_WORLD_ROTATION, A_LOCAL_ROTATION}) {
      frame.Action(lib, rd, action, {Float(1), Float(0), Float(0), Float(45)});
      EXPECT_EQ(frame.lastUnfetched, 4);
    }
  }
  // Neither pass changed the rotation that the fixture set up.
  EXPECT_EQ(S().Rotation[0], edit.node.Rotation[0]);
  EXPECT_EQ(engine.messages.size(), 1u) << "only the attach";
}

TEST_F(PrimitiveTest, SpriteGridIsStoredWithoutAnEngineAndSendsNothing) {
  // The grid is stored unchecked even without an engine; a negative row count stays -2.
  frame.Action(lib, rd, A_SPRITE_COUNT, {Int(4), Int(-2)});
  EXPECT_EQ(P().SpritesAcross, 4);
  EXPECT_EQ(P().SpritesDown, -2);
  Attach();
  frame.Action(lib, rd, A_SPRITE_COUNT, {Int(8), Int(3)});
  EXPECT_EQ(P().SpritesAcross, 8);
  EXPECT_EQ(P().SpritesDown, 3);
  EXPECT_TRUE(engine.messages.empty());
  // Only A_SPRITE sends; setting the grid does not.
  frame.Action(lib, rd, A_SPRITE, {Int(5)});
  ASSERT_EQ(engine.messages.size(), 1u);
  const auto* seen = reinterpret_cast<const PrimitiveRunData*>(engine.messages[0].subject.data());
  ASSERT_EQ(engine.messages[0].subject.size(), sizeof(PrimitiveRunData));
  // The message carries a copy of the whole run data, so the grid is read from there.
  EXPECT_EQ(seen->SpritesAcross, 8) << "the engine finds the grid in the run data at +88";
}

// ---------------------------------------------------------------- rotations

TEST_F(PrimitiveTest, AxisAngleRotationsTakeTheEnginesAnswerAndResync) {
  Attach();
  engine.handlers[vx::MSG_ROTATE_AXIS_ANGLE] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
    reply->x = 11.0f;
    reply->y = -22.0f;
    reply->z = 33.5f;
  };
  // The space goes in `b`: 1 for world rotation, 2 for local.
  const std::pair<int, int32_t> cases[] = {{A_WORLD_ROTATION, 1}, {A_LOCAL_ROTATION, 2}};
  for (auto [action, space] : cases) {
    SCOPED_TRACE(action);
    engine.messages.clear();
    // The rotation is zeroed so each pass shows the reply's values being written.
    S().Rotation[0] = S().Rotation[1] = S().Rotation[2] = 0.0f;
    frame.Action(lib, rd, action, {Float(0.0f), Float(1.0f), Float(0.5f), Float(0.1f)});
    // The rotation message comes first, then the resend of the run data that carries the result.
    ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ROTATE_AXIS_ANGLE, vx::MSG_ATTACH_PRIMITIVE}));
    const auto& m = engine.messages[0];
    EngineMessageBlock want = Expected(engine);
    want.x = 0.0f;
    want.y = 1.0f;
    want.z = 0.5f;
    const double angle = double(0.1f);  // the float parameter widened, not the decimal 0.1
    std::memcpy(want.d, &angle, sizeof angle);
    want.b = space;
    EXPECT_EQ(std::memcmp(&m.request, &want, sizeof want), 0);
    EXPECT_EQ(AngleOf(m.request), double(0.1f));
    EXPECT_TRUE(m.hadReply);
    EXPECT_EQ(S().Rotation[0], 11.0f);
    EXPECT_EQ(S().Rotation[1], -22.0f);
    EXPECT_EQ(S().Rotation[2], 33.5f);
    EXPECT_EQ(SyncsTo(engine), 1);
    const auto* seen = reinterpret_cast<const PrimitiveRunData*>(engine.messages[1].subject.data());
    EXPECT_EQ(seen->node.Rotation[2], 33.5f) << "the resend carries the new rotation";
  }
  // Without a handler the reply stays zeroed, and its 0, 0, 0 becomes the rotation.
  engine.handlers.erase(vx::MSG_ROTATE_AXIS_ANGLE);
  frame.Action(lib, rd, A_WORLD_ROTATION, {Float(1), Float(0), Float(0), Float(90)});
  EXPECT_EQ(S().Rotation[0], 0.0f) << "an untouched reply gives 0, 0, 0";
  EXPECT_EQ(S().Rotation[1], 0.0f);
  EXPECT_EQ(S().Rotation[2], 0.0f);
}

TEST_F(PrimitiveTest, RotateToTargetNamesTheTargetRecord) {
  // The engine sits in slot 0 with creation id 0: its fixed value is 0, which is never looked up.
  ASSERT_EQ(engine.fixedValue(), 0);
  // The engine's fixed value is 0, so a target named by 0 can never resolve to it.
  RunDataHeader* target = frame.AddObject(300, vx::FourCC('V', 'X', 'B', 'I'), 12, 3);
  // Without an engine the parameter is fetched anyway, and nothing is sent.
  frame.Action(lib, rd, A_ROTATE_TO_TARGET, {Int(vx::FixedValueOf(target))});
  EXPECT_EQ(frame.lastUnfetched, 0) << "the fixed value is consumed without an engine";
  EXPECT_TRUE(engine.messages.empty());

  Attach();
  const float rotation[3] = {S().Rotation[0], S().Rotation[1], S().Rotation[2]};
  const std::pair<int32_t, uint32_t> cases[] = {
      {vx::FixedValueOf(target), vx::Word(target)}, {0, 0u}, {0x7F0001, 0u}};
  for (auto [fixedValue, named] : cases) {
    SCOPED_TRACE(fixedValue);
    engine.messages.clear();
    frame.Action(lib, rd, A_ROTATE_TO_TARGET, {Int(fixedValue)});
    ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ROTATE_X_TO_TARGET, vx::MSG_ATTACH_PRIMITIVE}));
    EngineMessageBlock want = Expected(engine);
    want.extra = named;
    EXPECT_EQ(std::memcmp(&engine.messages[0].request, &want, sizeof want), 0);
    EXPECT_TRUE(engine.messages[0].hadReply);
    EXPECT_EQ(SyncsTo(engine), 1);
  }
  // The reply is not read here, so the stored rotation stays unchanged.
  EXPECT_EQ(std::memcmp(S().Rotation, rotation, sizeof rotation), 0) << "the plug-in leaves the rotation alone";
}

// ---------------------------------------------------------------- mesh queries

struct QueryCase {
  const char* name;
  int expression;
  std::vector<Param> params;
  int32_t code;
  int32_t a, b;
  // For the absolute face normals the reply's `x` is preset to 1.0 before sending; for every other
  // query it is 0.
  float preset;  // reply +4 on entry
  // Values 0 to 2 return the reply's x, y or z as float bits. -1 returns the integer in the
  // reply's `a`.
  int axis;      // -1: a count at reply +56
};
// The bounding-box queries send `a` 0 for the minimum and 1 for the maximum, with no parameters.
const QueryCase kQueries[] = {
    {"MeshCount", E_MESH_COUNT, {}, 90, 0, 0, 0, -1},
    {"VertCount", E_VERT_COUNT, {Int(3)}, 91, 0, 3, 0, -1},
    {"FaceCount", E_FACE_COUNT, {Int(3)}, 98, 0, 3, 0, -1},
    {"VertX", E_VERT_X, {Int(2), Int(9)}, 92, 2, 9, 0, 0},
    {"VertY", E_VERT_Y, {Int(2), Int(9)}, 92, 2, 9, 0, 1},
    {"VertZ", E_VERT_Z, {Int(2), Int(9)}, 92, 2, 9, 0, 2},
    {"BBMinX", E_BBMIN_X, {}, 94, 0, 0, 0, 0},
    {"BBMinY", E_BBMIN_Y, {}, 94, 0, 0, 0, 1},
    {"BBMinZ", E_BBMIN_Z, {}, 94, 0, 0, 0, 2},
    {"BBMaxX", E_BBMAX_X, {}, 94, 1, 0, 0, 0},
    {"BBMaxY", E_BBMAX_Y, {}, 94, 1, 0, 0, 1},
    {"BBMaxZ", E_BBMAX_Z, {}, 94, 1, 0, 0, 2},
    {"VNormX", E_VNORM_X, {Int(2), Int(9)}, 100, 2, 9, 0, 0},
    {"VNormY", E_VNORM_Y, {Int(2), Int(9)}, 100, 2, 9, 0, 1},
    {"VNormZ", E_VNORM_Z, {Int(2), Int(9)}, 100, 2, 9, 0, 2},
    {"FNormX", E_FNORM_X, {Int(2), Int(9)}, 101, 2, 9, 0, 0},
    {"FNormY", E_FNORM_Y, {Int(2), Int(9)}, 101, 2, 9, 0, 1},
    {"FNormZ", E_FNORM_Z, {Int(2), Int(9)}, 101, 2, 9, 0, 2},
    {"AbsoluteFNormX", E_ABS_FNORM_X, {Int(2), Int(9)}, 101, 2, 9, 1.0f, 0},
    {"AbsoluteFNormY", E_ABS_FNORM_Y, {Int(2), Int(9)}, 101, 2, 9, 1.0f, 1},
    {"AbsoluteFNormZ", E_ABS_FNORM_Z, {Int(2), Int(9)}, 101, 2, 9, 1.0f, 2},
};

TEST_F(PrimitiveTest, MeshQueriesSendTheirFieldsAndReadTheReply) {
  Attach();
  // One handler answers all the query codes with x 1.25, y -2.5, z 3.75 and count 42.
  for (int32_t code : {90, 91, 92, 94, 98, 100, 101})
    engine.handlers[code] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
      reply->x = 1.25f;
      reply->y = -2.5f;
      reply->z = 3.75f;
      reply->a = 42;
    };
  const float answers[3] = {1.25f, -2.5f, 3.75f};
  for (const QueryCase& c : kQueries) {
    SCOPED_TRACE(c.name);
    engine.messages.clear();
    rd->flags = 0;
    const int32_t result = frame.Expression(lib, rd, c.expression, c.params);
    if (c.axis < 0) {
      EXPECT_EQ(result, 42);
      EXPECT_EQ(rd->flags, 0) << "the counts are integers, although registered as floats";
    } else {
      // A float result comes back as the bit pattern of the float inside the integer return value,
      // with the float flag raised.
      EXPECT_EQ(uint32_t(result), vx::FloatBits(answers[c.axis]));
      EXPECT_NE(rd->flags & vx::kFloatResultFlag, 0);
    }
    ASSERT_EQ(engine.messages.size(), 1u);
    const auto& m = engine.messages[0];
    EXPECT_EQ(m.code, c.code);
    EngineMessageBlock want = Expected(engine);
    want.a = c.a;
    want.b = c.b;
    EXPECT_EQ(std::memcmp(&m.request, &want, sizeof want), 0) << "a " << m.request.a << " b " << m.request.b;
    ASSERT_TRUE(m.hadReply);
    EngineMessageBlock preset{};
    preset.x = c.preset;
    // The whole reply block on entry must be zero except `x`, so only the preset differs.
    EXPECT_EQ(std::memcmp(&m.replyOnEntry, &preset, sizeof preset), 0) << "reply +4 on entry " << m.replyOnEntry.x;
  }
}

TEST_F(PrimitiveTest, MeshQueriesWithoutALiveEngineAnswerZeroAndFetchNothing) {
  // Pass 0 runs with no engine; pass 1 runs with a stale one.
  for (int stale = 0; stale < 2; ++stale) {
    if (stale) {
      frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
      engine.LeaveFrame();
    }
    for (const QueryCase& c : kQueries) {
      SCOPED_TRACE(c.name);
      rd->flags = 0;
      // With no live engine each query answers 0 and fetches none of its parameters. A float query
      // still raises the float flag.
      EXPECT_EQ(frame.Expression(lib, rd, c.expression, c.params), 0);
      EXPECT_EQ(frame.lastUnfetched, int(c.params.size()));
      EXPECT_EQ(rd->flags & vx::kFloatResultFlag, c.axis < 0 ? 0 : vx::kFloatResultFlag);
    }
  }
  EXPECT_EQ(engine.messages.size(), 1u) << "only the attach";
}

// ---------------------------------------------------------------- static-mesh save

std::string FileName(const PrimitiveRunData& d) {
  // strnlen is bounded by the field, so a name that fills the field without a NUL still gives a
  // finite string.
  return std::string(d.StaticMeshFileName, strnlen(d.StaticMeshFileName, sizeof d.StaticMeshFileName));
}

TEST_F(PrimitiveTest, SavingStoresTheNameAndSendsTheFormat) {
  Attach();
  const struct {
    int action;
    int32_t a, b;
  } cases[] = {{A_SAVE_OBJ, 0, 1}, {A_SAVE_DAE, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    engine.messages.clear();
    frame.Action(lib, rd, c.action, {Text("meshes/box" + std::to_string(c.action))});
    EXPECT_EQ(FileName(P()), "meshes/box" + std::to_string(c.action)) << "no extension is added";
    ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_SAVE_STATIC_MESH});
    const auto& m = engine.messages[0];
    EngineMessageBlock want = Expected(engine);
    // `extra` names the run data, where the engine finds the file name.
    want.extra = vx::Word(rd);
    want.a = c.a;
    want.b = c.b;
    EXPECT_EQ(std::memcmp(&m.request, &want, sizeof want), 0);
    // The save sends no reply block.
    EXPECT_FALSE(m.hadReply);
    const auto* seen = reinterpret_cast<const PrimitiveRunData*>(m.subject.data());
    ASSERT_EQ(m.subject.size(), sizeof(PrimitiveRunData));
    EXPECT_EQ(FileName(*seen), FileName(P())) << "the engine reads the name during the message";
  }
  // A shorter name after a longer one is terminated.
  frame.Action(lib, rd, A_SAVE_OBJ, {Text("a")});
  EXPECT_STREQ(P().StaticMeshFileName, "a");
}

TEST_F(PrimitiveTest, SavingWithoutALiveEngineKeepsTheOldName) {
  // No engine yet: the name is fetched but not stored.
  frame.Action(lib, rd, A_SAVE_OBJ, {Text("first")});
  EXPECT_EQ(frame.lastUnfetched, 0) << "the name is consumed whatever the engine's state";
  EXPECT_EQ(FileName(P()), "");
  Attach();
  frame.Action(lib, rd, A_SAVE_OBJ, {Text("kept")});
  engine.LeaveFrame();
  // With a stale engine the DAE save keeps "kept".
  frame.Action(lib, rd, A_SAVE_DAE, {Text("second")});
  EXPECT_EQ(FileName(P()), "kept");
}

TEST_F(PrimitiveTest, SavedNamesMustFitTheField) {
  Attach();
  // 259 characters plus the terminator exactly fill the 260-byte field.
  const std::string longest(259, 'n');
  frame.Action(lib, rd, A_SAVE_OBJ, {Text(longest)});
  EXPECT_EQ(FileName(P()), longest);
  EXPECT_EQ(P().StaticMeshFileName[259], '\0');
  EXPECT_EQ(engine.Of(vx::MSG_SAVE_STATIC_MESH).size(), 1u);

  frame.Action(lib, rd, A_SAVE_OBJ, {Text("short")});
  engine.messages.clear();
  // At 260 characters and beyond, the name plus its terminator no longer fits. The action is
  // refused whole: the old name stays and nothing is sent.
  for (size_t length : {size_t(260), size_t(261), size_t(4000)}) {
    SCOPED_TRACE(length);
    frame.Action(lib, rd, A_SAVE_DAE, {Text(std::string(length, 'x'))});
    EXPECT_STREQ(P().StaticMeshFileName, "short") << "refused: nothing is stored";
    EXPECT_TRUE(engine.messages.empty()) << "and nothing is saved";
  }
}

TEST_F(PrimitiveTest, SavingANullNameSavesAnEmptyOne) {
  Attach();
  frame.Action(lib, rd, A_SAVE_OBJ, {Text("old")});
  engine.messages.clear();
  // A null text parameter stores an empty name, and the save message is still sent.
  frame.Action(lib, rd, A_SAVE_OBJ, {NullText()});
  EXPECT_STREQ(P().StaticMeshFileName, "");
  EXPECT_EQ(engine.Of(vx::MSG_SAVE_STATIC_MESH).size(), 1u);
}

}  // namespace
