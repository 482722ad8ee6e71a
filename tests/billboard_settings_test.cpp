// The billboard's own settings (size, vertex colours and alphas, material) and the ways its node
// setters differ from the other node plug-ins': a position, size or visibility is stored and synced
// only when it changes, and rotation and scale do nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/services.h"
#include "testkit/fixtures/billboard_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"

namespace {

using namespace vxt;
using namespace vxt::billboard;
using vx::EngineMessageBlock;
using vx::billboard::BillboardRunData;

// A quiet NaN compares unequal to everything, itself included, so a change-only setter given one
// must treat it as new even when NaN is already stored.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares bit patterns, so -0.0 and +0.0 can be told apart where float == would call them equal.
uint32_t Bits(float f) { return vx::FloatBits(f); }

// ---------------------------------------------------------------- setters that store only a change

TEST_F(Billboard, ChangeOnlySettersOfPositionAndSize) {
  // Each row names the action under test and where its value lands: a member pointer into the run
  // data for Width or Height, or, when that pointer is null, the position component given by axis.
  struct Case {
    const char* name;
    int action;
    float BillboardRunData::*size;  // null: a position component
    int axis;
  };
  const Case cases[] = {
      {"X", A_SET_X, nullptr, 0}, {"Y", A_SET_Y, nullptr, 1}, {"Z", A_SET_Z, nullptr, 2},
      {"Width", A_WIDTH, &BillboardRunData::Width, 0}, {"Height", A_HEIGHT, &BillboardRunData::Height, 0},
  };
  Make();
  Attach();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bound once per row so the same checks can reset and read the stored value whether it is a
    // size field or a position component.
    float& stored = c.size != nullptr ? B().*c.size : B().node.Position[c.axis];
    // Starting each row from a known 0 makes the first 2.5 a change: one sync, then a second 2.5
    // adds none.
    stored = 0.0f;
    // Cleared so Syncs() counts only this row's messages.
    engine.messages.clear();

    Act(c.action, {Float(2.5f)});
    EXPECT_EQ(stored, 2.5f);
    EXPECT_EQ(Syncs(), 1);
    Act(c.action, {Float(2.5f)});
    EXPECT_EQ(Syncs(), 1) << "the same value again sends nothing";

    stored = 0.0f;
    // -0.0 == 0.0 is true, so the setter sees no change; the bit check proves the stored word is
    // still +0.0 rather than overwritten with -0.0.
    Act(c.action, {Float(-0.0f)});
    EXPECT_EQ(Bits(stored), Bits(0.0f)) << "-0.0 equals +0.0: nothing is stored";
    EXPECT_EQ(Syncs(), 1);

    // First NaN differs from the stored 0 (sync 2); the second meets a stored NaN, which also
    // compares unequal (sync 3).
    Act(c.action, {Float(kNaN)});
    Act(c.action, {Float(kNaN)});
    EXPECT_TRUE(std::isnan(stored));
    EXPECT_EQ(Syncs(), 3) << "a NaN, new or stored, is always a change";
    Act(c.action, {Float(1.0f)});
    EXPECT_EQ(stored, 1.0f);
    EXPECT_EQ(Syncs(), 4);
    // None of these setters ever sends the special visibility message.
    EXPECT_TRUE(engine.Of(vx::MSG_VISIBILITY_SPECIAL).empty());
  }
}

// The first call repeats the edit position (1.5, -2, 3.25) exactly, so nothing is sent; changing
// only z then stores all three and sends one sync; a NaN in x is again a change.
TEST_F(Billboard, SetPositionStoresAllThreeWhenOneChanges) {
  Make();
  Attach();
  Act(A_POSITION, {Float(1.5f), Float(-2.0f), Float(3.25f)});
  EXPECT_TRUE(engine.messages.empty()) << "all three as stored";
  Act(A_POSITION, {Float(1.5f), Float(-2.0f), Float(8.0f)});
  EXPECT_EQ(B().node.Position[2], 8.0f);
  EXPECT_EQ(Syncs(), 1);
  Act(A_POSITION, {Float(kNaN), Float(-2.0f), Float(8.0f)});
  EXPECT_TRUE(std::isnan(B().node.Position[0]));
  EXPECT_EQ(Syncs(), 2);
}

// The edit starts hidden, so -1, as a nonzero value, makes the billboard visible and sends one
// attach message; 7, also nonzero, is then no change.
TEST_F(Billboard, SetVisibilityActsOnlyOnAChangeAndNeverSendsTheSpecialMessage) {
  edit.Visible = 0;
  Make();
  Attach();
  Act(A_VISIBILITY, {Int(-1)});
  EXPECT_EQ(B().node.IsVisible, 1);
  // Only the attach message goes out, never the special visibility one.
  EXPECT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_ATTACH_BILLBOARD});
  Act(A_VISIBILITY, {Int(-1)});
  Act(A_VISIBILITY, {Int(7)});
  EXPECT_EQ(engine.messages.size(), 1u) << "already visible";
  Act(A_VISIBILITY, {Int(0)});
  EXPECT_EQ(B().node.IsVisible, 0);
  EXPECT_EQ(Syncs(), 2);
}

