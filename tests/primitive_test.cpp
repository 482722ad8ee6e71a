// The primitive plug-in as the host drives it: its entry table, creation, frames with the 2D-to-3D
// transposition, destruction, the editor position, and the primitive's variations of the common
// node entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/services.h"
#include "node/node_state.h"
#include "testkit/fixtures/entry_table.h"
#include "testkit/fixtures/node_entry_rows.h"
#include "testkit/fixtures/primitive_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/heap_probe.h"
#include "testkit/standins/host.h"

using namespace vxt;
using namespace vxt::primitive;
using vx::AceKind;
using vx::EngineMessageBlock;
using vx::primitive::PrimitiveEditData;
using vx::primitive::PrimitiveRunData;

namespace {

// ---------------------------------------------------------------- the entry table

using Row = EntryRow;

// Prompt strings shared by many rows below, so a change of wording here changes every row that
// uses them and must still match what the plug-in reports.
const char kX[] = "Enter X Coordinate (decimal accepted)";
const char kY[] = "Enter Y Coordinate (decimal accepted)";
const char kZ[] = "Enter Z Coordinate (decimal accepted)";
const char kMaterialValue[] = "Get material from Material Cache Object (0 to clear)";
const char kMaterialIndex[] = "Enter index of node's material";
const char kMesh[] = "Enter mesh index (zero-based index)";
const char kVert[] = "Enter vert index (zero-based index)";
const char kFace[] = "Enter face index (zero-based index)";
const char kAlpha[] = "Enter Alpha (0 = Transparent, 255 = full)";
// Used unchanged by both the create-face and the delete-face-by-vertices actions, whose rows must
// therefore keep the same four prompts in the same order.
const std::vector<std::string> kFaceVerts = {kMesh, "Enter First Vertex index (zero-based index)",
                                             "Enter Second Vertex index (zero-based index)",
                                             "Enter Third Vertex index (zero-based index)"};
// Shared by the world and the local rotation actions, which take an axis as three components
// followed by an angle.
const std::vector<std::string> kAxisAngle = {"Enter X Axis (decimal accepted)", "Enter Y Axis (decimal accepted)",
                                             "Enter Z Axis (decimal accepted)", "Enter Angle"};

// Builds a row for an entry with exactly one parameter of kind 22 and the given prompt, and a last
// field of 0; most primitive setter actions use this shape.
Row One(const char* title, const char* prompt) { return {title, {22}, {prompt}, 0}; }

// Conditions in host order: the shared node rows come first, then the primitive's own material
// conditions (last field 0x220), then the shared collision and visibility rows. Reordering any
// part shifts every later entry number.
const std::vector<Row> kConditions = node_rows::Join({
    {node_rows::AddedToEngine()},
    node_rows::Placement(),
    {
        {"%o : Has loaded a material at %0", {22}, {kMaterialIndex}, 0x220},
        {"%o : Has loaded material: %0 at %1", {22, 22}, {kMaterialValue, kMaterialIndex}, 0x220},
        node_rows::UsesCollisions(),
        node_rows::HasCollidedWithANode(),
        node_rows::IsTrulyVisible(),
        node_rows::HasCollidedWithNode(0),
    },
});

// Actions in host order. Note that "Set VertAlphas to %0" appears twice with the same prompt; both
// positions are expected, and the SharedRoutines test checks that they reach one routine.
const std::vector<Row> kActions = node_rows::Join({
    node_rows::AddAndRemove(),
    node_rows::NodeSetters(),
    {
        One("Set Primitive Type: %0", "Set Primitive Type (0 = Cube, 1 = Sphere, 2 = Arrow, 3 = Plane)"),
        One("Set Cube Size: %0", "Set Size"),
        One("Set Sphere Radius: %0", "Set Radius"),
        One("Set Sphere Polygon Count: %0", "Set Polygon Count"),
        One("Set Cylinder Tesselation: %0", "Set Cylinder Tesselation"),
        One("Set Cone Tesselation: %0", "Set Cone Tesselation"),
        One("Set Cylinder Height: %0", "Set Cylinder Height"),
        One("Set Total Height: %0", "Set Total Height"),
        One("Set Cylinder Diameter: %0", "Set Cylinder Diameter"),
        One("Set Base Diameter: %0", "Set Base Diameter"),
        One("Set Plane Tile Size X: %0", "Set Tile Size X"),
        One("Set Plane Tile Size Y: %0", "Set Tile Size Y"),
        One("Set Plane Tile Count X: %0", "Set Tile Count X"),
        One("Set Plane Tile Count Y: %0", "Set Tile Count Y"),
        One("Set Plane Texture Repeat Count X: %0", "Set Texture Repeat Count X"),
        One("Set Plane Texture Repeat Count Y: %0", "Set Texture Repeat Count Y"),
        One("Set Plane Hill Count X: %0", "Set Hill Count X"),
        One("Set Plane Hill Count Y: %0", "Set Hill Count Y"),
        One("Set Plane Hill Height: %0", "Set Hill Height"),
        {"Load Material %0 into index %1", {22, 22}, {kMaterialValue, kMaterialIndex}, 0},
    },
    node_rows::CollisionSetters(),
    {
        node_rows::SetPosition(),
        {"Set Euler Rotation to %0, %1, %2", {22, 22, 22},
         {"Enter X Angle (decimal accepted)", "Enter Y Angle (decimal accepted)", "Enter Z Angle (decimal accepted)"},
         0},
        node_rows::SetScale(),
        One("Rotate X to Target Object %0", "Enter Target Fixed Value"),
        One("Set Cone Height: %0", "Set Cone Height"),
        One("Set Tube Tesselation: %0", "Set Tube Tesselation"),
        One("Set Tube Height: %0", "Set Tube Height"),
        One("Set Tube Diameter: %0", "Set Tube Diameter"),
        One("Set Tube Thickness: %0", "Set Tube Thickness"),
        {"Set World Rotation to %0, %1, %2 by %3", {22, 22, 22, 22}, kAxisAngle, 0},
        {"Set Local Rotation to %0, %1, %2 by %3", {22, 22, 22, 22}, kAxisAngle, 0},
        {"Set Mesh(%0),VertX(%1) to %2", {22, 22, 22}, {kMesh, kVert, kX}, 0},
        {"Set Mesh(%0),VertY(%1) to %2", {22, 22, 22}, {kMesh, kVert, kY}, 0},
        {"Set Mesh(%0),VertZ(%1) to %2", {22, 22, 22}, {kMesh, kVert, kZ}, 0},
        {"Set Mesh(%0),Vert(%1) to %2, %3, %4", {22, 22, 22, 22, 22}, {kMesh, kVert, kX, kY, kZ}, 0},
        {"Create Vert In Mesh(%0) @ %1,%2,%3", {22, 22, 22, 22}, {kMesh, kX, kY, kZ}, 0},
        {"Create Face In Mesh(%0) From Verts %1,%2,%3", {22, 22, 22, 22}, kFaceVerts, 0},
        {"Save As Static Mesh: %0 .OBJ", {40}, {"Enter mesh filename"}, 0},
        {"Save As Static Mesh: %0 .DAE", {40}, {"Enter mesh filename"}, 0},
        {"Delete Vertex(%0) from Mesh(%1)", {22, 22}, {"Enter Vertex index (zero-based index)", kMesh}, 0},
        {"Delete Face In Mesh(%0) From Verts %1,%2,%3", {22, 22, 22, 22}, kFaceVerts, 0},
        {"Delete Face In Mesh(%0) From Face ID %1", {22, 22}, {kMesh, "Enter Face index (zero-based index)"}, 0},
        {"Set Origin of Mesh(%0) to %1, %2, %3", {22, 22, 22, 22}, {kMesh, kX, kY, kZ}, 0},
        One("Set VertAlphas to %0", kAlpha),
        {"Set Spritecount to %0x%1", {22, 22}, {"Enter Number Of Sprites Across", "Enter Number Of Sprites Down"}, 0},
        One("Set Sprite to %0", "Enter Sprite Number"),
        {"Set Mesh(%0),Vert(%1) Alpha to %2", {22, 22, 22}, {kMesh, kVert, kAlpha}, 0},
        One("Set VertAlphas to %0", kAlpha),
        One("Set Capsule Tesselation: %0", "Set Capsule Tesselation"),
        One("Set Capsule Diameter: %0", "Set Capsule Diameter"),
        One("Set Capsule Body Height: %0", "Set Capsule Body Height"),
        One("Set Capsule End Height: %0", "Set Capsule End Height"),
    },
});

constexpr uint16_t I = 0, F = 2;
Row Expr(const char* title, uint16_t kind) { return {title, {}, {}, kind}; }
// Each prompt of an expression gets parameter kind 1, so the kinds vector is as long as the prompt
// list; an expression with no prompts gets empty vectors.
Row Expr(const char* title, uint16_t kind, std::vector<std::string> prompts) {
  return {title, std::vector<uint16_t>(prompts.size(), 1), prompts, kind};
}
// Expressions in host order. "CylDiameter(" is listed twice, at two different positions, and the
// SharedRoutines test expects the second occurrence to behave as a base diameter rather than as
// the first one.
const std::vector<Row> kExpressions = node_rows::Join({
    node_rows::Transform(),
    {
        Expr("AutoCull(", I),            Expr("PrimType(", I),
        Expr("CubeSize(", F),            Expr("SphereRadius(", F),     Expr("SpherePolygonCount(", I),
        Expr("CylTesselation(", I),      Expr("ConeTesselation(", I),  Expr("CylHeight(", F),
        Expr("TotalHeight(", F),         Expr("CylDiameter(", F),      Expr("BaseDiameter(", F),
        Expr("PlaneTileSizeX(", F),      Expr("PlaneTileSizeY(", F),   Expr("PlaneTileCountX(", I),
        Expr("PlaneTileCountY(", I),     Expr("PlaneTextureRepCountX(", I), Expr("PlaneTextureRepCountY(", I),
        Expr("PlaneHillCountX(", I),     Expr("PlaneHillCountY(", I),  Expr("PlaneHillHeight(", I),
        Expr("ReqMaterialCount(", I),    Expr("ALoadedMaterial(", I, {kMaterialIndex}),
    },
    node_rows::AbsoluteTransform(),
    node_rows::CollisionShape(),
    node_rows::CollisionIntersections(),
    {node_rows::FVLastCollision()},
    node_rows::CollisionLocations(),
    {
        Expr("CylDiameter(", F),
        Expr("TubeTesselation(", I),     Expr("TubeHeight(", F),       Expr("TubeDiameter(", F),
        Expr("TubeThickness(", F),       Expr("MeshCount(", F),        Expr("VertCount(", F, {kMesh}),
        Expr("VertX(", F, {kMesh, kVert}), Expr("VertY(", F, {kMesh, kVert}), Expr("VertZ(", F, {kMesh, kVert}),
        Expr("BBMinX(", F),              Expr("BBMinY(", F),           Expr("BBMinZ(", F),
        Expr("BBMaxX(", F),              Expr("BBMaxY(", F),           Expr("BBMaxZ(", F),
        Expr("FaceCount(", F, {kMesh}),
        Expr("VNormX(", F, {kMesh, kVert}), Expr("VNormY(", F, {kMesh, kVert}), Expr("VNormZ(", F, {kMesh, kVert}),
        Expr("FNormX(", F, {kMesh, kFace}), Expr("FNormY(", F, {kMesh, kFace}), Expr("FNormZ(", F, {kMesh, kFace}),
        Expr("AbsoluteFNormX(", F, {kMesh, kFace}), Expr("AbsoluteFNormY(", F, {kMesh, kFace}),
        Expr("AbsoluteFNormZ(", F, {kMesh, kFace}),
    },
});

// Compares the plug-in's whole entry table, kind by kind, against the rows above in the order the
// host numbers them.
TEST(PrimitiveRegistry, EveryEntryInHostOrder) {
  PluginLibrary lib("VorlanxPR");
  // The three tables together must hold 177 rows; a row dropped from one list and added to another
  // would still fail here even if the per-kind checks were adjusted.
  EXPECT_EQ(kConditions.size() + kActions.size() + kExpressions.size(), 177u);
  CheckEntryTable(lib, AceKind::Condition, kConditions);
  CheckEntryTable(lib, AceKind::Action, kActions);
  CheckEntryTable(lib, AceKind::Expression, kExpressions);
}

// Entries that serve one field share one routine; entries with the same title but another field
// do not.
TEST(PrimitiveTable, SharedRoutines) {
  PluginLibrary lib("VorlanxPR");
  const vx::RunObjectInfos& infos = lib.infos();
  // Each group lists entries that must resolve to the very same routine as the group's first
  // member, for example the cylinder, tube and capsule tesselation actions.
  const std::vector<std::vector<int>> actionGroups = {
      {A_CYL_HEIGHT, A_TUBE_HEIGHT, A_CAPSULE_BODY_HEIGHT},
      {A_CYL_TESSELATION, A_TUBE_TESSELATION, A_CAPSULE_TESSELATION},
      {A_TOTAL_HEIGHT, A_CONE_HEIGHT},
      {A_CYL_DIAMETER, A_TUBE_THICKNESS, A_CAPSULE_END_HEIGHT},
      {A_BASE_DIAMETER, A_TUBE_DIAMETER, A_CAPSULE_DIAMETER},
      {A_VERT_ALPHAS, A_VERT_ALPHAS_AGAIN},
  };
  // Compares routine addresses, not titles, so two entries sharing a title but reaching different
  // code are told apart.
  for (const auto& group : actionGroups)
    for (int number : group) EXPECT_EQ(infos.actions[number], infos.actions[group[0]]) << "action " << number;
  const std::vector<std::vector<int>> expressionGroups = {
      {E_CYL_TESSELATION, E_TUBE_TESSELATION},
      {E_CYL_HEIGHT, E_TUBE_HEIGHT},
      {E_CYL_DIAMETER, E_TUBE_THICKNESS},
      {E_BASE_DIAMETER, E_CYL_DIAMETER_AGAIN, E_TUBE_DIAMETER},
  };
  // Expression groups are checked the same way; group[0] is the reference for every other member.
  for (const auto& group : expressionGroups)
    for (int number : group)
      EXPECT_EQ(infos.expressions[number], infos.expressions[group[0]]) << "expression " << number;
  // The two "CylDiameter(" expressions share a title but not a routine: the second belongs to the
  // base-diameter group above.
  EXPECT_NE(infos.expressions[E_CYL_DIAMETER], infos.expressions[E_CYL_DIAMETER_AGAIN]);
  // Cylinder height and total height are distinct actions even though both set a height.
  EXPECT_NE(infos.actions[A_CYL_HEIGHT], infos.actions[A_TOTAL_HEIGHT]);
}

TEST(PrimitiveTable, Exports) {
  PluginLibrary lib("VorlanxPR");
  // EditorDisplay must be exported; the editor test below calls it directly.
  EXPECT_NE(lib.Symbol("EditorDisplay"), nullptr);
  EXPECT_EQ(lib.Symbol("SetEditSize"), nullptr) << "the primitive is the one plug-in without it";
}

// ---------------------------------------------------------------- lifecycle

TEST_F(PrimitiveTest, CreationCopiesTheEditDataUnclampedAndSendsNothing) {
  // The fixture has already created rd from its edit data; these checks read the resulting run
  // data right after creation.
  const PrimitiveRunData& d = P();
  EXPECT_EQ(rd->x, 40);
  EXPECT_EQ(rd->y, 60);
  EXPECT_EQ(rd->width, 32);
  EXPECT_EQ(rd->height, 32);
  EXPECT_NE(d.ParamReader, nullptr);
  // The tube kind comes from the fixture's edit data and is kept as given.
  EXPECT_EQ(d.Type, vx::primitive::kTube);
  // A whole-block compare: every shape field, including ones that a setter would clamp, must come
  // through untouched.
  EXPECT_EQ(std::memcmp(&d.shape, &edit.shape, sizeof edit.shape), 0) << "copied bit for bit, without the clamps";
  EXPECT_EQ(d.Transpose2DMode, 0);
  // The node part of the edit data is copied byte for byte as well, while the run-only fields
  // below all start at zero.
  EXPECT_EQ(std::memcmp(&d.node, &edit.node, sizeof edit.node), 0);
  EXPECT_EQ(d.node.AutoAddPending, 0);
  EXPECT_EQ(d.node.ParentFixedValue, 0);
  EXPECT_EQ(d.ParametersChanged, 0);
  EXPECT_EQ(d.SpritesAcross, 0);
  EXPECT_EQ(d.SpritesDown, 0);
  // The material slot list exists from creation, but holds no entries until a material is loaded.
  ASSERT_NE(d.MaterialSlots, nullptr);
  EXPECT_TRUE(Slots().empty());
  EXPECT_EQ(d.link.AttachedEngine, nullptr);
  EXPECT_EQ(d.link.NodeHandle, 0);
  EXPECT_EQ(d.StaticMeshFileName[0], '\0');
  // Creation alone must not talk to any engine, even one already in the frame.
  EXPECT_TRUE(engine.messages.empty());
}

TEST_F(PrimitiveTest, CreationKeepsAStoredKindOutsideTheList) {
  // 12 is outside the known kinds (0 to 3 per the action prompt, plus the tube kind); it must be
  // stored as is, not reset.
  edit.Type = 12;
  edit.shape.TileSizeX = std::numeric_limits<float>::quiet_NaN();
  RunDataHeader* other = frame.Create(lib, &edit);
  const auto* d = reinterpret_cast<const PrimitiveRunData*>(other);
  EXPECT_EQ(d->Type, 12);
  // The PrimType( expression reports the stored value, 12, rather than a mapped or default kind.
  EXPECT_EQ(frame.Expression(lib, other, E_TYPE), 12);
  // A NaN in the edit data survives creation, since no clamp or check runs on the copy.
  EXPECT_TRUE(std::isnan(d->shape.TileSizeX));
  frame.Destroy(lib, other);
}

TEST_F(PrimitiveTest, AutomaticAttachmentSendsToEveryEngineInTheFirstFrameOnly) {
  // With AutoAdd set, the first frame scans the frame's objects for engines and attaches to them.
  edit.AutoAdd = 1;
  // Adds an object with a different four-character code; the expectations below only ever see
  // messages at the two engines.
  frame.AddObject(400, vx::FourCC('V', 'X', 'M', 'A'), 20);
  StandInEngine second(frame, vx::FourCC('V', 'X', 'M', 'E'), 30);
  // Gives the second engine the same message handlers so it answers attach messages like the
  // first.
  second.handlers = engine.handlers;
  RunDataHeader* auto_ = frame.Create(lib, &edit, 0, 0, 10);
  auto* d = reinterpret_cast<PrimitiveRunData*>(auto_);
  // Creation only marks the attachment as pending; nothing is sent until the first frame.
  EXPECT_EQ(d->node.AutoAddPending, 1);

  // Handle returns 2 in every frame of this plug-in, here and in the transposition tests.
  EXPECT_EQ(frame.Handle(lib, auto_), 2);
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_ATTACH_PRIMITIVE});
  ASSERT_EQ(second.codes(), std::vector<int32_t>{vx::MSG_ATTACH_PRIMITIVE});
  // Both engines get the same attach: addressed to that engine, carrying the node callback in
  // subject and the run data in extra, with no reply expected.
  for (const StandInEngine* e : {&engine, &second}) {
    const auto& m = e->messages[0];
    EXPECT_EQ(m.request.addressee, vx::Word(e->rd()));
    EXPECT_NE(m.request.subject, 0u) << "the attach of the scan carries the node callback";
    EXPECT_EQ(m.request.extra, vx::Word(auto_));
    EXPECT_FALSE(m.hadReply);
  }
  // Each attach overwrites AttachedEngine, so after the scan the later engine in list order,
  // second, is the one kept.
  EXPECT_EQ(d->link.AttachedEngine, second.rd()) << "the last engine in list order stays attached";
  // The pending mark is cleared after the scan, which is what stops a second scan in later frames.
  EXPECT_EQ(d->node.AutoAddPending, 0);
  EXPECT_EQ(auto_->frameFlag, 0) << "mode 0 leaves the frame word alone";

  // A second frame must send nothing: the scan ran once, and transposition mode 0 never resends.
  EXPECT_EQ(frame.Handle(lib, auto_), 2);
  EXPECT_EQ(engine.messages.size() + second.messages.size(), 2u) << "no second scan, and mode 0 sends nothing";
  frame.Destroy(lib, auto_);
}

