// The billboard plug-in, driven as the host drives it, observed through the stand-in engine and the
// run data: its entry table, creation, the per-frame step, destruction and collisions at its
// offsets. Its own settings are in billboard_settings_test.cpp, its stored records in
// billboard_edit_data_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/services.h"
#include "testkit/fixtures/billboard_support.h"
#include "testkit/fixtures/entry_table.h"
#include "testkit/fixtures/node_entry_rows.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"

namespace {

using namespace vxt;
using namespace vxt::billboard;
using vx::AceKind;
using vx::EngineMessageBlock;
using vx::billboard::BillboardRunData;

// The type code of the second engine in the automatic-attachment test.
const uint32_t kVXME = vx::FourCC('V', 'X', 'M', 'E');

// ---------------------------------------------------------------- entry table and constants

// The node rows of the other node plug-ins, with the billboard's own between them; its rotation and
// scale setters are registered as do-nothing entries.
const char kMaterialPrompt[] = "Get material from Material Cache Object (0 to clear)";
constexpr uint16_t kCompared = 0x220, kNumber = 22, kColour = 24, I = 0, F = 2;

// The conditions in host order: the shared node rows with the two material conditions between
// them; CheckEntryTable compares position by position, so the order matters.
const std::vector<EntryRow> kConditions = node_rows::Join({
    {node_rows::AddedToEngine()},
    node_rows::Placement(),
    {
        {"%o : Has loaded a material", {}, {}, kCompared},
        {"%o : Has loaded material: %0", {kNumber}, {kMaterialPrompt}, kCompared},
    },
    {node_rows::IsTrulyVisible(), node_rows::UsesCollisions(), node_rows::HasCollidedWithANode(),
     node_rows::HasCollidedWithNode(0)},
});

// The actions in host order; DoNothing marks the rotation and scale rows, and the later
// SetRotation and SetScale rows, as entries that act on nothing.
const std::vector<EntryRow> kActions = node_rows::Join({
    node_rows::AddAndRemove(),
    node_rows::ParentAndPositionSetters(),
    DoNothing(node_rows::RotationAndScaleSetters()),
    node_rows::DisplaySetters(),
    {
        {"Load Material %0", {kNumber}, {kMaterialPrompt}, 0},
        {"Set Width to %0", {kNumber}, {"Enter Width (decimal accepted)"}, 0},
        {"Set Height to %0", {kNumber}, {"Enter Height (decimal accepted)"}, 0},
        {"Set Top Vertex Colour to %0", {kColour}, {"Enter Colour"}, 0},
        {"Set Top Vertex Alpha Colour Component to %0", {kNumber}, {"Enter Alpha Component (0 - 255)"}, 0},
        {"Set Bottom Vertex Colour to %0", {kColour}, {"Enter Colour"}, 0},
        {"Set Bottom Vertex Alpha Colour Component to %0", {kNumber}, {"Enter Alpha Component (0 - 255)"}, 0},
    },
    node_rows::CollisionSetters(),
    {node_rows::SetPosition()},
    DoNothing({node_rows::SetRotation(), node_rows::SetScale()}),
});

// The expressions in host order; the billboard's eight sit between the relative and absolute
// transform rows.
const std::vector<EntryRow> kExpressions = node_rows::Join({
    node_rows::Transform(),
    {
        {"AutoCull(", {}, {}, F},          {"LoadedMaterial(", {}, {}, I},         {"Width(", {}, {}, F},
        {"Height(", {}, {}, F},            {"TopVertexColour(", {}, {}, I},        {"TopVertexColourAlpha(", {}, {}, I},
        {"BottomVertexColour(", {}, {}, I}, {"BottomVertexColourAlpha(", {}, {}, I},
    },
    node_rows::AbsoluteTransform(),
    node_rows::CollisionShape(),
    node_rows::CollisionIntersections(),
    node_rows::CollisionLocations(),
    {node_rows::FVLastCollision()},
});

TEST(BillboardRegistry, EveryEntryInHostOrder) {
  PluginLibrary lib("VorlanxBI");
  // Ninety-five entries across all three kinds, so a row added or dropped in any list fails here
  // before the per-kind checks.
  EXPECT_EQ(kConditions.size() + kActions.size() + kExpressions.size(), 95u);
  CheckEntryTable(lib, AceKind::Condition, kConditions);
  CheckEntryTable(lib, AceKind::Action, kActions);
  CheckEntryTable(lib, AceKind::Expression, kExpressions);
}

// ---------------------------------------------------------------- creation

TEST_F(Billboard, CreationCopiesTheEditFieldsAndSendsNothing) {
  // Out-of-range alphas are copied unclamped at creation, unlike the alpha setters; the
  // expressions later return 300 and -5.
  edit.TopVertexAlpha = 300;  // the edit data's alphas are taken as stored
  edit.BottomVertexAlpha = -5;
  edit.UseCollisions = 1;
  edit.AutoAddToEngine = 1;
  Make(&edit, 70, -30);
  const BillboardRunData& b = B();

  // The creation coordinates become the object's 2D position.
  EXPECT_EQ(rd->x, 70);
  EXPECT_EQ(rd->y, -30);
  ASSERT_NE(b.ParamReader, nullptr);
  EXPECT_EQ(b.ParamReader->runData, rd);
  EXPECT_EQ(b.node.Position[0], 1.5f);
  EXPECT_EQ(b.node.Position[1], -2.0f);
  EXPECT_EQ(b.node.Position[2], 3.25f);
  // The editor position in the edit record does not spill into the bytes the other node plug-ins
  // use for rotation and scale.
  for (uint8_t byte : b.node.unused12) EXPECT_EQ(byte, 0) << "the editor position is no rotation or scale";
  EXPECT_EQ(b.node.IsVisible, 1);
  EXPECT_EQ(b.node.AutomaticCulling, 2);
  EXPECT_EQ(b.node.DrawDebugData, 1);
  EXPECT_EQ(b.node.UseCollisions, 1);
  EXPECT_EQ(b.node.ParentFixedValue, 0);
  EXPECT_EQ(b.node.CollisionRadius[0], 4.0f);
  EXPECT_EQ(b.node.CollisionRadius[2], 6.0f);
  EXPECT_EQ(b.node.CollisionTranslation[1], 0.25f);
  EXPECT_EQ(b.node.CollisionTranslation[2], -0.5f);
  EXPECT_EQ(b.node.AutoAddPending, 1);
  EXPECT_EQ(b.Width, 32.0f);
  EXPECT_EQ(b.Height, 16.0f);
  EXPECT_EQ(b.TopVertexColour, 0x00FF8040u);
  EXPECT_EQ(b.BottomVertexColour, 0x00102030u);
  EXPECT_EQ(IntExpr(E_TOP_ALPHA), 300);
  EXPECT_EQ(IntExpr(E_BOTTOM_ALPHA), -5) << "sign-extended from 16 bits";
  EXPECT_EQ(b.LoadedMaterial, 0);
  EXPECT_EQ(b.link.AttachedEngine, nullptr);
  EXPECT_EQ(b.link.NodeHandle, 0);
  EXPECT_EQ(b.Transpose2DMode, 0);
  EXPECT_TRUE(engine.messages.empty());
}

// Each row gives the position produced by one transpose mode.
TEST_F(Billboard, CreationTransposesTheCreationPosition) {
  struct Case {
    int16_t mode;
    float x, y, z;
  };
  // Creation at (10, 20); edit position (1.5, -2, 3.25).
  const Case cases[] = {
      {0, 1.5f, -2.0f, 3.25f},  {1, 10.0f, 20.0f, 3.25f}, {2, 10.0f, -2.0f, 20.0f}, {3, 20.0f, 10.0f, 3.25f},
      {4, 1.5f, 10.0f, 20.0f},  {5, 20.0f, -2.0f, 10.0f}, {6, 1.5f, 20.0f, 10.0f},  {7, 10.0f, -2.0f, -20.0f},
      {9, 0.0f, 0.0f, 0.0f},    {-1, 0.0f, 0.0f, 0.0f},
  };
  // Each row makes and destroys its own billboard.
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    edit.Transpose2DMode = c.mode;
    Make(&edit, 10, 20);
    EXPECT_EQ(B().Transpose2DMode, c.mode);
    EXPECT_EQ(B().node.Position[0], c.x);
    EXPECT_EQ(B().node.Position[1], c.y);
    EXPECT_EQ(B().node.Position[2], c.z);
    frame.Destroy(lib, rd);
  }
  // Cleared so the fixture's TearDown does not destroy the last row's record a second time.
  rd = nullptr;
}