// Without Attach there is no engine: each setter still stores its value, but no message is sent.
TEST_F(Billboard, DetachedSettersStoreAndSendNothing) {
  Make();
  Act(A_SET_X, {Float(4.0f)});
  Act(A_WIDTH, {Float(64.0f)});
  Act(A_TOP_COLOUR, {}, 0x00ABCDEF);
  Act(A_BOTTOM_ALPHA, {Int(17)});
  Act(A_VISIBILITY, {Int(0)});
  EXPECT_EQ(B().node.Position[0], 4.0f);
  EXPECT_EQ(B().Width, 64.0f);
  EXPECT_EQ(B().TopVertexColour, 0x00ABCDEFu);
  EXPECT_EQ(B().BottomVertexAlpha, 17);
  EXPECT_EQ(B().node.IsVisible, 0);
  EXPECT_TRUE(engine.messages.empty());
  // Attaching later hands the engine the stored values.
  Act(A_ADD, {Object(engine.rd())});
  ASSERT_EQ(Syncs(), 1);
  BillboardRunData seen;
  // The attach message's subject is the run data as the engine sees it, so the values stored while
  // detached reach the engine here.
  std::memcpy(&seen, engine.messages[0].subject.data(), sizeof seen);
  EXPECT_EQ(seen.Width, 64.0f);
  EXPECT_EQ(seen.TopVertexColour, 0x00ABCDEFu);
}

// ---------------------------------------------------------------- vertex colours and alphas

TEST_F(Billboard, VertexColoursComeFromTheFirstParameterWordAndAlwaysSync) {
  // The colour actions take their value from the first parameter word (Act's third argument), not
  // from a fetched parameter, and unlike position and size they sync even when the value is
  // unchanged.
  Make();
  Attach();
  Act(A_TOP_COLOUR, {}, 0x00FF8040);  // the stored value: still stored and synced
  Act(A_BOTTOM_COLOUR, {}, 0xFF000001);
  EXPECT_EQ(B().TopVertexColour, 0x00FF8040u);
  EXPECT_EQ(B().BottomVertexColour, 0xFF000001u);
  EXPECT_EQ(Syncs(), 2);
  EXPECT_EQ(IntExpr(E_TOP_COLOUR), 0x00FF8040);
  // The expression returns the colour word as a signed int, so 0xFF000001 comes back negative.
  EXPECT_EQ(IntExpr(E_BOTTOM_COLOUR), int32_t(0xFF000001u));
}

TEST_F(Billboard, VertexAlphasAreClampedAndAlwaysSync) {
  struct Case {
    int32_t given, stored;
  };
  // Clamped into 0..255; INT_MIN and INT_MAX check that the clamp compares rather than doing
  // arithmetic that could overflow.
  const Case cases[] = {{300, 255}, {-4, 0}, {0, 0}, {255, 255}, {128, 128}, {INT_MIN, 0}, {INT_MAX, 255}};
  Make();
  Attach();
  // Two alpha actions per row, each of which always syncs.
  int syncs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Act(A_TOP_ALPHA, {Int(c.given)});
    Act(A_BOTTOM_ALPHA, {Int(c.given)});
    syncs += 2;
    EXPECT_EQ(B().TopVertexAlpha, c.stored);
    EXPECT_EQ(B().BottomVertexAlpha, c.stored);
    EXPECT_EQ(IntExpr(E_TOP_ALPHA), c.stored);
    EXPECT_EQ(IntExpr(E_BOTTOM_ALPHA), c.stored);
    EXPECT_EQ(Syncs(), syncs);
  }
  // The alpha is stored apart from its colour, so clamping it never touches the colour word.
  EXPECT_EQ(B().TopVertexColour, 0x00FF8040u) << "the colour beside the alpha is untouched";
}

// No Attach is needed: the size expressions read the run data directly and return floats, and a
// negative height is stored as given.
TEST_F(Billboard, SizeExpressionsAreFloats) {
  Make();
  EXPECT_EQ(FloatExpr(E_WIDTH), 32.0f);
  EXPECT_EQ(FloatExpr(E_HEIGHT), 16.0f);
  Act(A_HEIGHT, {Float(-0.75f)});
  EXPECT_EQ(FloatExpr(E_HEIGHT), -0.75f);
}

// ---------------------------------------------------------------- no rotation, no scale

