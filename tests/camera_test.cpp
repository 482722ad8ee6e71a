// The camera plug-in as the host drives it: its entry table, creation with the window size, the
// first frame's attachment, destruction, the camera's settings and the ways its node entries differ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/services.h"
#include "testkit/fixtures/camera_support.h"
#include "testkit/fixtures/entry_table.h"
#include "testkit/fixtures/node_entry_rows.h"
#include "testkit/fixtures/node_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"
#include "testkit/standins/tavrel_standin.h"

using namespace vxt;
using namespace vxt::camera;
using vx::AceKind;
using vx::camera::CameraEditData;
using vx::camera::CameraRunData;

namespace {

// ---------------------------------------------------------------- the entry table

using Row = EntryRow;

// Prompt texts shared by several rows.
const char kEngineFixedValue[] = "Enter Vorlanx Engine Fixed Value";
const char kSelectEngine[] = "Select Vorlanx Engine object";
const char kIndex[] = "Enter index in stack";
const char kNodeFixedValue[] = "Enter Fixed Value of Vorlanx Node";
const char kXTarget[] = "Enter X Target (decimal accepted)";
const char kYTarget[] = "Enter Y Target (decimal accepted)";
const char kZTarget[] = "Enter Z Target (decimal accepted)";

// The expected condition rows, in the order the host sees them, with the shared node rows joined
// in between.
const std::vector<Row> kConditions = node_rows::Join({
    {{"%o : Added to Vorlanx Engine (%0) stack", {22}, {kEngineFixedValue}, 0x220}},
    node_rows::Placement(),
    {
        {"%o : Binds Target and Rotation", {}, {}, 0x220},
        node_rows::UsesCollisions(),
        node_rows::HasCollidedWithANode(),
        node_rows::IsTrulyVisible(),
        node_rows::HasCollidedWithNode(0x220),
    },
});

// The expected action rows: the four stack actions first, then the node setters, then the camera
// settings and the remaining node and picking actions.
const std::vector<Row> kActions = node_rows::Join({
    {
        {"Add to Vorlanx Engine (%0) stack", {1}, {kSelectEngine}, 0},
        {"Insert in Vorlanx Engine (%0) stack at %1", {1, 22}, {kSelectEngine, kIndex}, 0},
        {"Remove from Vorlanx Engine (%0) stack at %1", {1, 22}, {kSelectEngine, kIndex}, 0},
        {"Remove all from Vorlanx Engine (%0) stack", {1}, {kSelectEngine}, 0},
    },
    node_rows::NodeSetters(),
    {
        {"Set X Target to %0", {22}, {kXTarget}, 0},
        {"Set Y Target to %0", {22}, {kYTarget}, 0},
        {"Set Z Target to %0", {22}, {kZTarget}, 0},
        {"Set Up Vector X Position to %0", {22}, {"Enter X Position (decimal accepted)"}, 0},
        {"Set Up Vector Y Position to %0", {22}, {"Enter Y Position (decimal accepted)"}, 0},
        {"Set Up Vector Z Position to %0", {22}, {"Enter Z Position (decimal accepted)"}, 0},
        {"Set Field of View to %0", {22}, {"Enter FOV (default: 72)"}, 0},
        {"Set Aspect Ratio to %0", {22}, {"Enter Aspect Ratio (default: 4.0 / 3.0)"}, 0},
        {"Set Near Clipping Plane to %0", {22}, {"Enter Near Clipping Plane (default: 1.0)"}, 0},
        {"Set Far Clipping Plane to %0", {22}, {"Enter Far Clipping Plane (default: 2000.0)"}, 0},
        {"Bind Target And Rotation: Off", {}, {}, 0},
        {"Bind Target And Rotation: On", {}, {}, 0},
        {"Bind Target And Rotation: %0", {22}, {"Set Bind Target And Rotation (0 = Off, 1 = On)"}, 0},
    },
    node_rows::CollisionSetters(),
    {
        {"Set Object's Width %0", {22}, {"Enter Width"}, 0},
        {"Set Object's Height %0", {22}, {"Enter Height"}, 0},
        node_rows::SetPosition(),
        node_rows::SetRotation(),
        node_rows::SetScale(),
        {"Set Target to %0, %1, %2", {22, 22, 22}, {kXTarget, kYTarget, kZTarget}, 0},
        {"Constant Mouse Pick: Off", {}, {}, 0},
        {"Constant Mouse Pick: On", {}, {}, 0},
        {"Mouse Pick Once", {}, {}, 0},
        {"Ray Pick From %0,%1,%2 to %3,%4,%5", {22, 22, 22, 22, 22, 22},
         {"Enter Start X (decimal accepted)", "Enter Start Y (decimal accepted)", "Enter Start Z (decimal accepted)",
          kXTarget, kYTarget, kZTarget}, 0},
        {"Ray Pick From %0,%1,%2 to %3,%4,%5 With Facedata", {22, 22, 22, 22, 22, 22},
         {"Enter Start X (decimal accepted)", "Enter Start Y (decimal accepted)", "Enter Start Z (decimal accepted)",
          kXTarget, kYTarget, kZTarget}, 0},
    },
});

// I, T and F fill the last column of the expression rows, where the action rows put 0.
constexpr uint16_t I = 0, T = 1, F = 2;
// The text names are kept exactly as the library exports them, spelling included.
const std::vector<Row> kExpressions = node_rows::Join({
    {{"CameraEngineStackIndicies$(", {1}, {kEngineFixedValue}, T}},
    node_rows::Transform(),
    {
        {"AutoCull(", {}, {}, F},
        {"XTarget(", {}, {}, F},
        {"YTarget(", {}, {}, F},
        {"ZTarget(", {}, {}, F},
        {"XUpVector(", {}, {}, F},
        {"YUpVector(", {}, {}, F},
        {"ZUpVector(", {}, {}, F},
        {"FOV(", {}, {}, F},
        {"AspectRatio(", {}, {}, F},
        {"NearClipping(", {}, {}, F},
        {"FarClipping(", {}, {}, F},
    },
    node_rows::CollisionShape(),
    node_rows::CollisionIntersections(),
    node_rows::AbsoluteTransform(),
    {
        {"ViewMatrix(", {}, {}, I},
        {"ProjectionMatrix(", {}, {}, I},
        {"ViewMatrix$(", {}, {}, T},
        {"ProjectionMatrix$(", {}, {}, T},
        {"ObjWidth(", {}, {}, I},
        {"ObjHeight(", {}, {}, I},
        node_rows::FVLastCollision(),
    },
    node_rows::CollisionLocations(),
    {
        {"XCollisionTargetLocation(", {1}, {kNodeFixedValue}, F},
        {"YCollisionTargetLocation(", {1}, {kNodeFixedValue}, F},
        {"ZCollisionTargetLocation(", {1}, {kNodeFixedValue}, F},
        {"MousePickFV(", {}, {}, I},
        {"MousePickX(", {}, {}, F},
        {"MousePickY(", {}, {}, F},
        {"MousePickZ(", {}, {}, F},
        {"MousePickName$(", {}, {}, T},
        {"GetFPS(", {}, {}, F},
        {"GetTri(", {}, {}, F},
        {"MousePickFI(", {}, {}, I},
        {"MousePickFM(", {}, {}, I},
    },
});

// The sizes guard the joined tables themselves. CheckEntryTable then compares each against the
// library's exported table, kind by kind.
TEST(CameraRegistry, EveryEntryInHostOrder) {
  PluginLibrary lib("VorlanxCA");
  EXPECT_EQ(kConditions.size(), 12u);
  EXPECT_EQ(kActions.size(), 58u);
  EXPECT_EQ(kExpressions.size(), 62u);
  CheckEntryTable(lib, AceKind::Condition, kConditions);
  CheckEntryTable(lib, AceKind::Action, kActions);
  CheckEntryTable(lib, AceKind::Expression, kExpressions);
}

// ---------------------------------------------------------------- lifecycle

TEST_F(CameraTest, CreationCopiesTheEditDataAndTakesTheWindowSize) {
  // The values compared here come from the fixture's typical edit data and its creation position.
  const CameraRunData& d = C();
  EXPECT_EQ(rd->x, 40);
  EXPECT_EQ(rd->y, 60);
  EXPECT_EQ(d.CreationX, 40);
  EXPECT_EQ(d.CreationY, 60);
  EXPECT_EQ(rd->width, 320);
  EXPECT_EQ(rd->height, -2) << "the stored int16 is sign-extended";
  EXPECT_EQ(d.ObjectWidth, 320);
  EXPECT_EQ(d.ObjectHeight, -2);
  EXPECT_NE(d.ParamReader, nullptr);
  EXPECT_EQ(std::memcmp(&d.node, &edit.node, sizeof edit.node), 0) << "the node block is copied field by field";
  EXPECT_EQ(std::memcmp(d.Target, edit.Target, sizeof d.Target), 0);
  EXPECT_EQ(std::memcmp(d.UpVector, edit.UpVector, sizeof d.UpVector), 0);
  EXPECT_EQ(d.FieldOfView, 1.25f) << "the edit data's field of view is taken as radians, unconverted";
  EXPECT_EQ(d.AspectRatio, 1.75f);
  EXPECT_EQ(d.NearClipping, 0.5f);
  EXPECT_EQ(d.FarClipping, 3000.0f);
  EXPECT_EQ(d.BindTargetAndRotation, 1);
  // The window size is the client rectangle's right and bottom edges, read once at creation.
  EXPECT_EQ(d.WindowWidth, 1024) << "the client rectangle's right edge";
  EXPECT_EQ(d.WindowHeight, 768) << "the client rectangle's bottom edge";
  EXPECT_EQ(Tavrel().clientRectCalls, 1);
  EXPECT_EQ(d.OrientationSource, 0);
  EXPECT_EQ(d.node.AutoAddPending, 0);
  EXPECT_EQ(d.link.AttachedEngine, nullptr);
  EXPECT_EQ(d.link.NodeHandle, 0);
  EXPECT_TRUE(engine.messages.empty());
}

// A second camera is created with the rectangle refused, and is destroyed here so the fixture's
// own camera is unaffected.
TEST_F(CameraTest, AFailedWindowRectangleGivesAZeroSize) {
  Tavrel().refuseClientRect = true;
  RunDataHeader* other = frame.Create(lib, &edit);
  const auto* d = reinterpret_cast<const CameraRunData*>(other);
  EXPECT_EQ(d->WindowWidth, 0);
  EXPECT_EQ(d->WindowHeight, 0);
  frame.Destroy(lib, other);
}

TEST_F(CameraTest, HandleReturnsZeroInEveryFrame) {
  // Handle keeps answering 0 on every call.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame.Handle(lib, rd), 0);
  EXPECT_TRUE(engine.messages.empty()) << "without \"Auto Add to Engine\" the camera never attaches by itself";
}

// Two engine-side objects after free slots and a non-engine object: the camera takes the first in
// list order, whichever of the two kinds it is, and joins that engine's stack at the end.
TEST(CameraAutomaticAttachment, TakesTheFirstEngineOnlyAndJoinsItsStack) {
  // Both orders of the two engine kinds, to show the scan takes whichever comes first.
  const uint32_t kinds[2][2] = {{vx::FourCC('V', 'X', 'E', 'N'), vx::FourCC('V', 'X', 'M', 'E')},
                                {vx::FourCC('V', 'X', 'M', 'E'), vx::FourCC('V', 'X', 'E', 'N')}};
  for (const auto& order : kinds) {
    SCOPED_TRACE(order[0] == vx::FourCC('V', 'X', 'M', 'E') ? "VXME first" : "VXEN first");
    ResetTavrel();
    PluginLibrary lib("VorlanxCA");
    CameraEditData edit = CameraTest::TypicalEdit();
    // Before the frame and the engines, which are gone by its second reading.
    HeapBalance heapBalance(lib, &edit, "the camera, its frame and its engines");
    Frame frame;
    InstallTavrel(frame);
    // A non-engine object ahead of both engines, which the scan must pass over.
    frame.AddObject(400, vx::FourCC('V', 'X', 'M', 'A'), 12);
    StandInEngine first(frame, order[0], 20);
    StandInEngine second(frame, order[1], 30);
    // Only the first engine sets the node handle on attach; the second is never asked.
    first.handlers[vx::MSG_ATTACH_CAMERA] = [](const vx::EngineMessageBlock& request, vx::EngineMessageBlock*) {
      vx::PointerFromWord<CameraRunData>(request.extra)->link.NodeHandle = camera::kHandle;
    };
    // With automatic attachment on, creation only marks the attachment as pending; the first
    // Handle performs it.
    edit.AutoAdd = 1;
    RunDataHeader* rd = frame.Create(lib, &edit, 0, 0, 40);
    auto* d = reinterpret_cast<CameraRunData*>(rd);
    EXPECT_EQ(d->node.AutoAddPending, 1);

    // The first Handle scans the objects, attaches to the first engine and joins its stack.
    EXPECT_EQ(frame.Handle(lib, rd), 0);
    ASSERT_EQ(first.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_CAMERA, vx::MSG_CAMERA_STACK_ADD}));
    const auto& attach = first.messages[0];
    EXPECT_EQ(attach.request.addressee, vx::Word(first.rd()));
    EXPECT_NE(attach.request.subject, 0u);
    EXPECT_EQ(attach.request.extra, vx::Word(rd));
    const auto& add = first.messages[1];
    EXPECT_FALSE(add.hadReply);
    EXPECT_EQ(add.request.addressee, vx::Word(first.rd()));
    EXPECT_EQ(add.request.subject, vx::Word(rd)) << "the stack knows the camera by its run data";
    EXPECT_EQ(add.request.a, -1) << "at the end";
    EXPECT_TRUE(second.messages.empty()) << "objects after the first engine are not examined";
    EXPECT_EQ(d->link.AttachedEngine, first.rd());
    EXPECT_EQ(d->node.AutoAddPending, 0);