// The parameter reader could not be made: the object still works, and every expression answers 0.
TEST_F(Billboard, WithoutAReaderEveryExpressionAnswersZero) {
  Make();
  Attach();
  Act(A_WIDTH, {Float(7.0f)});
  ASSERT_EQ(Syncs(), 1);
  engine.messages.clear();
  // Kept so the reader can be freed once the object is destroyed.
  vx::ExprParamReader* const reader = B().ParamReader;
  B().ParamReader = nullptr;
  for (int e = 0; e < kExpressionCount; ++e) {
    // Flags are reset before each expression so that one call cannot affect the next.
    rd->flags = 0;
    // Every expression index, with no reader, answers 0 and sends nothing.
    EXPECT_EQ(frame.Expression(lib, rd, e), 0) << "expression " << e;
  }
  EXPECT_TRUE(engine.messages.empty());
  // Setters do not need the reader: Height is stored and synced as usual.
  Act(A_HEIGHT, {Float(9.0f)});
  EXPECT_EQ(B().Height, 9.0f);
  EXPECT_EQ(Syncs(), 1);
  frame.Destroy(lib, rd);  // frees no reader
  // Tells the fixture the object is already gone.
  destroyed = true;
  // The reader the test took away, freed by the allocator that made it: the twin's operator new is
  // the program's, the .qpx's comes from its C runtime's malloc.
  if (lib.image() == vxt::PluginImage::Qpx) {
    std::free(reader);
  } else {
    delete reader;
  }
}