TEST_F(Billboard, RotationAndScaleEntriesDoNothing) {
  Make();
  Attach();
  // An engine that would answer, and a parent, so that the shared queries would ask it.
  auto answer = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
    reply->flag = 1;
    reply->x = reply->y = reply->z = 42.0f;
  };
  for (int32_t code : {vx::MSG_SET_PARENT, vx::MSG_GET_ROTATION, vx::MSG_GET_SCALE, vx::MSG_GET_ABS_ROTATION,
                       vx::MSG_GET_ABS_SCALE})
    engine.handlers[code] = answer;
  // A parent object, so that absolute queries that depend on a parent would have reason to message
  // the engine.
  RunDataHeader* parent = frame.AddObject(0x100, vx::FourCC('V', 'X', 'P', 'R'), -1, 3);
  Act(A_SET_PARENT, {Int(vx::FixedValueOf(parent))});
  ASSERT_NE(B().node.ParentFixedValue, 0);
  engine.messages.clear();
  // Filling the unused bytes with 0x5A makes any write into them show up in the snapshot
  // comparison.
  std::memset(B().node.unused12, 0x5A, sizeof B().node.unused12);
  const std::vector<uint8_t> before = Snapshot();

  // The host hands no parameters to fetch: the routines fetch none.
  for (int a : {A_ANGLE_X, A_ANGLE_Y, A_ANGLE_Z, A_SCALE_X, A_SCALE_Y, A_SCALE_Z, A_ROTATION, A_SCALE})
    EXPECT_EQ(frame.Action(lib, rd, a, {}), 0) << "action " << a;
  for (int e : {E_XROT, E_YROT, E_ZROT, E_XSCALE, E_YSCALE, E_ZSCALE, E_ABS_XROT, E_ABS_YROT, E_ABS_ZROT,
                E_ABS_XSCALE, E_ABS_YSCALE, E_ABS_ZSCALE})
    EXPECT_EQ(Bits(FloatExpr(e)), Bits(0.0f)) << "expression " << e;
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(Snapshot(), before) << "nothing stored, the unused bytes untouched";
}

// ---------------------------------------------------------------- material

TEST_F(Billboard, LoadMaterialTellsTheEngineOnlyOfAChange) {
  Make();
  Attach();
  // Two distinct material addresses, both below 2 GiB.
  const int32_t m1 = 0x0A001000, m2 = 0x0A002000;
  Act(A_LOAD_MATERIAL, {Int(m1)});
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_SET_MATERIAL});
  const EngineMessageBlock& r = engine.messages[0].request;
  EXPECT_EQ(r.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(r.subject, uint32_t(kHandle));
  EXPECT_EQ(r.a, 0) << "the billboard's only slot";
  EXPECT_EQ(r.extra, uint32_t(m1));
  // The material message expects no reply.
  EXPECT_FALSE(engine.messages[0].hadReply);
  EXPECT_EQ(B().LoadedMaterial, m1);
  EXPECT_EQ(IntExpr(E_LOADED_MATERIAL), m1);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_A_MATERIAL), 1);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_MATERIAL, {Int(m1)}), 1);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_MATERIAL, {Int(m2)}), 0);

  // Nothing new: the same address, an invalid index's -1, an address at or above 2 GiB.
  for (int32_t ignored : {m1, -1, int32_t(0x80001000u)}) Act(A_LOAD_MATERIAL, {Int(ignored)});
  EXPECT_EQ(engine.messages.size(), 1u);
  EXPECT_EQ(B().LoadedMaterial, m1);

  Act(A_LOAD_MATERIAL, {Int(m2)});
  // The first 0 clears the material (third set message); the second 0 equals the stored 0 and
  // sends nothing, which is why three set messages are expected.
  Act(A_LOAD_MATERIAL, {Int(0)});
  Act(A_LOAD_MATERIAL, {Int(0)});
  const auto sets = engine.Of(vx::MSG_SET_MATERIAL);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[1].request.extra, uint32_t(m2));
  EXPECT_EQ(sets[2].request.extra, 0u) << "0 clears the engine's material";
  EXPECT_EQ(sets[2].request.a, 0);
  EXPECT_EQ(B().LoadedMaterial, 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_A_MATERIAL), 0);
  // Loading a material never sends the attach message.
  EXPECT_EQ(engine.Of(vx::MSG_ATTACH_BILLBOARD).size(), 0u) << "the material travels alone";
}

TEST_F(Billboard, MaterialGivenWithoutALiveEngineIsDropped) {
  Make();
  // Before Attach there is no live engine, so the material is neither sent nor stored and
  // LoadedMaterial stays 0.
  Act(A_LOAD_MATERIAL, {Int(0x0A001000)});
  EXPECT_EQ(B().LoadedMaterial, 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_A_MATERIAL), 0);
  // Asking for material 0 matches the empty state.
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_MATERIAL, {Int(0)}), 1);

  // Attaching does not send it later, and an engine that has left hears nothing either.
  Attach();
  Act(A_LOAD_MATERIAL, {Int(0x0A002000)});
  ASSERT_EQ(B().LoadedMaterial, 0x0A002000);
  Act(A_ADD, {Object(engine.rd())});
  // The set-material message sent while attached comes first; the later add sends only the attach
  // message, not the material again.
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_SET_MATERIAL, vx::MSG_ATTACH_BILLBOARD}));
  engine.LeaveFrame();
  Act(A_LOAD_MATERIAL, {Int(0)});
  // Once the engine has left the frame, a load is dropped rather than stored, so the old value
  // remains.
  EXPECT_EQ(B().LoadedMaterial, 0x0A002000) << "a stale engine is not told, so nothing changes";
}

}  // namespace