// In the first frame the scan attaches first, so the transposition's resend of that same frame
// already reaches the engine it found.
TEST_F(PrimitiveTest, FirstFrameAttachesBeforeItTransposes) {
  // AutoAdd and mode 1 together show the order of work inside one frame.
  edit.AutoAdd = 1;
  edit.Transpose2DMode = 1;
  RunDataHeader* t = frame.Create(lib, &edit, 40, 60);
  // The host moves the object after creation, so the frame must use (15, 25), not the creation
  // position.
  t->x = 15;
  t->y = 25;
  EXPECT_EQ(frame.Handle(lib, t), 2);
  // Two attach messages in the first frame: the scan's own, then the transposition's resend.
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_PRIMITIVE, vx::MSG_ATTACH_PRIMITIVE}));
  EXPECT_NE(engine.messages[0].request.subject, 0u) << "the scan's attach carries the node callback";
  EXPECT_EQ(engine.messages[1].request.subject, 0u) << "the per-frame resend does not";
  const auto* seen = reinterpret_cast<const PrimitiveRunData*>(engine.messages[1].subject.data());
  ASSERT_EQ(engine.messages[1].subject.size(), sizeof(PrimitiveRunData));
  // Mode 1 maps host x to X and host y to Y, so the resend carries 15 and 25.
  EXPECT_EQ(seen->node.Position[0], 15.0f);
  EXPECT_EQ(seen->node.Position[1], 25.0f);
  // A mode other than 0 sets the frame word to 1.
  EXPECT_EQ(t->frameFlag, 1);
  frame.Destroy(lib, t);
}