    // The pending mark was cleared, so a later Handle sends nothing.
    EXPECT_EQ(frame.Handle(lib, rd), 0);
    EXPECT_EQ(first.messages.size(), 2u) << "the scan runs once in the object's life";
    frame.Destroy(lib, rd);
    // Destroying the camera must report no errors to the frame.
    EXPECT_TRUE(frame.errors.empty()) << ::testing::PrintToString(frame.errors);
  }
}

TEST_F(CameraTest, DestroyingAnAttachedCameraDetachesAndLeavesTheStack) {
  Attach();
  // The exported function is called directly so its return value is seen and the run data can
  // still be read afterwards. The object is removed from the frame by hand at the end.
  auto destroy = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
  EXPECT_EQ(destroy(rd, 0), 0);
  destroyed = true;
  // Detach by handle first, then leave the stack by run data, with no reply.
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_DETACH_NODE, vx::MSG_CAMERA_STACK_REMOVE}));
  EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
  EXPECT_EQ(engine.messages[1].request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(engine.messages[1].request.subject, vx::Word(rd));
  EXPECT_FALSE(engine.messages[1].hadReply);
  EXPECT_EQ(C().link.NodeHandle, 0);
  // Only the node handle is cleared; the link to the engine is kept.
  EXPECT_EQ(C().link.AttachedEngine, engine.rd()) << "the engine stays remembered";
  EXPECT_EQ(C().ParamReader, nullptr);
  frame.RemoveObject(rd);
}

