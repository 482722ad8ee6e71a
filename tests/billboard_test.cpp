// The billboard plug-in, driven as the host drives it, observed through the stand-in engine, the
// stand-in KERNEL32 and the run data.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/services.h"
#include "plugins/billboard/billboard_node.h"
#include "plugins/billboard/billboard_records.h"
#include "testkit/fixtures/entry_table.h"
#include "testkit/fixtures/node_plugin_fixture.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"
#include "testkit/standins/kernel32_standin.h"

namespace {

using namespace vxt;
using vx::AceKind;
using vx::EngineMessageBlock;
using vx::billboard::BillboardEditData;
using vx::billboard::BillboardRunData;

// The billboard's host numbering.
enum Condition {
  C_ADDED, C_HAS_PARENT, C_XPOS, C_YPOS, C_ZPOS, C_VISIBLE, C_DEBUG, C_HAS_A_MATERIAL, C_HAS_MATERIAL,
  C_TRULY_VISIBLE, C_USES_COLLISIONS, C_COLLIDED, C_COLLIDED_WITH
};
enum Action {
  A_ADD, A_REMOVE, A_SET_PARENT, A_SET_X, A_SET_Y, A_SET_Z, A_ANGLE_X, A_ANGLE_Y, A_ANGLE_Z, A_SCALE_X, A_SCALE_Y,
  A_SCALE_Z, A_SHOW, A_HIDE, A_VISIBILITY, A_CULL_BOX, A_CULL_FBOX, A_CULL_FSPHERE, A_CULL_OFF, A_CULL, A_DEBUG_OFF,
  A_DEBUG_ON, A_DEBUG, A_LOAD_MATERIAL, A_WIDTH, A_HEIGHT, A_TOP_COLOUR, A_TOP_ALPHA, A_BOTTOM_COLOUR,
  A_BOTTOM_ALPHA, A_COLLISIONS_ON, A_COLLISIONS_OFF, A_COLLISIONS, A_RADIUS_X, A_RADIUS_Y, A_RADIUS_Z,
  A_TRANSLATION_X, A_TRANSLATION_Y, A_TRANSLATION_Z, A_POSITION, A_ROTATION, A_SCALE
};
enum Expression {
  E_PARENT, E_XPOS, E_YPOS, E_ZPOS, E_XROT, E_YROT, E_ZROT, E_XSCALE, E_YSCALE, E_ZSCALE, E_AUTOCULL,
  E_LOADED_MATERIAL, E_WIDTH, E_HEIGHT, E_TOP_COLOUR, E_TOP_ALPHA, E_BOTTOM_COLOUR, E_BOTTOM_ALPHA, E_ABS_XPOS,
  E_ABS_YPOS, E_ABS_ZPOS, E_ABS_XROT, E_ABS_YROT, E_ABS_ZROT, E_ABS_XSCALE, E_ABS_YSCALE, E_ABS_ZSCALE,
  E_COLLISION_XRADIUS, E_COLLISION_YRADIUS, E_COLLISION_ZRADIUS, E_COLLISION_XTRANSLATION,
  E_COLLISION_YTRANSLATION, E_COLLISION_ZTRANSLATION, E_XINTERSECTION, E_YINTERSECTION, E_ZINTERSECTION,
  E_XLOCATION, E_YLOCATION, E_ZLOCATION, E_FVLAST, kExpressionCount
};

constexpr int32_t kHandle = 5151;  // what the stand-in engine writes into `NodeHandle`
const uint32_t kVXEN = vx::FourCC('V', 'X', 'E', 'N');
const uint32_t kVXME = vx::FourCC('V', 'X', 'M', 'E');
const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t Bits(float f) { return vx::FloatBits(f); }

std::vector<uint8_t> BytesOf(const BillboardEditData& e) {
  const auto* p = reinterpret_cast<const uint8_t*>(&e);
  return std::vector<uint8_t>(p, p + sizeof e);
}

// The billboard plug-in for the node plug-in fixture: nothing is created until a test calls Make().
struct BillboardPlugin {
  using Edit = BillboardEditData;
  using Run = BillboardRunData;
  using Node = vx::billboard::BillboardNode;
  static constexpr const char* kName = "VorlanxBI";
  static constexpr int32_t kHandle = ::kHandle;
  static constexpr int kAddAction = A_ADD;
  static constexpr unsigned kStandIns = kKernel32StandIn;
  static constexpr bool kCreatedInSetUp = false;
  // Every field distinct, collisions off, no automatic attachment, no transposition.
  static BillboardEditData TypicalEdit() {
    BillboardEditData e{};
    e.Header.size = sizeof e;
    e.Header.hostWord = 0x11111111;
    e.Header.version = 2;
    e.Position[0] = 1.5f;
    e.Position[1] = -2.0f;
    e.Position[2] = 3.25f;
    e.EditorX = 640.0f;
    e.EditorY = 480.0f;
    std::memset(e.unused28, 0x77, sizeof e.unused28);
    e.Visible = 1;
    e.AutomaticCulling = 2;
    e.DrawDebugData = 1;
    e.UseCollisions = 0;
    e.CollisionRadius[0] = 4.0f;
    e.CollisionRadius[1] = 5.0f;
    e.CollisionRadius[2] = 6.0f;
    e.CollisionTranslation[0] = 0.5f;
    e.CollisionTranslation[1] = 0.25f;
    e.CollisionTranslation[2] = -0.5f;
    e.Width = 32.0f;
    e.Height = 16.0f;
    e.TopVertexColour = 0x00FF8040;
    e.TopVertexAlpha = 200;
    e.BottomVertexColour = 0x00102030;
    e.BottomVertexAlpha = 100;
    e.AutoAddToEngine = 0;
    e.Transpose2DMode = 0;
    return e;
  }
};

class Billboard : public NodePluginTest<BillboardPlugin> {
 protected:
  BillboardRunData& B() const { return R(); }
  // The plug-in's own fields (expressions mark their result in the header's flags word).
  std::vector<uint8_t> Snapshot() const {
    const auto* p = reinterpret_cast<const uint8_t*>(rd);
    return std::vector<uint8_t>(p + offsetof(BillboardRunData, reader), p + sizeof(BillboardRunData));
  }
};

// ---------------------------------------------------------------- entry table and constants

using BillboardRegistry = Billboard;

TEST_F(BillboardRegistry, EntriesInHostNumbering) {
  using Row = KindedEntryRow;
  const AceKind C = AceKind::Condition, A = AceKind::Action, E = AceKind::Expression;
  const std::string kEngine = "Select Vorlanx Engine object";
  const std::string kMaterial = "Get material from Material Cache Object (0 to clear)";
  const std::string kNode = "Enter Fixed Value of Vorlanx Node";
  auto number = [](const char* prompt) { return std::vector<std::string>{prompt}; };
  auto triple = [](const char* what) {
    return std::vector<std::string>{std::string("Enter X ") + what + " (decimal accepted)",
                                    std::string("Enter Y ") + what + " (decimal accepted)",
                                    std::string("Enter Z ") + what + " (decimal accepted)"};
  };
  const std::vector<uint16_t> n1 = {22}, n3 = {22, 22, 22}, none = {};
  const std::vector<Row> rows = {
      {C, "%o : Added to Vorlanx Engine (%0)", n1, number("Enter Vorlanx Engine Fixed Value"), 0x220, false},
      {C, "%o : Has Parent Node", none, {}, 0x220, false},
      {C, "X position of %o %0", {23}, number("Compare X position to a value"), 0x220, false},
      {C, "Y position of %o %0", {23}, number("Compare Y position to a value"), 0x220, false},
      {C, "Z position of %o %0", {23}, number("Compare Z position to a value"), 0x220, false},
      {C, "%o : Is visible", none, {}, 0x220, false},
      {C, "%o : Is Drawing Debug Data", none, {}, 0x220, false},
      {C, "%o : Has loaded a material", none, {}, 0x220, false},
      {C, "%o : Has loaded material: %0", n1, {kMaterial}, 0x220, false},
      {C, "%o : Is truly visible", none, {}, 0x220, false},
      {C, "%o : Uses collisions", none, {}, 0x220, false},
      {C, "%o : Has collided with a node", none, {}, 0, false},
      {C, "%o : Has collided with node: %0", n1,
       number("Enter Fixed Value of Vorlanx Node that the object may collide with"), 0, false},

      {A, "Add to Vorlanx Engine (%0)", {1}, {kEngine}, 0, false},
      {A, "Remove from Vorlanx Engine (%0)", {1}, {kEngine}, 0, false},
      {A, "Set Parent Node to %0", n1, number("Enter Fixed Value of an Vorlanx Node (0 for none)"), 0, false},
      {A, "Set X Coordinate to %0", n1, number("Enter X Coordinate (decimal accepted)"), 0, false},
      {A, "Set Y Coordinate to %0", n1, number("Enter Y Coordinate (decimal accepted)"), 0, false},
      {A, "Set Z Coordinate to %0", n1, number("Enter Z Coordinate (decimal accepted)"), 0, false},
      {A, "Set X Angle to %0", n1, number("Enter X Angle (decimal accepted)"), 0, true},
      {A, "Set Y Angle to %0", n1, number("Enter Y Angle (decimal accepted)"), 0, true},
      {A, "Set Z Angle to %0", n1, number("Enter Z Angle (decimal accepted)"), 0, true},
      {A, "Set X Scale to %0", n1, number("Enter X Scale (decimal accepted)"), 0, true},
      {A, "Set Y Scale to %0", n1, number("Enter Y Scale (decimal accepted)"), 0, true},
      {A, "Set Z Scale to %0", n1, number("Enter Z Scale (decimal accepted)"), 0, true},
      {A, "Show", none, {}, 0, false},
      {A, "Hide", none, {}, 0, false},
      {A, "Set visibility to %0", n1, number("Set visibility (0 = hide, 1 = show)"), 0, false},
      {A, "Set Automatic Culling mode to Box", none, {}, 0, false},
      {A, "Set Automatic Culling mode to Frustum Box", none, {}, 0, false},
      {A, "Set Automatic Culling mode to Frustum Sphere", none, {}, 0, false},
      {A, "Set Automatic Culling mode to Off", none, {}, 0, false},
      {A, "Set Automatic Culling mode to %0", n1,
       number("Set Automatic Culling mode (0 = Off, 1 = Box, 2 = Frustum Box, 3 = Frustum Sphere)"), 0, false},
      {A, "Draw Debug Data: Off", none, {}, 0, false},
      {A, "Draw Debug Data: On", none, {}, 0, false},
      {A, "Draw Debug Data: %0", n1, number("Set Draw Debug Data (0 = Off, 1 = On)"), 0, false},
      {A, "Load Material %0", n1, {kMaterial}, 0, false},
      {A, "Set Width to %0", n1, number("Enter Width (decimal accepted)"), 0, false},
      {A, "Set Height to %0", n1, number("Enter Height (decimal accepted)"), 0, false},
      {A, "Set Top Vertex Colour to %0", {24}, number("Enter Colour"), 0, false},
      {A, "Set Top Vertex Alpha Colour Component to %0", n1, number("Enter Alpha Component (0 - 255)"), 0, false},
      {A, "Set Bottom Vertex Colour to %0", {24}, number("Enter Colour"), 0, false},
      {A, "Set Bottom Vertex Alpha Colour Component to %0", n1, number("Enter Alpha Component (0 - 255)"), 0, false},
      {A, "Use Collisions: On", none, {}, 0, false},
      {A, "Use Collisions: Off", none, {}, 0, false},
      {A, "Use Collisions: %0", n1, number("Set Use Collisions (0 = Off, 1 = On)"), 0, false},
      {A, "Set Collision X Radius to %0", n1, number("Enter X Radius (decimal accepted)"), 0, false},
      {A, "Set Collision Y Radius to %0", n1, number("Enter Y Radius (decimal accepted)"), 0, false},
      {A, "Set Collision Z Radius to %0", n1, number("Enter Z Radius (decimal accepted)"), 0, false},
      {A, "Set Collision X Translation to %0", n1, number("Enter X Translation (decimal accepted)"), 0, false},
      {A, "Set Collision Y Translation to %0", n1, number("Enter Y Translation (decimal accepted)"), 0, false},
      {A, "Set Collision Z Translation to %0", n1, number("Enter Z Translation (decimal accepted)"), 0, false},
      {A, "Set Position to %0, %1, %2", n3, triple("Coordinate"), 0, false},
      {A, "Set Rotation to %0, %1, %2", n3, triple("Angle"), 0, true},
      {A, "Set Scale to %0, %1, %2", n3, triple("Scale"), 0, true},

      {E, "ParentNode(", none, {}, 0, false},
      {E, "XPosition(", none, {}, 2, false},
      {E, "YPosition(", none, {}, 2, false},
      {E, "ZPosition(", none, {}, 2, false},
      {E, "XRotation(", none, {}, 2, false},
      {E, "YRotation(", none, {}, 2, false},
      {E, "ZRotation(", none, {}, 2, false},
      {E, "XScale(", none, {}, 2, false},
      {E, "YScale(", none, {}, 2, false},
      {E, "ZScale(", none, {}, 2, false},
      {E, "AutoCull(", none, {}, 2, false},
      {E, "LoadedMaterial(", none, {}, 0, false},
      {E, "Width(", none, {}, 2, false},
      {E, "Height(", none, {}, 2, false},
      {E, "TopVertexColour(", none, {}, 0, false},
      {E, "TopVertexColourAlpha(", none, {}, 0, false},
      {E, "BottomVertexColour(", none, {}, 0, false},
      {E, "BottomVertexColourAlpha(", none, {}, 0, false},
      {E, "AbsoluteXPosition(", none, {}, 2, false},
      {E, "AbsoluteYPosition(", none, {}, 2, false},
      {E, "AbsoluteZPosition(", none, {}, 2, false},
      {E, "AbsoluteXRotation(", none, {}, 2, false},
      {E, "AbsoluteYRotation(", none, {}, 2, false},
      {E, "AbsoluteZRotation(", none, {}, 2, false},
      {E, "AbsoluteXScale(", none, {}, 2, false},
      {E, "AbsoluteYScale(", none, {}, 2, false},
      {E, "AbsoluteZScale(", none, {}, 2, false},
      {E, "CollisionXRadius(", none, {}, 2, false},
      {E, "CollisionYRadius(", none, {}, 2, false},
      {E, "CollisionZRadius(", none, {}, 2, false},
      {E, "CollisionXTranslation(", none, {}, 2, false},
      {E, "CollisionYTranslation(", none, {}, 2, false},
      {E, "CollisionZTranslation(", none, {}, 2, false},
      {E, "XCollisionIntersection(", {1}, {kNode}, 2, false},
      {E, "YCollisionIntersection(", {1}, {kNode}, 2, false},
      {E, "ZCollisionIntersection(", {1}, {kNode}, 2, false},
      {E, "XCollisionLocation(", {1}, {kNode}, 2, false},
      {E, "YCollisionLocation(", {1}, {kNode}, 2, false},
      {E, "ZCollisionLocation(", {1}, {kNode}, 2, false},
      {E, "FVLastCollision(", none, {}, 0, false},
  };
  const vx::RunObjectInfos& infos = lib.infos();
  ASSERT_EQ(infos.numConditions, 13);
  ASSERT_EQ(infos.numActions, 42);
  ASSERT_EQ(infos.numExpressions, 40);
  ASSERT_EQ(rows.size(), 95u);
  CheckKindedEntries(lib, rows);
}

// ---------------------------------------------------------------- creation

TEST_F(Billboard, CreationCopiesTheEditFieldsAndSendsNothing) {
  edit.TopVertexAlpha = 300;  // the edit data's alphas are taken as stored
  edit.BottomVertexAlpha = -5;
  edit.UseCollisions = 1;
  edit.AutoAddToEngine = 1;
  Make(&edit, 70, -30);
  const BillboardRunData& b = B();

  EXPECT_EQ(rd->x, 70);
  EXPECT_EQ(rd->y, -30);
  ASSERT_NE(b.reader, nullptr);
  EXPECT_EQ(b.reader->runData, rd);
  EXPECT_EQ(b.node.Position[0], 1.5f);
  EXPECT_EQ(b.node.Position[1], -2.0f);
  EXPECT_EQ(b.node.Position[2], 3.25f);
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
  rd = nullptr;
}

// A current-version record whose size word says it is shorter is read only as far as it goes.
TEST_F(Billboard, CreationReadsAShortRecordOnlyAsFarAsItGoes) {
  edit.AutoAddToEngine = 1;
  edit.Transpose2DMode = 1;
  struct Case {
    uint32_t size;
    bool hasHeight, hasColours, hasAutoAdd, hasMode;
  };
  const Case cases[] = {
      {0x5C, false, false, false, false},
      {0x6E, true, true, false, false},
      {0x70, true, true, true, false},
      {116, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    BillboardEditData stored = edit;
    stored.Header.size = c.size;
    // Held in a buffer of exactly that size: a read past it is caught by the sanitizer.
    std::vector<uint8_t> exact(c.size);
    std::memcpy(exact.data(), &stored, c.size);
    // And in a full-size buffer whose bytes past the size word must not be read either.
    const std::vector<uint8_t> full = BytesOf(stored);
    const std::vector<uint8_t>* holders[] = {&exact, &full};
    for (const std::vector<uint8_t>* bytes : holders) {
      Make(bytes->data(), 40, 50);
      EXPECT_EQ(B().Width, 32.0f);
      EXPECT_EQ(B().Height, c.hasHeight ? 16.0f : 0.0f);
      EXPECT_EQ(B().TopVertexColour, c.hasColours ? 0x00FF8040u : 0u);
      EXPECT_EQ(B().BottomVertexAlpha, c.hasColours ? 100 : 0);
      EXPECT_EQ(B().node.AutoAddPending, c.hasAutoAdd ? 1 : 0);
      EXPECT_EQ(B().Transpose2DMode, c.hasMode ? 1 : 0);
      EXPECT_EQ(B().node.Position[0], c.hasMode ? 40.0f : 1.5f);
      frame.Destroy(lib, rd);
    }
  }
  rd = nullptr;
  EXPECT_TRUE(engine.messages.empty());
}

// The parameter reader could not be made: the object still works, and every expression answers 0.
TEST_F(Billboard, WithoutAReaderEveryExpressionAnswersZero) {
  Make();
  Attach();
  Act(A_WIDTH, {Float(7.0f)});
  ASSERT_EQ(Syncs(), 1);
  engine.messages.clear();
  vx::ExprParamReader* const reader = B().reader;
  B().reader = nullptr;
  for (int e = 0; e < kExpressionCount; ++e) {
    rd->flags = 0;
    EXPECT_EQ(frame.Expression(lib, rd, e), 0) << "expression " << e;
  }
  EXPECT_TRUE(engine.messages.empty());
  Act(A_HEIGHT, {Float(9.0f)});
  EXPECT_EQ(B().Height, 9.0f);
  EXPECT_EQ(Syncs(), 1);
  frame.Destroy(lib, rd);  // frees no reader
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
  edit.Transpose2DMode = 3;  // 2dx -> 3dy, 2dy -> 3dx
  Make(&edit, 10, 20);
  Attach();
  rd->x = 111;
  rd->y = -222;
  Act(A_SET_Z, {Float(9.0f)});
  engine.messages.clear();
  rd->frameFlag = 0;

  EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(B().node.Position[0], -222.0f);
  EXPECT_EQ(B().node.Position[1], 111.0f);
  EXPECT_EQ(B().node.Position[2], 9.0f) << "the unmapped component keeps what the game set";
  EXPECT_EQ(rd->frameFlag, 1);
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_ATTACH_BILLBOARD});
  EXPECT_EQ(Syncs(), 1);
  ASSERT_EQ(engine.messages[0].subject.size(), sizeof(BillboardRunData));
  float seen[3];
  std::memcpy(seen, engine.messages[0].subject.data() + 0x280, sizeof seen);
  EXPECT_EQ(seen[0], -222.0f) << "the engine reads the moved position";