TEST_F(PrimitiveTest, DestroyingDetachesFromALiveEngineAndFreesTheSlots) {
  // Attaches the fixture object to the engine before loading a material into slot 2.
  Attach();
  frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0x1000), Int(2)});
  // Storage and list addresses are saved so the heap probe can check after destruction that both
  // were freed.
  const int32_t* storage = P().MaterialSlots->first;
  const void* list = P().MaterialSlots;
  engine.messages.clear();
  // Calls the exported destroy routine directly to see its return value, which must be 0.
  auto destroy = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
  EXPECT_EQ(destroy(rd, 0), 0);
  // Tells the fixture that rd is already destroyed.
  destroyed = true;
  // Destruction sends exactly one detach, addressed to the engine and naming the node handle;
  // freeing material slots sends nothing.
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_DETACH_NODE}) << "nothing is sent for the slots";
  EXPECT_EQ(engine.messages[0].request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
  EXPECT_FALSE(engine.messages[0].hadReply);
  // The handle is cleared, but AttachedEngine keeps its value.
  EXPECT_EQ(P().link.NodeHandle, 0);
  EXPECT_EQ(P().link.AttachedEngine, engine.rd()) << "the engine stays remembered";
  EXPECT_EQ(P().ParamReader, nullptr);
  // The heap checks run only where a heap probe exists on the platform.
  if (HeapProbeAvailable()) {
    EXPECT_FALSE(HeapHolds(storage));
    EXPECT_FALSE(HeapHolds(list));
  }
  // The object is removed from the frame by hand, since the run data was destroyed outside
  // frame.Destroy.
  frame.RemoveObject(rd);
}