TEST_F(CameraTest, DestroyingACameraWhoseEngineHasGoneSendsNothing) {
  // The engine leaves after the camera attached, so destroying the camera must not message it.
  Attach();
  engine.LeaveFrame();
  frame.Destroy(lib, rd);
  destroyed = true;
  EXPECT_TRUE(engine.messages.empty());
}

// ---------------------------------------------------------------- settings

TEST_F(CameraTest, SettersStoreAndSyncOnceAndTheReadersAnswerTheStoredValue) {
  Attach();
  struct Case {
    int action, expression;
    // Pointer to the plain field being set, or null for an up-vector component chosen by `axis`.
    float CameraRunData::*field;
    int axis;  // for the vectors; -1 for a plain field
  };
  const Case cases[] = {
      {A_UP_X, E_XUP, nullptr, 0},          {A_UP_Y, E_YUP, nullptr, 1},       {A_UP_Z, E_ZUP, nullptr, 2},
      {A_ASPECT, E_ASPECT, &CameraRunData::AspectRatio, -1},
      {A_NEAR, E_NEAR, &CameraRunData::NearClipping, -1},
      {A_FAR, E_FAR, &CameraRunData::FarClipping, -1},
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const float value : {-7.25f, 0.0f, inf}) {  // nothing is validated: zero ratios, reversed planes
    for (const Case& c : cases) {
      SCOPED_TRACE(c.action);
      engine.messages.clear();
      frame.Action(lib, rd, c.action, {Float(value)});
      // Reads back through the member pointer, or through the up vector when the pointer is null.
      const float stored = c.field != nullptr ? C().*c.field : C().UpVector[c.axis];
      EXPECT_EQ(stored, value);
      // Each setter on an attached camera sends exactly one sync and nothing else.
      EXPECT_EQ(SyncsTo(engine), 1);
      EXPECT_EQ(engine.messages.size(), 1u);
      EXPECT_EQ(frame.FloatExpression(lib, rd, c.expression), value);
    }
  }
  EXPECT_EQ(C().OrientationSource, 0) << "only target and rotation setters mark the orientation";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN is stored too. It is checked with isnan because NaN never compares equal.
  frame.Action(lib, rd, A_FAR, {Float(nan)});
  EXPECT_TRUE(std::isnan(frame.FloatExpression(lib, rd, E_FAR)));
}