// ---------------------------------------------------------------- per frame

TEST_F(Billboard, EachFrameTransposesTheObjectPositionAndResendsTheAttachMessage) {
  // Mode 3 maps 2D x to 3D y and 2D y to 3D x, leaving z to the game.
  edit.Transpose2DMode = 3;  // 2dx -> 3dy, 2dy -> 3dx
  Make(&edit, 10, 20);
  Attach();
  rd->x = 111;
  rd->y = -222;
  Act(A_SET_Z, {Float(9.0f)});
  engine.messages.clear();
  // Cleared so the check below shows that the step set it.
  rd->frameFlag = 0;

  // The step returns 2 in every case tested.
  EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(B().node.Position[0], -222.0f);
  EXPECT_EQ(B().node.Position[1], 111.0f);
  EXPECT_EQ(B().node.Position[2], 9.0f) << "the unmapped component keeps what the game set";
  EXPECT_EQ(rd->frameFlag, 1);
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_ATTACH_BILLBOARD});
  EXPECT_EQ(Syncs(), 1);
  ASSERT_EQ(engine.messages[0].subject.size(), sizeof(BillboardRunData));
  float seen[3];
  // The position sits at offset 0x280 of the run data the engine is sent; reading it there shows
  // the engine receives the transposed value.
  std::memcpy(seen, engine.messages[0].subject.data() + 0x280, sizeof seen);
  EXPECT_EQ(seen[0], -222.0f) << "the engine reads the moved position";

  // Every frame, also without a move; a detached billboard still moves but tells nobody.
  EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(Syncs(), 2);
  // Once the engine has left, the step still moves the billboard (Position[1] takes the new 2D x,
  // 5) but sends nothing.
  engine.LeaveFrame();
  rd->x = 5;
  EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(B().node.Position[1], 5.0f);
}