TEST_F(PrimitiveTest, DestroyingAfterTheEngineLeftSendsNothingAndStillFrees) {
  Attach();
  frame.Action(lib, rd, A_LOAD_MATERIAL, {Int(0x1000), Int(0)});
  const void* list = P().MaterialSlots;
  // The engine leaves the frame, so the attached engine is no longer live when the primitive is
  // destroyed.
  engine.LeaveFrame();
  frame.Destroy(lib, rd);
  destroyed = true;
  // With no live engine, no detach is sent, yet the slot list must still be freed.
  EXPECT_EQ(engine.Of(vx::MSG_DETACH_NODE).size(), 0u);
  if (HeapProbeAvailable()) {
    EXPECT_FALSE(HeapHolds(list));
  }
}

TEST(PrimitiveEditor, EditorDisplayStoresThePlacedPositionAsFloats) {
  PluginLibrary lib("VorlanxPR");
  // The five words follow the host's call; only the third (the placed record) and the fourth (the
  // edit data) are used here, the rest are marker values.
  auto display = lib.Export<void(VX_STDCALL*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)>("EditorDisplay");
  ASSERT_NE(display, nullptr);
  PrimitiveEditData edit{};
  const PrimitiveEditData before = edit;
  // The first word, 0x5A5A5A5A, must appear in neither field, showing that only the words at +4
  // and +8 are read.
  int32_t placed[3] = {0x5A5A5A5A, -120, 16777217};  // +4 x, +8 y; 2^24 + 1 rounds in float32
  display(0xBAD1, 0xBAD2, vx::Word(placed), vx::Word(&edit), 0xBAD5);
  // The integer -120 is converted to the float -120.0, not copied bit for bit.
  EXPECT_EQ(edit.EditorX, -120.0f);
  // 16777217 is 2^24 + 1, which float32 cannot hold, so it rounds to 16777216.0.
  EXPECT_EQ(edit.EditorY, 16777216.0f);
  // Zeroing the two written fields and comparing the rest with the untouched copy proves no other
  // byte changed.
  PrimitiveEditData rest = edit;
  rest.EditorX = 0.0f;
  rest.EditorY = 0.0f;
  EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0) << "nothing else of the edit data is written";
  display(0, 0, 0, vx::Word(&edit), 0);  // a missing record from the host is ignored
  // Each of these two calls passes one null record; neither call may write through it or crash.
  display(0, 0, vx::Word(placed), 0, 0);
}