TEST_F(CameraTest, FieldOfViewConvertsInDoublePrecisionWithItsOwnPi) {
  struct Case {
    float degrees;
    uint32_t radiansBits;
  };
  const Case cases[] = {
      {72.0f, 0x3FA0D97Cu},  // 1.2566370964
      {90.0f, 0x3FC90FDBu},  // 1.5707963705
      {0.3125f, 0x3BB2B8C2u},  // float32 arithmetic would give 0x3BB2B8C3
      {0.0f, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // The setter takes degrees and stores radians. For example, 90 degrees stores the bits
    // 0x3FC90FDB, about 1.5707964.
    frame.Action(lib, rd, A_FOV, {Float(c.degrees)});
    EXPECT_EQ(vx::FloatBits(C().FieldOfView), c.radiansBits);
    EXPECT_EQ(frame.FloatExpression(lib, rd, E_FOV), c.degrees) << "the round trip is exact";
  }
  // 400 degrees is converted without clamping.
  frame.Action(lib, rd, A_FOV, {Float(400.0f)});  // beyond 180 degrees: stored as it is
  EXPECT_EQ(vx::FloatBits(C().FieldOfView), 0x40DF66F3u);
  // This camera was never attached, so the setters only store.
  EXPECT_TRUE(engine.messages.empty()) << "a detached camera only stores";
}

TEST_F(CameraTest, TheLastOrientationSetterOnAnAttachedCameraWins) {
  struct Step {
    int action;
    std::vector<Param> params;
  };
  // Angle and rotation setters mark the orientation source as 2; target setters mark it as 1.
  const Step yAngle{A_ANGLE_Y, {Float(45.0f)}};
  const Step target{A_TARGET, {Float(1.0f), Float(2.0f), Float(3.0f)}};
  const Step xTarget{A_TARGET_X, {Float(4.0f)}};
  const Step rotation{A_ROTATION, {Float(1.0f), Float(2.0f), Float(3.0f)}};
  const Step zAngle{A_ANGLE_Z, {Float(5.0f)}};
  const struct {
    std::vector<Step> steps;
    int16_t expected;
  } cases[] = {
      {{yAngle, target}, 1}, {{target, yAngle}, 2}, {{xTarget, rotation}, 2}, {{rotation, xTarget}, 1},
      {{target, zAngle}, 2},
  };
  for (const auto& c : cases) {
    Attach();
    // Reset so each case's result comes only from its own steps.
    C().OrientationSource = 0;
    for (const Step& s : c.steps) frame.Action(lib, rd, s.action, s.params);
    EXPECT_EQ(C().OrientationSource, c.expected);
    // One sync per step, even when both steps change the orientation.
    ASSERT_EQ(SyncsTo(engine), 2);
    EXPECT_EQ(Seen(engine, 1).OrientationSource, c.expected) << "the mark is set before the sync that carries it";
  }
}

TEST_F(CameraTest, ADetachedCameraStoresItsTargetAndKeepsItsMark) {
  // A detached camera never changes its mark, so this value survives the target setters below.
  C().OrientationSource = 2;
  frame.Action(lib, rd, A_TARGET_X, {Float(11.0f)});
  frame.Action(lib, rd, A_TARGET, {Float(1.0f), Float(2.0f), Float(3.0f)});
  frame.Action(lib, rd, A_TARGET_Z, {Float(-4.0f)});
  // The full target setter overwrote the 11 stored by the X setter just before.
  EXPECT_EQ(C().Target[0], 1.0f);
  EXPECT_EQ(C().Target[1], 2.0f);
  EXPECT_EQ(C().Target[2], -4.0f);
  EXPECT_EQ(C().OrientationSource, 2);
  EXPECT_TRUE(engine.messages.empty());
  // Attaching later hands the engine the stored target with the old mark.
  frame.Action(lib, rd, A_STACK_ADD, {Object(engine.rd())});
  ASSERT_GE(engine.messages.size(), 1u);
  ASSERT_EQ(engine.messages[0].code, vx::MSG_ATTACH_CAMERA);
  EXPECT_EQ(Seen(engine, 0).Target[2], -4.0f);
  EXPECT_EQ(Seen(engine, 0).OrientationSource, 2);
  // The engine leaves: the camera is stale and only stores again.
  engine.LeaveFrame();
  frame.Action(lib, rd, A_TARGET_Y, {Float(9.0f)});
  EXPECT_EQ(C().Target[1], 9.0f);
  EXPECT_EQ(C().OrientationSource, 2);
}

TEST_F(CameraTest, TargetExpressionsAskALiveEngineAndKeepItsAnswer) {
  // Detached: the stored target, nothing sent.
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_XTARGET), 7.0f);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_YTARGET), 8.5f);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ZTARGET), -9.0f);
  EXPECT_TRUE(engine.messages.empty());

  Attach();
  // The engine answers all three components, but the camera keeps only the one asked for.
  engine.handlers[vx::MSG_GET_CAMERA_TARGET] = [](const vx::EngineMessageBlock&, vx::EngineMessageBlock* reply) {
    reply->x = 100.5f;
    reply->y = -200.25f;
    reply->z = 300.0f;
  };
  const float answers[3] = {100.5f, -200.25f, 300.0f};
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    engine.messages.clear();
    const float before[3] = {C().Target[0], C().Target[1], C().Target[2]};
    // The three target expressions are numbered consecutively, so `axis` selects among them.
    EXPECT_EQ(frame.FloatExpression(lib, rd, E_XTARGET + axis), answers[axis]);
    ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_GET_CAMERA_TARGET});
    const auto& m = engine.messages[0];
    EXPECT_TRUE(m.hadReply);
    EXPECT_EQ(m.request.addressee, vx::Word(engine.rd()));
    EXPECT_EQ(m.request.subject, vx::Word(rd)) << "the camera is named by its run data, not its handle";
    // Only the asked component is overwritten with the engine's answer; the other two keep their
    // earlier values.
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(C().Target[other], other == axis ? answers[axis] : before[other]) << "only the asked component";
  }
  // The engine goes: the last answers stay.
  engine.LeaveFrame();
  // With the engine gone, the Y value stored by the earlier query is returned.
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_YTARGET), -200.25f);
}