// Each row pairs a mode with whether the step moves the billboard and whether it sends the attach
// message.
TEST_F(Billboard, PerFrameStepByMode) {
  struct Case {
    int16_t mode;
    bool moves, sends;
  };
  // Mode 0 neither moves nor sends and leaves frameFlag at 0; mode 7 moves, with x = 30 and z =
  // -100 from 2D (30, 100); mode 9 sends without moving.
  const Case cases[] = {{0, false, false}, {7, true, true}, {9, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    edit.Transpose2DMode = c.mode;
    Make(&edit, 0, 0);
    Attach();
    const float before[3] = {B().node.Position[0], B().node.Position[1], B().node.Position[2]};
    rd->x = 30;
    rd->y = 100;
    EXPECT_EQ(frame.Handle(lib, rd), 2);
    EXPECT_EQ(rd->frameFlag, c.mode != 0 ? 1 : 0);
    EXPECT_EQ(Syncs(), c.sends ? 1 : 0);
    EXPECT_EQ(B().node.Position[0], c.moves ? 30.0f : before[0]);
    EXPECT_EQ(B().node.Position[2], c.moves ? -100.0f : before[2]);
    frame.Destroy(lib, rd);
    engine.messages.clear();
  }
  rd = nullptr;
}

TEST_F(Billboard, AutomaticAttachmentReachesEveryEngineOnceAndKeepsTheLast) {
  // A second engine of another type, given the same handlers so that it answers the attach message
  // too.
  StandInEngine second(frame, kVXME);
  second.handlers = engine.handlers;
  edit.AutoAddToEngine = 1;
  Make();
  // One step reaches both engines and records the last one reached, then clears the pending flag
  // so later steps do not scan again.
  EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(SyncsTo(engine), 1);
  EXPECT_EQ(SyncsTo(second), 1);
  EXPECT_EQ(B().link.AttachedEngine, second.rd());
  EXPECT_EQ(B().node.AutoAddPending, 0);
  frame.Handle(lib, rd);
  EXPECT_EQ(engine.messages.size() + second.messages.size(), 2u) << "the scan runs once";
  // C_ADDED does not match an engine of the VXME type.
  EXPECT_EQ(frame.Condition(lib, rd, C_ADDED, {Int(second.fixedValue())}), 0) << "a VXME is no VXEN";
}

// ---------------------------------------------------------------- destruction

TEST_F(Billboard, DestructionDetachesAndLeavesTheMaterialAlone) {
  Make();
  Attach();
  Act(A_LOAD_MATERIAL, {Int(0x0A001000)});
  engine.messages.clear();
  // Called as the host calls it; the record is looked at before the host frees it.
  auto destroy = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
  // Destruction returns 0 and sends a single detach message, with no reply expected.
  EXPECT_EQ(destroy(rd, 0), 0);
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_DETACH_NODE});
  EXPECT_EQ(engine.messages[0].request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
  EXPECT_FALSE(engine.messages[0].hadReply);
  EXPECT_EQ(B().link.NodeHandle, 0);
  // The node handle is cleared but the engine pointer is kept; the reader is freed and the
  // material left as it was.
  EXPECT_EQ(B().link.AttachedEngine, engine.rd());
  EXPECT_EQ(B().LoadedMaterial, 0x0A001000) << "no message clears the material";
  EXPECT_EQ(B().ParamReader, nullptr);
  // Removes the record as the host would, after the checks above.
  frame.RemoveObject(rd);
  destroyed = true;
}

TEST_F(Billboard, DestructionWithAStaleEngineSendsNothing) {
  Make();
  Attach();
  // Once the engine has left the frame, destruction sends nothing.
  engine.LeaveFrame();
  frame.Destroy(lib, rd);
  destroyed = true;
  EXPECT_TRUE(engine.messages.empty());
}

// ---------------------------------------------------------------- collisions at the billboard's offsets