// ---------------------------------------------------------------- 2D-to-3D transposition

struct TransposeCase {
  // Transposition mode under test, stored in the edit data before creation.
  int16_t mode;
  // Creation at (40, 100) from the edit position (1.5, -2.25, 3.0).
  float created[3];
  // A frame after the game set the position to (7, 8, 9) and the host moved the object to (10, 20).
  float framed[3];
  bool followsHost;  // the frame word is set and the attach message is resent
};
// Zero position expected when a mode outside 0 to 7 leaves the node position as the host filled
// it.
const float kNoPosition = 0.0f;
// Each row gives where host x and y go. For example, mode 3 puts y in X and x in Y, so creation at
// (40, 100) gives (100, 40, 3.0) and the frame at (10, 20) gives (20, 10, 9). Mode 7 stores minus
// y in Z: 100 becomes -100.
const TransposeCase kTransposeCases[] = {
    {0, {1.5f, -2.25f, 3.0f}, {7.0f, 8.0f, 9.0f}, false},
    {1, {40.0f, 100.0f, 3.0f}, {10.0f, 20.0f, 9.0f}, true},
    {2, {40.0f, -2.25f, 100.0f}, {10.0f, 8.0f, 20.0f}, true},
    {3, {100.0f, 40.0f, 3.0f}, {20.0f, 10.0f, 9.0f}, true},
    {4, {1.5f, 40.0f, 100.0f}, {7.0f, 10.0f, 20.0f}, true},
    {5, {100.0f, -2.25f, 40.0f}, {20.0f, 8.0f, 10.0f}, true},
    {6, {1.5f, 100.0f, 40.0f}, {7.0f, 20.0f, 10.0f}, true},
    {7, {40.0f, -2.25f, -100.0f}, {10.0f, 8.0f, -20.0f}, true},
    // Outside the list: the position keeps the host's zero fill, frames still mark and resend.
    {9, {kNoPosition, kNoPosition, kNoPosition}, {7.0f, 8.0f, 9.0f}, true},
    {-1, {kNoPosition, kNoPosition, kNoPosition}, {7.0f, 8.0f, 9.0f}, true},
};