TEST_F(CameraTest, BindTargetAndRotation) {
  Attach();
  struct Case {
    int action;
    std::vector<Param> params;
    int expected;
  };
  // Any nonzero value turns binding on: -5 and INT32_MIN both give 1. INT32_MIN follows -5, so it
  // leaves the value unchanged and still sends a sync.
  const Case cases[] = {{A_BIND_OFF, {}, 0},        {A_BIND_ON, {}, 1},      {A_BIND, {Int(0)}, 0},
                        {A_BIND, {Int(-5)}, 1},      {A_BIND, {Int(INT32_MIN)}, 1}, {A_BIND, {Int(0)}, 0}};
  for (const Case& c : cases) {
    engine.messages.clear();
    frame.Action(lib, rd, c.action, c.params);
    EXPECT_EQ(C().BindTargetAndRotation, c.expected);
    EXPECT_EQ(frame.Condition(lib, rd, C_BINDS), c.expected);
    EXPECT_EQ(SyncsTo(engine), 1);
  }
}

TEST_F(CameraTest, ObjectSizeSettersChangeTheHeaderAndSendNothing) {
  Attach();
  // Extreme values are stored as given, in both the header and the run data.
  for (const int32_t value : {640, 0, -1, INT32_MIN, INT32_MAX}) {
    frame.Action(lib, rd, A_WIDTH, {Int(value)});
    frame.Action(lib, rd, A_HEIGHT, {Int(value / 2)});
    EXPECT_EQ(rd->width, value);
    EXPECT_EQ(C().ObjectWidth, value);
    EXPECT_EQ(rd->height, value / 2);
    EXPECT_EQ(C().ObjectHeight, value / 2);
    // The flags are cleared first, so a reader that set a result-kind flag would show up.
    rd->flags = 0;
    EXPECT_EQ(frame.Expression(lib, rd, E_OBJ_WIDTH), value);
    EXPECT_EQ(frame.Expression(lib, rd, E_OBJ_HEIGHT), value / 2);
    EXPECT_EQ(rd->flags, 0) << "integer results";
  }
  EXPECT_TRUE(engine.messages.empty());
}