  // Every frame, also without a move; a detached billboard still moves but tells nobody.
  EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(Syncs(), 2);
  engine.LeaveFrame();
  rd->x = 5;
  EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(B().node.Position[1], 5.0f);
}

TEST_F(Billboard, PerFrameStepByMode) {
  struct Case {
    int16_t mode;
    bool moves, sends;
  };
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
  StandInEngine second(frame, kVXME);
  second.handlers = engine.handlers;
  edit.AutoAddToEngine = 1;
  Make();
  EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(SyncsTo(engine), 1);
  EXPECT_EQ(SyncsTo(second), 1);
  EXPECT_EQ(B().link.AttachedEngine, second.rd());
  EXPECT_EQ(B().node.AutoAddPending, 0);
  frame.Handle(lib, rd);
  EXPECT_EQ(engine.messages.size() + second.messages.size(), 2u) << "the scan runs once";
  EXPECT_EQ(frame.Condition(lib, rd, C_ADDED, {Int(second.fixedValue())}), 0) << "a VXME is no VXEN";
}

// ---------------------------------------------------------------- setters that store only a change

TEST_F(Billboard, ChangeOnlySettersOfPositionAndSize) {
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
    float& stored = c.size != nullptr ? B().*c.size : B().node.Position[c.axis];
    stored = 0.0f;
    engine.messages.clear();

    Act(c.action, {Float(2.5f)});
    EXPECT_EQ(stored, 2.5f);
    EXPECT_EQ(Syncs(), 1);
    Act(c.action, {Float(2.5f)});
    EXPECT_EQ(Syncs(), 1) << "the same value again sends nothing";

    stored = 0.0f;
    Act(c.action, {Float(-0.0f)});
    EXPECT_EQ(Bits(stored), Bits(0.0f)) << "-0.0 equals +0.0: nothing is stored";
    EXPECT_EQ(Syncs(), 1);

    Act(c.action, {Float(kNaN)});
    Act(c.action, {Float(kNaN)});
    EXPECT_TRUE(std::isnan(stored));
    EXPECT_EQ(Syncs(), 3) << "a NaN, new or stored, is always a change";
    Act(c.action, {Float(1.0f)});
    EXPECT_EQ(stored, 1.0f);
    EXPECT_EQ(Syncs(), 4);
    EXPECT_TRUE(engine.Of(vx::MSG_VISIBILITY_SPECIAL).empty());
  }
}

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