// Lets gtest print a case by its mode instead of by raw bytes.
void PrintTo(const TransposeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

// Combines the primitive fixture with a parameter so each mode runs the same body.
class PrimitiveTransposeTest : public PrimitiveTest, public ::testing::WithParamInterface<TransposeCase> {};

TEST_P(PrimitiveTransposeTest, AtCreationAndInEveryFrame) {
  const TransposeCase& c = GetParam();
  edit.Transpose2DMode = c.mode;
  // Created at host position (40, 100), the values the created column expects.
  RunDataHeader* t = frame.Create(lib, &edit, 40, 100);
  auto* d = reinterpret_cast<PrimitiveRunData*>(t);
  EXPECT_EQ(d->Transpose2DMode, c.mode);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d->node.Position[i], c.created[i]) << "component " << i;
  // Transposing at creation sends nothing, since no engine is attached yet.
  EXPECT_TRUE(engine.messages.empty());

  // Attaching and then setting (7, 8, 9) through the action shows which components a frame
  // overwrites and which it keeps.
  frame.Action(lib, t, A_ADD, {Object(engine.rd())});
  frame.Action(lib, t, A_POSITION, {Float(7.0f), Float(8.0f), Float(9.0f)});
  engine.messages.clear();
  t->x = 10;
  t->y = 20;
  // Two frames with the same host position both resend, so the resend does not depend on the
  // position having changed.
  for (int f = 0; f < 2; ++f) {  // every frame, also when the 2D position has not changed
    SCOPED_TRACE(f);
    EXPECT_EQ(frame.Handle(lib, t), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d->node.Position[i], c.framed[i]) << "component " << i;
    EXPECT_EQ(t->frameFlag, c.followsHost ? 1 : 0);
    // Messages accumulate across frames: one after the first frame, two after the second, none at
    // all in mode 0.
    ASSERT_EQ(engine.messages.size(), c.followsHost ? size_t(f + 1) : 0u);
    if (!c.followsHost) continue;
    const auto& m = engine.messages.back();
    EXPECT_EQ(m.code, vx::MSG_ATTACH_PRIMITIVE);
    EXPECT_EQ(m.request.addressee, vx::Word(engine.rd()));
    EXPECT_EQ(m.request.subject, 0u) << "no callback address in the per-frame message";
    EXPECT_EQ(m.request.extra, vx::Word(t));
    EXPECT_FALSE(m.hadReply);
    // The resend's subject is the whole run data, so the engine sees the node position just
    // written by the frame.
    const auto* seen = reinterpret_cast<const PrimitiveRunData*>(m.subject.data());
    ASSERT_EQ(m.subject.size(), sizeof(PrimitiveRunData));
    EXPECT_EQ(std::memcmp(seen->node.Position, c.framed, sizeof c.framed), 0) << "the engine reads the new position";
  }
  frame.Destroy(lib, t);
}