// ---------------------------------------------------------------- node entries that differ

TEST_F(CameraTest, CollisionsOffDropsTheLastResultsUntilTheNextCheck) {
  CollisionScript script(engine);
  script.hits = {Hit{31}, Hit{32}};
  Attach();
  // A changed radius runs the check at once.
  frame.Action(lib, rd, A_RADIUS_X, {Float(9.0f)});  // a changed radius runs the check at once
  ASSERT_EQ(script.checks, 1);
  std::vector<int32_t> raised;
  for (const auto& r : frame.raised) raised.push_back(r.number);
  // Each of the two hits raises both collision conditions.
  EXPECT_EQ(raised, (std::vector<int32_t>{C_COLLIDED, C_COLLIDED_WITH, C_COLLIDED, C_COLLIDED_WITH}));
  // The first hit sits in `FirstCollision`; the second is in one chained record.
  ASSERT_EQ(script.chained().size(), 1u);
  vx::node::CollisionRecord* second = script.chained()[0];
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 1);

  for (const bool byValue : {false, true}) {
    SCOPED_TRACE(byValue ? "Use Collisions: 0" : "Use Collisions: Off");
    // A fresh check before each variant, so there are records to drop.
    frame.Action(lib, rd, A_RADIUS_Y, {Float(byValue ? 7.0f : 8.0f)});  // a fresh check with two hits
    // Read again, because the new check may have chained a different record.
    second = script.chained()[0];
    engine.messages.clear();
    if (byValue) {
      frame.Action(lib, rd, A_COLLISIONS, {Int(0)});
    } else {
      frame.Action(lib, rd, A_COLLISIONS_OFF);
    }
    // Turning collisions off, by the plain action or by value 0, empties the first record and
    // unlinks the chained one, with a single sync.
    EXPECT_EQ(S().UseCollisions, 0);
    EXPECT_EQ(S().FirstCollision.OtherNode, nullptr);
    EXPECT_EQ(S().FirstCollision.Next, nullptr);
    EXPECT_EQ(second->OtherNode, nullptr) << "every later record is unlinked";
    EXPECT_EQ(second->Next, nullptr);
    EXPECT_EQ(SyncsTo(engine), 1);
    frame.Action(lib, rd, A_COLLISIONS_ON);
    // Turning collisions back on restores no earlier hit; they reappear only after another check.
    EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0) << "nothing until the next check";
    EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(32)}), 0);
  }
}