TEST_F(Billboard, SetVisibilityActsOnlyOnAChangeAndNeverSendsTheSpecialMessage) {
  edit.Visible = 0;
  Make();
  Attach();
  Act(A_VISIBILITY, {Int(-1)});
  EXPECT_EQ(B().node.IsVisible, 1);
  EXPECT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_ATTACH_BILLBOARD});
  Act(A_VISIBILITY, {Int(-1)});
  Act(A_VISIBILITY, {Int(7)});
  EXPECT_EQ(engine.messages.size(), 1u) << "already visible";
  Act(A_VISIBILITY, {Int(0)});
  EXPECT_EQ(B().node.IsVisible, 0);
  EXPECT_EQ(Syncs(), 2);
}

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
  std::memcpy(&seen, engine.messages[0].subject.data(), sizeof seen);
  EXPECT_EQ(seen.Width, 64.0f);
  EXPECT_EQ(seen.TopVertexColour, 0x00ABCDEFu);
}

// ---------------------------------------------------------------- vertex colours and alphas

TEST_F(Billboard, VertexColoursComeFromTheFirstParameterWordAndAlwaysSync) {
  Make();
  Attach();
  Act(A_TOP_COLOUR, {}, 0x00FF8040);  // the stored value: still stored and synced
  Act(A_BOTTOM_COLOUR, {}, 0xFF000001);
  EXPECT_EQ(B().TopVertexColour, 0x00FF8040u);
  EXPECT_EQ(B().BottomVertexColour, 0xFF000001u);
  EXPECT_EQ(Syncs(), 2);
  EXPECT_EQ(IntExpr(E_TOP_COLOUR), 0x00FF8040);
  EXPECT_EQ(IntExpr(E_BOTTOM_COLOUR), int32_t(0xFF000001u));
}