// Runs the body once per row of kTransposeCases.
INSTANTIATE_TEST_SUITE_P(Modes, PrimitiveTransposeTest, ::testing::ValuesIn(kTransposeCases),
                         [](const ::testing::TestParamInfo<TransposeCase>& info) {
                           // Test names cannot hold a minus sign, so mode -1 is named Minus1 and
                           // the others ModeN.
                           return info.param.mode < 0 ? std::string("Minus1") : "Mode" + std::to_string(info.param.mode);
                         });

TEST_F(PrimitiveTest, ModeSevenGivesPositiveZeroForAZeroY) {
  // Mode 7 stores minus y in Z; the test checks the sign of zero when y is 0.
  edit.Transpose2DMode = 7;
  RunDataHeader* t = frame.Create(lib, &edit, 5, 0);
  auto* d = reinterpret_cast<PrimitiveRunData*>(t);
  // Comparing bits, not floats, tells +0.0 from -0.0, which compare equal.
  EXPECT_EQ(vx::FloatBits(d->node.Position[2]), 0u) << "0.0 - 0 is +0.0";
  t->y = 0;
  // The same must hold when the frame transposes again with y still 0.
  frame.Handle(lib, t);
  EXPECT_EQ(vx::FloatBits(d->node.Position[2]), 0u);
  frame.Destroy(lib, t);
}

TEST_F(PrimitiveTest, SettersOfAMappedAndAnUnmappedComponentUnderModeOne) {
  // Mode 1 maps host x and y onto X and Y; Z is left to the game.
  edit.Transpose2DMode = 1;
  RunDataHeader* t = frame.Create(lib, &edit, 40, 60);
  auto* d = reinterpret_cast<PrimitiveRunData*>(t);
  frame.Action(lib, t, A_SET_Z, {Float(-5.5f)});
  // The X setter writes the node position directly; the next frame replaces it with the host's x.
  frame.Action(lib, t, A_SET_X, {Float(123.0f)});
  EXPECT_EQ(d->node.Position[0], 123.0f) << "the action stores until the next frame";
  // Two frames run to show the mapped value is replaced every frame and the unmapped one is kept
  // every frame.
  frame.Handle(lib, t);
  frame.Handle(lib, t);
  EXPECT_EQ(d->node.Position[0], 40.0f) << "the frame overwrites the mapped X";
  EXPECT_EQ(d->node.Position[1], 60.0f);
  EXPECT_EQ(d->node.Position[2], -5.5f) << "the unmapped Z keeps what the game set";
  EXPECT_EQ(t->frameFlag, 1);
  EXPECT_TRUE(engine.messages.empty()) << "a detached node is transposed but sends nothing";

  // After the engine leaves, the node link points at an engine no longer in the frame.
  frame.Action(lib, t, A_ADD, {Object(engine.rd())});
  engine.LeaveFrame();
  // The host moves the object to x -3 to see whether the stale node still follows.
  t->x = -3;
  frame.Handle(lib, t);
  EXPECT_EQ(d->node.Position[0], -3.0f) << "a stale node is still transposed";
  frame.Destroy(lib, t);
}

// ---------------------------------------------------------------- node entries of the primitive

TEST_F(PrimitiveTest, NodeSettersSyncWithThePrimitiveAttachMessage) {
  // Attaches rd so each setter below has an engine to sync with.
  Attach();
  frame.Action(lib, rd, A_SET_Y, {Float(4.0f)});
  frame.Action(lib, rd, A_ROTATION, {Float(1.0f), Float(2.0f), Float(3.0f)});
  frame.Action(lib, rd, A_CULL, {Int(9)});
  // Each of the three setters syncs once, by sending the primitive's attach message rather than a
  // separate update.
  EXPECT_EQ(SyncsTo(engine), 3);
  EXPECT_EQ(engine.messages.size(), 3u);
  EXPECT_EQ(S().Position[1], 4.0f);
  EXPECT_EQ(S().Rotation[2], 3.0f);
  // The culling action was given 9, and the stored value and the expression both read 3.
  EXPECT_EQ(S().AutomaticCulling, 3);
  EXPECT_EQ(frame.Expression(lib, rd, E_AUTOCULL), 3);
  // AutoCull( must leave the float flag clear, since its row is an integer expression.
  EXPECT_EQ(rd->flags & vx::kFloatResultFlag, 0) << "AutoCull( is an integer in the primitive";
}