TEST_F(CameraTest, CollisionTargetLocationsReadTheRecordNamingTheNode) {
  CollisionScript script(engine);
  script.hits = {Hit{31}, Hit{32}};
  Attach();
  frame.Action(lib, rd, A_RADIUS_X, {Float(9.0f)});
  ASSERT_EQ(script.chained().size(), 1u);
  const float first[3] = {1.0f, 2.0f, 3.0f}, second[3] = {-4.0f, 5.5f, 6.25f};
  // Locations are written directly into both records, so each node's read can be told apart.
  std::memcpy(S().FirstCollision.TargetLocation, first, sizeof first);
  std::memcpy(script.chained()[0]->TargetLocation, second, sizeof second);

  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    EXPECT_EQ(frame.FloatExpression(lib, rd, E_XTARGET_LOCATION + axis, {Int(31)}), first[axis]);
    EXPECT_EQ(frame.FloatExpression(lib, rd, E_XTARGET_LOCATION + axis, {Int(32)}), second[axis]);
    EXPECT_EQ(frame.FloatExpression(lib, rd, E_XTARGET_LOCATION + axis, {Int(33)}), 0.0f) << "no record names it";
  }
  // With collisions off, even a node that has a record reads 0.
  S().UseCollisions = 0;
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_YTARGET_LOCATION, {Int(31)}), 0.0f) << "collisions off";
  S().UseCollisions = 1;
  // The engine leaves and its chained records go with it: nothing of them is read.
  engine.LeaveFrame();
  script.ReleaseEngineMemory();
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ZTARGET_LOCATION, {Int(32)}), 0.0f);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ZTARGET_LOCATION, {Int(31)}), 0.0f);
}

}  // namespace