TEST_F(Billboard, VertexAlphasAreClampedAndAlwaysSync) {
  struct Case {
    int32_t given, stored;
  };
  const Case cases[] = {{300, 255}, {-4, 0}, {0, 0}, {255, 255}, {128, 128}, {INT_MIN, 0}, {INT_MAX, 255}};
  Make();
  Attach();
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
  EXPECT_EQ(B().TopVertexColour, 0x00FF8040u) << "the colour beside the alpha is untouched";
}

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
  RunDataHeader* parent = frame.AddObject(0x100, vx::FourCC('V', 'X', 'P', 'R'), -1, 3);
  Act(A_SET_PARENT, {Int(vx::FixedValueOf(parent))});
  ASSERT_NE(B().node.ParentFixedValue, 0);
  engine.messages.clear();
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
  const int32_t m1 = 0x0A001000, m2 = 0x0A002000;
  Act(A_LOAD_MATERIAL, {Int(m1)});
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_SET_MATERIAL});
  const EngineMessageBlock& r = engine.messages[0].request;
  EXPECT_EQ(r.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(r.subject, uint32_t(kHandle));
  EXPECT_EQ(r.a, 0) << "the billboard's only slot";
  EXPECT_EQ(r.extra, uint32_t(m1));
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
  Act(A_LOAD_MATERIAL, {Int(0)});
  Act(A_LOAD_MATERIAL, {Int(0)});
  const auto sets = engine.Of(vx::MSG_SET_MATERIAL);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[1].request.extra, uint32_t(m2));
  EXPECT_EQ(sets[2].request.extra, 0u) << "0 clears the engine's material";
  EXPECT_EQ(sets[2].request.a, 0);
  EXPECT_EQ(B().LoadedMaterial, 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_A_MATERIAL), 0);
  EXPECT_EQ(engine.Of(vx::MSG_ATTACH_BILLBOARD).size(), 0u) << "the material travels alone";
}