// The engine reports one hit on node 0x30005 in the first record and one on 0x40006 chained
// behind it, whenever the primitive collides.
class PrimitiveCollisionTest : public PrimitiveTest {
 protected:
  // Installs the collide handler and fixes the nodes' fixed values before any test attaches.
  void SetUp() override {
    PrimitiveTest::SetUp();
    // The handler fills the record whose address the request passes as addressee, chains the
    // second record behind it, and reports 2 hits in reply->a; checks counts how often the engine
    // ran a check.
    engine.handlers[vx::MSG_COLLIDE] = [this](const EngineMessageBlock&, EngineMessageBlock* reply) {
      ++checks;
      auto* first = vx::PointerFromWord<vx::node::CollisionRecord>(reply->addressee);
      first->OtherNode = &nodeA;
      first->Next = &chained;
      chained.OtherNode = &nodeB;
      chained.Next = nullptr;
      reply->a = 2;
    };
    nodeA.fixedValue = 0x30005;
    nodeB.fixedValue = 0x40006;
  }
  // The engine runs the node callback while it handles an attach message.
  void CallbackDuringAttach() {
    // Keeps the existing attach handler so the wrapper still records the message before running
    // the callback.
    auto attach = engine.handlers[vx::MSG_ATTACH_PRIMITIVE];
    engine.handlers[vx::MSG_ATTACH_PRIMITIVE] = [attach](const EngineMessageBlock& request, EngineMessageBlock* r) {
      attach(request, r);
      // Only the scan's attach carries the callback address; a zero subject, as in per-frame
      // resends, is skipped.
      if (request.subject == 0) return;
      EngineMessageBlock block{};
      // The callback receives the run data through the block's addressee, taken from the attach's
      // extra word.
      block.addressee = request.extra;
      reinterpret_cast<vx::NodeCallback>(uintptr_t(request.subject))(0, &block);
    };
  }
  // Engine-side nodes the collision records point to; only their fixed values are read.
  vx::node::EngineNodeRecord nodeA{}, nodeB{};
  vx::node::CollisionRecord chained{};
  int checks = 0;
};

TEST_F(PrimitiveCollisionTest, CollisionConditionsSyncBeforeTheyAnswer) {
  Attach();
  CallbackDuringAttach();
  // The condition first syncs through an attach, the callback runs a check during that attach, and
  // only then is the collision tested, so it already sees the hit.
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 1) << "the check ran inside the sync, before the test";
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(engine.codes().front(), vx::MSG_ATTACH_PRIMITIVE);
  EXPECT_EQ(SyncsTo(engine), 1);

  engine.messages.clear();
  // 0x40006 is the fixed value of nodeB, reachable only through the chained record.
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(0x40006)}), 1) << "found in the chained record";
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(0x50007)}), 0);
  // Each of the two collided-with tests syncs once, and each sync runs one more check, bringing
  // checks to 3.
  EXPECT_EQ(SyncsTo(engine), 2);
  EXPECT_EQ(checks, 3);
  // Each check raised the two collision conditions of the primitive per hit.
  ASSERT_EQ(frame.raised.size(), 12u);
  EXPECT_EQ(frame.raised[0].number, C_COLLIDED);
  EXPECT_EQ(frame.raised[1].number, C_COLLIDED_WITH);
}

TEST_F(PrimitiveCollisionTest, CollisionConditionsOfADetachedNodeSendNothing) {
  // Without an attached engine neither condition syncs or checks, so nothing is sent.
  frame.Condition(lib, rd, C_COLLIDED);
  frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(0x30005)});
  EXPECT_TRUE(engine.messages.empty());
}

TEST_F(PrimitiveCollisionTest, SwitchingCollisionsOffClearsTheChain) {
  // Both ways of switching collisions off must behave the same: the off action, and the collisions
  // action given 0.
  struct Case {
    int action;
    std::vector<Param> params;
  };
  const Case offs[] = {{A_COLLISIONS_OFF, {}}, {A_COLLISIONS, {Int(0)}}};
  for (const Case& off : offs) {
    SCOPED_TRACE(off.action);
    // Attaches anew on each pass, so the second case starts from a freshly filled chain.
    Attach();
    frame.Action(lib, rd, A_RADIUS_X, {Float(S().CollisionRadius[0] + 1.0f)});  // runs a check
    ASSERT_EQ(S().FirstCollision.OtherNode, &nodeA);
    ASSERT_EQ(S().FirstCollision.Next, &chained);
    engine.messages.clear();

    // Switching off clears the first record and unlinks the chained one, then syncs once.
    frame.Action(lib, rd, off.action, off.params);
    EXPECT_EQ(S().UseCollisions, 0);
    EXPECT_EQ(S().FirstCollision.OtherNode, nullptr);
    EXPECT_EQ(S().FirstCollision.Next, nullptr);
    EXPECT_EQ(chained.OtherNode, nullptr) << "the chained record is unlinked too";
    EXPECT_EQ(SyncsTo(engine), 1);

    // Switching back on must not bring back the old records: both conditions and the last fixed
    // value read 0.
    frame.Action(lib, rd, A_COLLISIONS_ON);
    EXPECT_EQ(S().UseCollisions, 1);
    EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0) << "no record from before the switch";
    EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(0x30005)}), 0);
    EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), 0);
  }
}

TEST_F(PrimitiveCollisionTest, SwitchingCollisionsOnWithAValueKeepsTheChain) {
  Attach();
  // Changing the Y radius runs a check as well, filling the chain before the switch.
  frame.Action(lib, rd, A_RADIUS_Y, {Float(50.0f)});
  engine.messages.clear();
  // Any nonzero value, here -7, switches collisions on and leaves the existing chain in place.
  frame.Action(lib, rd, A_COLLISIONS, {Int(-7)});
  EXPECT_EQ(S().UseCollisions, 1);
  EXPECT_EQ(S().FirstCollision.Next, &chained);
  EXPECT_EQ(SyncsTo(engine), 1);
  // The last hit is the chained record, so the expression returns nodeB's fixed value, 0x40006.
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), 0x40006) << "the node of the last hit";
}

}  // namespace