TEST_F(Billboard, CollisionCheckUsesTheBillboardRecordAndRaisesConditionsElevenAndTwelve) {
  edit.UseCollisions = 1;
  Make();
  Attach();
  // Two other nodes with distinct fixed values, so the two hits can be told apart.
  vx::node::EngineNodeRecord otherNode{}, thirdNode{};
  otherNode.fixedValue = 0x00090004;
  thirdNode.fixedValue = 0x00090005;
  vx::node::CollisionRecord chained{};
  // Absolute position (100, 200, 300); adding the collision translation of 0.5 in x and -0.5 in z
  // gives the 100.5 and 299.5 checked below.
  engine.handlers[vx::MSG_GET_ABS_POSITION] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
    reply->x = 100.0f;
    reply->y = 200.0f;
    reply->z = 300.0f;
  };
  // The engine writes the first hit directly into the record at the reply address, chains a second
  // hit to it, and reports a count of two.
  engine.handlers[vx::MSG_COLLIDE] = [&](const EngineMessageBlock&, EngineMessageBlock* reply) {
    auto* first = vx::PointerFromWord<vx::node::CollisionRecord>(reply->addressee);
    first->OtherNode = &otherNode;
    first->Location[0] = 7.0f;
    first->Next = &chained;
    chained.OtherNode = &thirdNode;
    reply->a = 2;
  };
  std::vector<int32_t> lastHits;
  // Each raise of C_COLLIDED records which node FVLast names at that moment.
  frame.OnRaise(rd, C_COLLIDED, [&] {
    lastHits.push_back(frame.Expression(lib, rd, E_FVLAST));
    return 0;
  });

  // Changing a collision radius runs the collision check at once.
  Act(A_RADIUS_Y, {Float(8.0f)});
  const auto collide = engine.Of(vx::MSG_COLLIDE);
  ASSERT_EQ(collide.size(), 1u);
  // The reply address is the first collision record, at offset 0x2CC of the run data.
  EXPECT_EQ(collide[0].replyOnEntry.addressee, vx::Word(rd) + 0x2CC) << "the first record's place";
  EXPECT_EQ(collide[0].request.x, 100.5f) << "translation + absolute position";
  EXPECT_EQ(collide[0].request.z, 299.5f);
  std::vector<int32_t> raised;
  for (const auto& r : frame.raised) raised.push_back(r.number);
  // For each of the two hits, collided and collided-with are raised in turn.
  EXPECT_EQ(raised, (std::vector<int32_t>{C_COLLIDED, C_COLLIDED_WITH, C_COLLIDED, C_COLLIDED_WITH}));
  EXPECT_EQ(lastHits, (std::vector<int32_t>{otherNode.fixedValue, thirdNode.fixedValue}));
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(thirdNode.fixedValue)}), 1);
  EXPECT_EQ(FloatExpr(E_XLOCATION, {Int(otherNode.fixedValue)}), 7.0f);
  EXPECT_EQ(FloatExpr(E_COLLISION_YRADIUS), 8.0f);

  // The engine's own call of the routine handed over with the attach message runs the same check
  // on the billboard's record.
  engine.messages.clear();
  frame.raised.clear();
  lastHits.clear();
  Act(A_SHOW);
  ASSERT_EQ(Syncs(), 1);
  // The attach message's subject word carries the routine the engine calls back.
  const auto callback = reinterpret_cast<vx::NodeCallback>(uintptr_t(engine.messages[0].request.subject));
  engine.messages.clear();
  EngineMessageBlock block{};
  block.addressee = vx::Word(rd);
  // Called with the billboard's record as addressee, as the engine would call it, it runs the same
  // position query and collision check.
  callback(0, &block);
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_GET_ABS_POSITION, vx::MSG_COLLIDE}));
  raised.clear();
  for (const auto& r : frame.raised) raised.push_back(r.number);
  EXPECT_EQ(raised, (std::vector<int32_t>{C_COLLIDED, C_COLLIDED_WITH, C_COLLIDED, C_COLLIDED_WITH}));
  EXPECT_EQ(lastHits, (std::vector<int32_t>{otherNode.fixedValue, thirdNode.fixedValue}));

  // Once collisions are turned off, the collided condition no longer holds.
  Act(A_COLLISIONS_OFF);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0);
}

}  // namespace