TEST_F(Billboard, MaterialGivenWithoutALiveEngineIsDropped) {
  Make();
  Act(A_LOAD_MATERIAL, {Int(0x0A001000)});
  EXPECT_EQ(B().LoadedMaterial, 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_A_MATERIAL), 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_MATERIAL, {Int(0)}), 1);

  // Attaching does not send it later, and an engine that has left hears nothing either.
  Attach();
  Act(A_LOAD_MATERIAL, {Int(0x0A002000)});
  ASSERT_EQ(B().LoadedMaterial, 0x0A002000);
  Act(A_ADD, {Object(engine.rd())});
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_SET_MATERIAL, vx::MSG_ATTACH_BILLBOARD}));
  engine.LeaveFrame();
  Act(A_LOAD_MATERIAL, {Int(0)});
  EXPECT_EQ(B().LoadedMaterial, 0x0A002000) << "a stale engine is not told, so nothing changes";
}

// ---------------------------------------------------------------- destruction

TEST_F(Billboard, DestructionDetachesAndLeavesTheMaterialAlone) {
  Make();
  Attach();
  Act(A_LOAD_MATERIAL, {Int(0x0A001000)});
  engine.messages.clear();
  // Called as the host calls it; the record is looked at before the host frees it.
  auto destroy = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
  EXPECT_EQ(destroy(rd, 0), 0);
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_DETACH_NODE});
  EXPECT_EQ(engine.messages[0].request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
  EXPECT_FALSE(engine.messages[0].hadReply);
  EXPECT_EQ(B().link.NodeHandle, 0);
  EXPECT_EQ(B().link.AttachedEngine, engine.rd());
  EXPECT_EQ(B().LoadedMaterial, 0x0A001000) << "no message clears the material";
  EXPECT_EQ(B().reader, nullptr);
  frame.RemoveObject(rd);
  destroyed = true;
}

TEST_F(Billboard, DestructionWithAStaleEngineSendsNothing) {
  Make();
  Attach();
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
  vx::node::EngineNodeRecord otherNode{}, thirdNode{};
  otherNode.fixedValue = 0x00090004;
  thirdNode.fixedValue = 0x00090005;
  vx::node::CollisionRecord chained{};
  engine.handlers[vx::MSG_GET_ABS_POSITION] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
    reply->x = 100.0f;
    reply->y = 200.0f;
    reply->z = 300.0f;
  };
  engine.handlers[vx::MSG_COLLIDE] = [&](const EngineMessageBlock&, EngineMessageBlock* reply) {
    auto* first = vx::PointerFromWord<vx::node::CollisionRecord>(reply->addressee);
    first->OtherNode = &otherNode;
    first->Location[0] = 7.0f;
    first->Next = &chained;
    chained.OtherNode = &thirdNode;
    reply->a = 2;
  };
  std::vector<int32_t> lastHits;
  frame.OnRaise(rd, C_COLLIDED, [&] {
    lastHits.push_back(frame.Expression(lib, rd, E_FVLAST));
    return 0;
  });

  Act(A_RADIUS_Y, {Float(8.0f)});
  const auto collide = engine.Of(vx::MSG_COLLIDE);
  ASSERT_EQ(collide.size(), 1u);
  EXPECT_EQ(collide[0].replyOnEntry.addressee, vx::Word(rd) + 0x2CC) << "the first record's place";
  EXPECT_EQ(collide[0].request.x, 100.5f) << "translation + absolute position";
  EXPECT_EQ(collide[0].request.z, 299.5f);
  std::vector<int32_t> raised;
  for (const auto& r : frame.raised) raised.push_back(r.number);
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
  const auto callback = reinterpret_cast<vx::NodeCallback>(uintptr_t(engine.messages[0].request.subject));
  engine.messages.clear();
  EngineMessageBlock block{};
  block.addressee = vx::Word(rd);
  callback(0, &block);
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_GET_ABS_POSITION, vx::MSG_COLLIDE}));
  raised.clear();
  for (const auto& r : frame.raised) raised.push_back(r.number);
  EXPECT_EQ(raised, (std::vector<int32_t>{C_COLLIDED, C_COLLIDED_WITH, C_COLLIDED, C_COLLIDED_WITH}));
  EXPECT_EQ(lastHits, (std::vector<int32_t>{otherNode.fixedValue, thirdNode.fixedValue}));

  Act(A_COLLISIONS_OFF);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0);
}

// ---------------------------------------------------------------- editor entry points

TEST_F(Billboard, EditorDisplayKeepsTheEditorPositionOnly) {
  using Display = void(VX_STDCALL*)(uint32_t, uint32_t, const void*, void*, uint32_t);
  auto display = lib.Export<Display>("EditorDisplay");
  ASSERT_NE(display, nullptr);
  vx::billboard::PlacedObject placed{0xDEAD, -12, 300};
  BillboardEditData e = TypicalEdit();
  BillboardEditData expected = e;
  expected.EditorX = -12.0f;
  expected.EditorY = 300.0f;
  display(1, 2, &placed, &e, 5);
  EXPECT_EQ(std::memcmp(&e, &expected, sizeof e), 0);
  display(1, 2, nullptr, &e, 5);
  display(1, 2, &placed, nullptr, 5);
  EXPECT_EQ(std::memcmp(&e, &expected, sizeof e), 0);
}

class BillboardUpgrade : public Billboard {
 protected:
  uint32_t Upgrade(const void* stored) {
    auto update = lib.Export<uint32_t(VX_STDCALL*)(uint32_t, const void*)>("UpdateEditStructure");
    return update(0xBAD, stored);
  }
};

TEST_F(BillboardUpgrade, OlderAndOtherRecordsBecomeCurrentCopies) {
  struct Case {
    const char* name;
    uint32_t version;
    uint32_t sizeWord;
    size_t bytesHeld;      // the stored record's real extent
    int16_t expectedMode;  // the mode the upgraded copy holds
  };
  const Case cases[] = {
      {"version 1, 112 bytes", 1, 112, 112, 0},
      {"version 0, 112 bytes", 0, 112, 112, 0},
      {"version 1, 116 bytes with stray mode bytes", 1, 116, 116, 0},
      {"version 3 keeps its mode", 3, 116, 116, 5},
      {"a longer record", 1, 200, 200, 0},
      {"a size word negative as a signed number", 1, 0xFFFFFFF0u, 116, 0},
      {"a record shorter than the fields", 1, 60, 60, 0},
      {"the header alone", 1, 20, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> stored(c.bytesHeld, 0);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = uint8_t(0x20 + i);
    BillboardEditData fields = TypicalEdit();
    fields.Transpose2DMode = 5;
    std::memcpy(stored.data(), &fields, std::min(stored.size(), sizeof fields));
    std::memcpy(stored.data() + 0, &c.sizeWord, 4);
    std::memcpy(stored.data() + 8, &c.version, 4);
    const std::vector<uint8_t> original = stored;

    const uint32_t handle = Upgrade(stored.data());
    ASSERT_NE(handle, 0u);
    vx::HGLOBAL block = vx::PointerFromWord<void>(handle);
    ASSERT_EQ(BlockSize(block), 116u);
    EXPECT_EQ(BlockLocks(block), 0) << "unlocked before it is handed over";
    ASSERT_EQ(Kernel32().allocFlags.size(), 1u);
    EXPECT_NE(Kernel32().allocFlags[0] & vx::GMEM_ZEROINIT, 0u);

    std::vector<uint8_t> expected(116, 0);
    std::memcpy(expected.data(), original.data(), std::min<size_t>(c.bytesHeld, 116));
    const uint32_t size = 116, version = 2;
    std::memcpy(expected.data() + 0, &size, 4);
    std::memcpy(expected.data() + 8, &version, 4);
    std::memcpy(expected.data() + 0x70, &c.expectedMode, 2);
    EXPECT_EQ(std::vector<uint8_t>(BlockBytes(block), BlockBytes(block) + 116), expected);
    EXPECT_EQ(stored, original) << "the stored record is the host's and stays as it was";

    // The upgraded record makes a working billboard.
    Make(BlockBytes(block), 3, 4);
    EXPECT_EQ(B().Transpose2DMode, c.expectedMode);
    frame.Destroy(lib, rd);
    rd = nullptr;  // a row that stops early must not leave TearDown a record destroyed already
    HostReleasesBlock(block);
    EXPECT_EQ(Kernel32().liveBlocks(), 0);
    ResetKernel32();
  }
}

TEST_F(BillboardUpgrade, ACurrentOrHeaderlessRecordIsKept) {
  BillboardEditData current = TypicalEdit();
  EXPECT_EQ(Upgrade(&current), 0u);
  current.Header.size = 40;  // a current record of another size is kept as well
  EXPECT_EQ(Upgrade(&current), 0u);

  // Too short to hold a version: reading one would run past the record.
  std::vector<uint8_t> headerless(8, 0);
  const uint32_t size = 8;
  std::memcpy(headerless.data(), &size, 4);
  EXPECT_EQ(Upgrade(headerless.data()), 0u);
  EXPECT_EQ(Upgrade(nullptr), 0u);
  EXPECT_TRUE(Kernel32().allocFlags.empty()) << "nothing allocated";
}

TEST_F(BillboardUpgrade, NoMemoryKeepsTheStoredRecordAndLeaksNothing) {
  BillboardEditData old = TypicalEdit();
  old.Header.version = 1;
  Kernel32().refuseAlloc = true;
  EXPECT_EQ(Upgrade(&old), 0u);
  Kernel32().refuseAlloc = false;
  Kernel32().refuseLock = true;
  EXPECT_EQ(Upgrade(&old), 0u);
  EXPECT_EQ(Kernel32().blocksAllocated, 1);
  EXPECT_EQ(Kernel32().liveBlocks(), 0) << "the block that could not be locked is released";
}

}  // namespace
