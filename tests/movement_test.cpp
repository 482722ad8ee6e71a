// The movement plug-in's node movements as the host drives them: its entry table, creation and
// destruction, the start actions, the per-frame step with the raise of the path-complete
// condition, and the collision hand-over, observed through the stand-in engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "framework/services.h"
#include "testkit/fixtures/entry_table.h"
#include "testkit/fixtures/movement_support.h"
#include "testkit/standins/heap_probe.h"

using namespace vxt;
using namespace vxt::movement;
using vx::AceKind;
using vx::EngineMessageBlock;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------- the entry table

using Row = EntryRow;

const char kNode[] = "Enter an Vorlanx Node's Fixed Value";
const char kEngine[] = "Select Vorlanx Engine Fixed Value";
const char kX[] = "Enter X Coordinate (decimal accepted)";
const char kY[] = "Enter Y Coordinate (decimal accepted)";
const char kZ[] = "Enter Z Coordinate (decimal accepted)";
const char kSpeed[] = "Enter speed (decimal accepted)";
const char kCameraNode[] = "Enter an Vorlanx Camera Node's Fixed Value";
const char kAutoTarget[] = "Enter Auto Targetting (1 = On, 0 = Off)";
const std::vector<std::string> kMouse = {
    "Enter Old XMouse Coordinate", "Enter Old YMouse Coordinate", "Enter New XMouse Coordinate",
    "Enter New YMouse Coordinate", "Enter Rotation speed (decimal accepted)",
    "Enter Movement speed (decimal accepted)", "Enter Strafing speed (decimal accepted)",
    "Enter Vertical movement (1 = On, 0 = Off)"};
const std::vector<std::string> kPoints = {"Point A X", "Point A Y", "Point A Z", "Point B X", "Point B Y", "Point B Z"};
const std::vector<std::string> kFps = {
    "Camera's FV", "Engine's FV", "Old XMouse", "Old YMouse", "New XMouse", "New YMouse",
    "Rotation speed (float)", "Movement speed (float)", "Strafing speed (float)",
    "Vertical movement (1 = On, 0 = Off)"};

// Concatenates prompt lists so that both FPS actions share the mouse prompts in one order.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Rows follow the host's numbering; among the conditions the last field is 0 for path-complete and
// 0x220 for the other three.
const std::vector<Row> kConditions = {
    {"%o : Node: %0 has a Movement", {22}, {kNode}, 0x220},
    {"%o : Node's: %0 Movement is paused", {22}, {kNode}, 0x220},
    {"%o : Node's: %0 Path Movement is complete", {22}, {kNode}, 0},
    {"%o : FPS Camera: %0 is falling due to gravity", {22, 22}, {"Enter a Vorlanx Camera Node's Fixed Value", kEngine},
     0x220},
};

const std::vector<Row> kActions = {
    {"Move a Node: %0 to x:%1, y:%2, z:%3, speed: %4, in %5", {22, 22, 22, 22, 22, 22},
     {kNode, kX, kY, kZ, kSpeed, kEngine}, 0},
    {"Move a Node: %0 with waypoints: %1, to x:%2, y:%3, z:%4, speed: %5, in %6", {22, 45, 22, 22, 22, 22, 22},
     {kNode, "Enter waypoints (eg. x,y,z|x,y,z etc. decimal accepted)", kX, kY, kZ, kSpeed, kEngine}, 0},
    {"Move a Node: %0 in direction: pitch:%1, yaw:%2, roll: %3 speed: %4, in %5", {22, 22, 22, 22, 22, 22},
     {kNode, "Enter X/Pitch Angle in degrees (decimal accepted)", "Enter Y/Yaw Angle in degrees (decimal accepted)",
      "Enter Z/Roll Angle in degrees (decimal accepted)", kSpeed, kEngine}, 0},
    {"Move a Node: %0 in the direction of: x:%1, y:%2, z:%3, speed: %4, in %5", {22, 22, 22, 22, 22, 22},
     {kNode, kX, kY, kZ, kSpeed, kEngine}, 0},
    {"Set Node: %0's Movement speed to %1", {22, 22}, {kNode, kSpeed}, 0},
    {"Pause Node: %0's Movement", {22}, {kNode}, 0},
    {"Resume Node: %0's Movement", {22}, {kNode}, 0},
    {"Stop Node: %0's Movement", {22}, {kNode}, 0},
    {"Move FPS Camera Node: %0, within %1, from: %2, %3, to: %4, %5, speeds: %6, %7, %8, vertical (%9), autotarget (%A)",
     std::vector<uint16_t>(11, 22), Join({{kCameraNode, kEngine}, kMouse, {kAutoTarget}}), 0},
    {"Set Mouse X Position: %0", {22}, {"Enter X Coordinate (screen coordinate)"}, 0},
    {"Set Mouse Y Position: %0", {22}, {"Enter Y Coordinate (screen coordinate)"}, 0},
    {"Handle a Node's Collision: %0, within %1 at: x:%2, y:%3, z:%4", {22, 22, 22, 22, 22},
     {kNode, kEngine, "Enter Vorlanx Node's Collision X Coordinate (decimal accepted)",
      "Enter Vorlanx Node's Collision Y Coordinate (decimal accepted)",
      "Enter Vorlanx Node's Collision Z Coordinate (decimal accepted)"}, 0},
    {"Move FPS Camera Node with gravity: %0, within %1, from: %2, %3, to: %4, %5, speeds: %6, %7, %8, vertical (%9), "
     "jumping (%A, speed: %B) with gravity: %C, %D, %E, autotarget (%F)",
     std::vector<uint16_t>(16, 22),
     Join({{kCameraNode, kEngine}, kMouse,
           {"Enter Jumping movement (1 = On, 0 = Off)", "Enter Jumping speed (decimal accepted)",
            "Enter Gravity X Velocity (decimal accepted)", "Enter Gravity Y Velocity (decimal accepted)",
            "Enter Gravity Z Velocity (decimal accepted)", kAutoTarget}}),
     0},
};

constexpr uint16_t I = 0, F = 2;
// The point expressions take six numbers and the FPS camera ones take ten.
const std::vector<uint16_t> kSixNumbers(6, 1), kTenNumbers(10, 1);
const std::vector<Row> kExpressions = {
    {"NodesMovementSpeed(", {1}, {kNode}, F},
    {"NodesMovementPathProgress(", {1}, {kNode}, F},
    {"DistanceBetween(", kSixNumbers, kPoints, F},
    {"XPosFPSCamera(", kTenNumbers, kFps, F},
    {"YPosFPSCamera(", kTenNumbers, kFps, F},
    {"ZPosFPSCamera(", kTenNumbers, kFps, F},
    {"XTargetFPSCamera(", kTenNumbers, kFps, F},
    {"YTargetFPSCamera(", kTenNumbers, kFps, F},
    {"ZTargetFPSCamera(", kTenNumbers, kFps, F},
    {"MouseXPos(", {}, {}, I},
    {"MouseYPos(", {}, {}, I},
    {"LastMouseXMovement(", {}, {}, I},
    {"LastMouseYMovement(", {}, {}, I},
    {"XFallingVelocityFPS(", {1, 1}, {"Camera's FV", "Engine's FV"}, F},
    {"YFallingVelocityFPS(", {1, 1}, {"Camera's FV", "Engine's FV"}, F},
    {"ZFallingVelocityFPS(", {1, 1}, {"Camera's FV", "Engine's FV"}, F},
    {"YAngleBetween(", kSixNumbers, kPoints, F},
    {"ZAngleBetween(", kSixNumbers, kPoints, F},
    {"XAngleBetween(", kSixNumbers, kPoints, F},
};

TEST(MovementRegistry, EveryEntryInHostOrder) {
  PluginLibrary lib("VorlanxMO");
  // 4 conditions, 13 actions and 19 expressions.
  EXPECT_EQ(kConditions.size() + kActions.size() + kExpressions.size(), 36u);
  CheckEntryTable(lib, AceKind::Condition, kConditions);
  CheckEntryTable(lib, AceKind::Action, kActions);
  CheckEntryTable(lib, AceKind::Expression, kExpressions);
}

// ---------------------------------------------------------------- lifecycle

TEST_F(MovementTest, CreationSetsTheListTheCacheKeyAndTheCursorAndSendsNothing) {
  EXPECT_EQ(rd->x, 40);
  EXPECT_EQ(rd->y, 60);
  EXPECT_NE(M().ParamReader, nullptr);
  ASSERT_NE(M().Movements, nullptr);
  // The old-X key starts anywhere in 0..32767, while the other three parts start at 0.
  EXPECT_GE(M().CachedOldX, 0);
  EXPECT_LE(M().CachedOldX, 32767);
  EXPECT_EQ(M().CachedOldY, 0);
  EXPECT_EQ(M().CachedNewX, 0);
  EXPECT_EQ(M().CachedNewY, 0);
  const float zeros[6] = {};
  // The six floats from CachedPosition on, position and then target, all start at zero.
  EXPECT_EQ(std::memcmp(&M().CachedPosition, zeros, sizeof zeros), 0);
  // -1 is the recording that the cursor expressions subtract before the first frame.
  EXPECT_EQ(M().RecordedCursorX, -1);
  EXPECT_EQ(M().RecordedCursorY, -1);
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_TRUE(User32().calls.empty());
}

TEST_F(MovementTest, HandleAnswersZeroAndDestructionFreesEveryMovementSilently) {
  MoveTo(a, {0, 0, 1000}, 10);
  MoveWaypoints(b, "1,2,3|4,5,6", {7, 8, 9}, 10);
  MoveVector(c, {1, 0, 0}, 10);
  // Handle answers 0 even while three movements exist.
  EXPECT_EQ(frame.Handle(lib, rd), 0);
  const void* list = M().Movements;
  engine.messages.clear();

  auto destroy = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
  EXPECT_EQ(destroy(rd, 0), 0);
  destroyed = true;
  EXPECT_TRUE(engine.messages.empty()) << "the nodes stay where they are";
  EXPECT_EQ(M().Movements, nullptr);
  EXPECT_EQ(M().ParamReader, nullptr);
  // The freed list is checked only where the heap can be inspected.
  if (HeapProbeAvailable()) {
    EXPECT_FALSE(HeapHolds(list));
  }
  frame.RemoveObject(rd);
}

// ---------------------------------------------------------------- starting movements

TEST_F(MovementTest, StartAsksTheEngineWhereTheNodeIsWithZeroedBlocks) {
  engineNodes.positions[a] = {1, 2, 3};
  MoveTo(a, {4, 5, 6}, 50);
  // Starting reads the node's position once; everything else happens in the frame step.
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_GET_POSITION_XYZ});
  EngineMessageBlock expected{};
  std::memset(&expected, 0, sizeof expected);
  expected.addressee = vx::Word(engine.rd());
  expected.subject = vx::Word(a);
  // The request holds only the two records, and the reply block is zeroed before the engine writes
  // into it.
  EXPECT_EQ(std::memcmp(&engine.messages[0].request, &expected, sizeof expected), 0);
  EXPECT_TRUE(engine.messages[0].hadReply);
  EngineMessageBlock zero{};
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&engine.messages[0].replyOnEntry, &zero, sizeof zero), 0);
  EXPECT_EQ(Has(a), 1);
  // The speed is kept as given and progress starts at 0.
  EXPECT_EQ(Speed(a), 50.0f);
  EXPECT_EQ(Progress(a), 0.0f);
  EXPECT_EQ(Has(b), 0);
}

TEST_F(MovementTest, MissingObjectsOrNoPositionStartNothingAndKeepTheEarlierMovement) {
  // An object with another four-character code, used where the engine's fixed value is expected.
  RunDataHeader* otherKind = frame.AddObject(0x300, vx::FourCC('V', 'X', 'M', 'E'), 30, 2);
  MoveVector(a, {1, 0, 0}, 100);
  engine.messages.clear();
  struct Case {
    const char* what;
    int32_t node, engineFv;
  } cases[] = {
      {"no such node", 0x7FFF0000, engine.fixedValue()},
      {"no such engine", FV(a), 0x7FFF0000},
      {"the engine is of another kind", FV(a), FV(otherKind)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case fails before any message, so the earlier movement is untouched.
    frame.Action(lib, rd, A_MOVE_TO, {Int(k.node), Float(1), Float(2), Float(3), Float(4), Int(k.engineFv)});
    EXPECT_TRUE(engine.messages.empty());
  }
  engineNodes.silent.insert(a);
  // With no position answered, the new path is dropped after its query, and a's direction movement
  // at speed 100 goes on.
  MoveTo(a, {5, 5, 5}, 100);
  EXPECT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_GET_POSITION_XYZ});
  engineNodes.silent.clear();
  EXPECT_EQ(Progress(a), 0.0f);
  EXPECT_EQ(Speed(a), 100.0f);
  Frame1();
  EXPECT_EQ(engineNodes.positions[a], (Vec{12.5f, 0, 0})) << "the direction movement goes on";
}

TEST_F(MovementTest, AStartReplacesTheNodesMovementWithoutRaising) {
  MoveVector(a, {1, 0, 0}, 100);
  MoveTo(b, {0, 0, 100}, 100);
  // Replacing leaves no completion to raise. From (0, 0, 0) the new 50-unit path moves 12.5, so
  // progress is 12.5 / 50 = 0.25.
  MoveTo(a, {0, 50, 0}, 100);
  Frame1();
  EXPECT_TRUE(frame.raised.empty());
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 12.5f, 0})) << "only the new path moves the node";
  EXPECT_EQ(engineNodes.SetsOf(a).size(), 1u);
  EXPECT_EQ(Progress(a), 0.25f);
  // The replacing movement went to the end of the list: b is stepped before a.
  ASSERT_EQ(engineNodes.sets.size(), 2u);
  EXPECT_EQ(engineNodes.sets[0].first, b);
  MoveVector(a, {0, 0, -1}, 100);
  Frame1();
  EXPECT_TRUE(frame.raised.empty());
  // The next replacement starts from (0, 12.5, 0) and moves 12.5 along -Z.
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 12.5f, -12.5f}));
}

// ---------------------------------------------------------------- the frame step of a path

TEST_F(MovementTest, SpeedHundredCoversTwentyFiveUnitsInTwoFramesAndRaisesOnce) {
  engineNodes.positions[a] = {0, 0, 0};
  // Speed 100 covers 100 / 8 = 12.5 units a frame, so 25 units take exactly two frames.
  MoveTo(a, {0, 0, 25}, 100);
  int raisedWhileComplete = 0;
  float progressInside = -1;
  // The handler reads the condition and progress during the raise, when Complete(a) must be true
  // and progress 1.
  frame.OnRaise(rd, C_PATH_COMPLETE, [&] {
    raisedWhileComplete += Complete(a);
    progressInside = Progress(a);
    return 0;
  });

  Frame1();
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 0, 12.5f}));
  EXPECT_EQ(Progress(a), 0.5f);
  EXPECT_TRUE(frame.raised.empty());
  EXPECT_EQ(Complete(a), 0) << "outside its raise the condition is false";

  Frame1();
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 0, 25}));
  ASSERT_EQ(frame.raised.size(), 1u);
  EXPECT_EQ(frame.raised[0].object, rd);
  EXPECT_EQ(frame.raised[0].number, C_PATH_COMPLETE);
  EXPECT_EQ(raisedWhileComplete, 1);
  EXPECT_EQ(progressInside, 1.0f);
  EXPECT_EQ(Has(a), 0) << "the completed movement is gone when the frame ends";
  EXPECT_EQ(Progress(a), 0.0f);
  EXPECT_EQ(Complete(a), 0);

  engine.messages.clear();
  // With the completed movement gone, a third frame sends nothing and raises nothing more.
  Frame1();
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(frame.raised.size(), 1u);
}

TEST_F(MovementTest, TheStepSendsTheNewPositionWithoutAReplyBlock) {
  engineNodes.positions[a] = {1, 1, 1};
  MoveTo(a, {1, 1, 101}, 100);
  engine.messages.clear();
  Frame1();
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_SET_POSITION_XYZ}) << "a path step asks nothing";
  const auto& m = engine.messages[0];
  EXPECT_FALSE(m.hadReply);
  EngineMessageBlock expected{};
  std::memset(&expected, 0, sizeof expected);
  expected.x = 1;
  expected.y = 1;
  // From z 1 the step moves 12.5, to 13.5; only x, y, z and the two records are set.
  expected.z = 13.5f;
  expected.addressee = vx::Word(engine.rd());
  expected.subject = vx::Word(a);
  EXPECT_EQ(std::memcmp(&m.request, &expected, sizeof expected), 0);
}

TEST_F(MovementTest, WaypointsLeadTheNodeSegmentBySegment) {
  // Start (0,0,0), waypoint (0,10,0), target (0,10,10): 20 units; speed 80 covers 10 per frame.
  MoveWaypoints(a, "0,10,0", {0, 10, 10}, 80);
  // Speed 80 covers 80 / 8 = 10 a frame, exactly the first segment; the second frame ends on the
  // target and raises.
  Frame1();
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 10, 0}));
  EXPECT_EQ(Progress(a), 0.5f);
  Frame1();
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 10, 10}));
  EXPECT_EQ(frame.raised.size(), 1u);

  // 1,2,3,4|5,6 holds one waypoint, (1, 2, 3); a null text holds none.
  engineNodes.positions[b] = {1, 2, 0};
  // 100 * 3 / 12.5 = 24, and 24 / 8 = 3 units a frame, so b reaches its waypoint (1, 2, 3) in one
  // frame; the fourth number and the short group are dropped.
  MoveWaypoints(b, "1,2,3,4|5,6", {1, 2, 9}, 100.0f * 3 / 12.5f);  // 3 units a frame
  Frame1();
  EXPECT_EQ(engineNodes.positions[b], (Vec{1, 2, 3}));
  MoveWaypoints(c, nullptr, {0, 0, 50}, 100);
  Frame1();
  // A null text gives a straight path: 12.5 towards z 50.
  EXPECT_EQ(engineNodes.positions[c], (Vec{0, 0, 12.5f}));
}

TEST_F(MovementTest, AFirstPointAtTheStartMovesAlongTheSecondSegmentAtOnce) {
  engineNodes.positions[a] = {5, 5, 5};
  MoveWaypoints(a, "5,5,5", {5, 5, 30}, 100);
  Frame1();
  // The first segment has no length, so the whole 12.5 goes along the second, and progress is 12.5
  // of 25.
  EXPECT_EQ(engineNodes.positions[a], (Vec{5, 5, 17.5f}));
  EXPECT_EQ(Progress(a), 0.5f);
}

TEST_F(MovementTest, ZeroLengthSegmentsNeverSendNaN) {
  // Every point at the start: a speed above zero completes in the first frame, at the start.
  engineNodes.positions[a] = {3, 4, 5};
  MoveWaypoints(a, "3,4,5|3,4,5", {3, 4, 5}, 100);
  // Zero speed on a path whose first segment has no length stands still at the start.
  engineNodes.positions[b] = {1, 1, 1};
  MoveWaypoints(b, "1,1,1", {1, 1, 11}, 0);
  // Zero speed on a path of no length: progress 0 / 0, the node stays at its point.
  engineNodes.positions[c] = {2, 2, 2};
  MoveTo(c, {2, 2, 2}, 0);
  // Over two frames, a completes in the first, while b and c send their point in each frame.
  Frame1();
  Frame1();
  // a sends its position once and raises once, both in its first frame.
  EXPECT_EQ(engineNodes.SetsOf(a), (std::vector<Vec>{{3, 4, 5}}));
  ASSERT_EQ(frame.raised.size(), 1u);
  EXPECT_EQ(engineNodes.SetsOf(b), (std::vector<Vec>{{1, 1, 1}, {1, 1, 1}}));
  // b covers 0 of its 10 units, so progress is 0.
  EXPECT_EQ(Progress(b), 0.0f);
  EXPECT_EQ(engineNodes.SetsOf(c), (std::vector<Vec>{{2, 2, 2}, {2, 2, 2}}));
  EXPECT_TRUE(std::isnan(Progress(c))) << "a zero-length path at zero speed never completes";
}

TEST_F(MovementTest, PauseKeepsProgressAndSendsNothingUntilResumed) {
  MoveTo(a, {0, 0, 50}, 100);
  // One frame covers 12.5 of 50, so progress is 0.25.
  Frame1();
  frame.Action(lib, rd, A_PAUSE, {Int(FV(a))});
  EXPECT_EQ(frame.Condition(lib, rd, C_PAUSED, {Int(FV(a))}), 1);
  engine.messages.clear();
  Frame1();
  Frame1();
  // Paused frames send nothing and leave progress at 0.25.
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(Progress(a), 0.25f);
  frame.Action(lib, rd, A_RESUME, {Int(FV(a))});
  EXPECT_EQ(frame.Condition(lib, rd, C_PAUSED, {Int(FV(a))}), 0);
  Frame1();
  // Once resumed, the next frame goes on to z 25, progress 0.5.
  EXPECT_EQ(Progress(a), 0.5f);
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 0, 25}));
  // Without a movement: nothing happens, the condition is false.
  frame.Action(lib, rd, A_PAUSE, {Int(FV(b))});
  EXPECT_EQ(frame.Condition(lib, rd, C_PAUSED, {Int(FV(b))}), 0);
  EXPECT_EQ(Has(b), 0);
}

TEST_F(MovementTest, SpeedSetterClampsNegativesToZeroAndKeepsNaN) {
  MoveTo(a, {0, 0, 100}, 100);
  Frame1();
  frame.Action(lib, rd, A_SPEED, {Int(FV(a)), Float(-5)});
  EXPECT_EQ(Speed(a), 0.0f);
  // The negative speed becomes +0.0, not -0.0.
  EXPECT_FALSE(std::signbit(Speed(a)));
  Frame1();
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 0, 12.5f})) << "a path at speed 0 stands still";
  EXPECT_EQ(Has(a), 1);
  // NaN is stored as given, and 250 then replaces it.
  frame.Action(lib, rd, A_SPEED, {Int(FV(a)), Float(kNaN)});
  EXPECT_TRUE(std::isnan(Speed(a)));
  frame.Action(lib, rd, A_SPEED, {Int(FV(a)), Float(250)});
  EXPECT_EQ(Speed(a), 250.0f);
  frame.Action(lib, rd, A_SPEED, {Int(FV(b)), Float(5)});
  EXPECT_EQ(Speed(b), 0.0f) << "no movement: nothing stored";
}

TEST_F(MovementTest, NegativeStartSpeedsRunBackwardsAndNeverComplete) {
  engineNodes.positions[a] = {0, 0, 0};
  MoveTo(a, {0, 0, 25}, -100);
  MoveVector(b, {0, 1, 0}, -100);
  EXPECT_EQ(Speed(a), -100.0f);
  // Four frames at -12.5 each take a from z 0 to -50, so progress is -50 / 25 = -2. The path never
  // reaches 1 and so never raises.
  for (int i = 0; i < 4; ++i) Frame1();
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 0, -50})) << "beyond the start, along the first segment";
  EXPECT_EQ(Progress(a), -2.0f);
  EXPECT_EQ(engineNodes.positions[b], (Vec{0, -50, 0}));
  EXPECT_TRUE(frame.raised.empty());
}

TEST_F(MovementTest, StopRemovesWithoutRaising) {
  MoveTo(a, {0, 0, 10}, 1000);
  frame.Action(lib, rd, A_STOP, {Int(FV(a))});
  EXPECT_EQ(Has(a), 0);
  engine.messages.clear();
  Frame1();
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_TRUE(frame.raised.empty());
  // Stopping again, or stopping an unknown node, does nothing.
  frame.Action(lib, rd, A_STOP, {Int(FV(a))});
  frame.Action(lib, rd, A_STOP, {Int(0x7FFF0000)});
}

// ---------------------------------------------------------------- re-entrancy of the raise

TEST_F(MovementTest, SeveralCompletionsInOneFrameRaiseSeparatelyInListOrder) {
  MoveTo(a, {0, 0, 10}, 100);
  MoveVector(b, {1, 0, 0}, 100);
  MoveTo(c, {0, 5, 0}, 100);
  std::vector<std::pair<int, int>> seen;  // (Complete(a), Complete(c)) at each raise
  frame.OnRaise(rd, C_PATH_COMPLETE, [&] {
    seen.emplace_back(Complete(a), Complete(c));
    return 0;
  });
  // a (10 units) and c (5) both finish within 12.5, and each raise sees only its own movement
  // complete. a is raised first, as it stands first in the list, and b is stepped in between.
  Frame1();
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}));
  EXPECT_EQ(engineNodes.positions[b], (Vec{12.5f, 0, 0})) << "the record between them is stepped";
  EXPECT_EQ(Has(a) + Has(c), 0);
  EXPECT_EQ(Has(b), 1);
}

TEST_F(MovementTest, ANewPathForTheSameNodeStartedInTheRaiseStays) {
  MoveTo(a, {0, 0, 10}, 100);
  MoveVector(b, {1, 0, 0}, 100);
  int raises = 0;
  frame.OnRaise(rd, C_PATH_COMPLETE, [&] {
    if (++raises == 1) {
      // Stopped and started again: the new record lands where the completed one was.
      frame.Action(lib, rd, A_STOP, {Int(FV(a))});
      // The new path starts from z 10, where a has just arrived.
      MoveTo(a, {0, 0, 110}, 100);
    }
    return 0;
  });
  Frame1();
  EXPECT_EQ(raises, 1);
  EXPECT_EQ(Has(a), 1) << "the movement started inside the raise is not taken for the completed one";
  EXPECT_EQ(Progress(a), 0.125f) << "appended during the raise, it is stepped in the same frame";
  EXPECT_EQ(engineNodes.SetsOf(b).size(), 1u) << "no record is skipped or stepped twice";
  // 10 + 12.5 = 22.5, and progress is 12.5 / 100 = 0.125.
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 0, 22.5f}));
}

TEST_F(MovementTest, StoppingTheCompletedMovementInsideTheRaiseLeavesNothingToRemove) {
  MoveTo(a, {0, 0, 10}, 100);
  MoveVector(b, {1, 0, 0}, 100);
  MoveVector(c, {0, 1, 0}, 100);
  frame.OnRaise(rd, C_PATH_COMPLETE, [&] {
    frame.Action(lib, rd, A_STOP, {Int(FV(a))});
    frame.Action(lib, rd, A_STOP, {Int(FV(b))});  // the record that followed
    return 0;
  });
  Frame1();
  EXPECT_EQ(Has(a) + Has(b), 0);
  EXPECT_EQ(Has(c), 1);
  // b stood after a and was removed before its turn, so it is never stepped; c, after it, still
  // is.
  EXPECT_TRUE(engineNodes.SetsOf(b).empty());
  EXPECT_EQ(engineNodes.positions[c], (Vec{0, 12.5f, 0}));
}

TEST_F(MovementTest, TheListMayGrowDuringTheRaiseAndNewRecordsAreSteppedInTheSameFrame) {
  std::vector<RunDataHeader*> more;
  for (int i = 0; i < 40; ++i) {
    more.push_back(frame.AddObject(0x200, vx::FourCC('V', 'X', 'P', 'R'), 24 + i, 40));
    engineNodes.positions[more.back()] = {0, 0, 0};
  }
  MoveTo(a, {0, 0, 10}, 100);
  MoveVector(b, {1, 0, 0}, 100);
  frame.OnRaise(rd, C_PATH_COMPLETE, [&] {
    // Forty records are appended during one raise, and each is stepped in the same frame, 12.5
    // along +Z.
    for (RunDataHeader* n : more) MoveVector(n, {0, 0, 1}, 100);
    return 0;
  });
  Frame1();
  for (RunDataHeader* n : more) EXPECT_EQ(engineNodes.positions[n], (Vec{0, 0, 12.5f}));
  // b is stepped once even though the list grows around it.
  EXPECT_EQ(engineNodes.SetsOf(b).size(), 1u);
}

TEST_F(MovementTest, ObjectsThatVanishDuringTheRaiseAreSkipped) {
  MoveTo(a, {0, 0, 10}, 100);
  MoveVector(b, {1, 0, 0}, 100);
  frame.OnRaise(rd, C_PATH_COMPLETE, [&] {
    // b leaves the frame during the raise, so its movement is skipped, and the next frame sends
    // nothing either.
    frame.RemoveObject(b);
    engineNodes.positions.erase(b);
    return 0;
  });
  Frame1();
  EXPECT_TRUE(engineNodes.SetsOf(b).empty());
  engine.messages.clear();
  Frame1();
  EXPECT_TRUE(engine.messages.empty());
  b = nullptr;
}

// ---------------------------------------------------------------- objects that leave or change

TEST_F(MovementTest, MovementsOfObjectsOutOfTheFrameAreSkippedAndResumeWhenBack) {
  MoveTo(a, {0, 0, 100}, 100);
  MoveVector(b, {1, 0, 0}, 100);
  const int slot = frame.SlotOf(a);
  // a leaves the object list while its movement stays.
  frame.DetachFromList(a);
  Frame1();
  Frame1();
  EXPECT_TRUE(engineNodes.SetsOf(a).empty());
  EXPECT_EQ(engineNodes.positions[b], (Vec{25, 0, 0}));
  // Putting a back into its slot and counting it again lets the movement resume from the kept
  // progress.
  frame.header()->ObjectList[slot].object = a;
  ++frame.header()->objectCount;
  EXPECT_EQ(Progress(a), 0.0f) << "kept unchanged while away";
  Frame1();
  EXPECT_EQ(Progress(a), 0.125f);

  const int engineSlot = frame.SlotOf(engine.rd());
  // With the engine out of the list no movement is stepped and no message is sent.
  frame.DetachFromList(engine.rd());
  engine.messages.clear();
  Frame1();
  EXPECT_TRUE(engine.messages.empty());
  frame.header()->ObjectList[engineSlot].object = engine.rd();
  ++frame.header()->objectCount;
  Frame1();
  // a's second stepped frame brings progress to 0.25.
  EXPECT_EQ(Progress(a), 0.25f);
}

TEST_F(MovementTest, ARecordReusedForAnotherObjectNoLongerCarriesTheMovement) {
  MoveTo(a, {0, 0, 100}, 100);
  MoveVector(b, {1, 0, 0}, 100);
  const int32_t oldFixedValue = FV(a);
  a->creationId = 99;  // the host gave a's record to a new object
  engine.messages.clear();
  Frame1();
  EXPECT_TRUE(engineNodes.SetsOf(a).empty()) << "the movement never drives the new object";
  EXPECT_EQ(Has(a), 0) << "the new object has no movement";
  // The new object's fixed value has no movement to change, and the old fixed value no longer
  // reaches a's movement.
  frame.Action(lib, rd, A_SPEED, {Int(FV(a)), Float(1)});
  frame.Action(lib, rd, A_STOP, {Int(oldFixedValue)});

  // The new object can be given a movement of its own.
  MoveTo(a, {0, 20, 0}, 100);
  Frame1();
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 12.5f, 0}));
  // From (0, 0, 0), 12.5 of 20 units gives 0.625.
  EXPECT_EQ(Progress(a), 0.625f);

  // The engine's record reused by an object of another kind: every movement is skipped.
  engine.ReuseRecordAs(vx::FourCC('V', 'X', 'L', 'I'));
  engine.messages.clear();
  Frame1();
  EXPECT_TRUE(engine.messages.empty());
}

// ---------------------------------------------------------------- direction movements

TEST_F(MovementTest, VectorDirectionsStepByTheUnnormalisedVector) {
  engineNodes.positions[a] = {1, 1, 1};
  MoveVector(a, {0, 2, 0}, 100);
  MoveVector(b, {0, 0, 0}, 100);
  engineNodes.positions[b] = {7, 8, 9};
  engine.messages.clear();
  Frame1();
  // The vector is not normalised: (0, 2, 0) * 12.5 adds 25 to y, taking it from 1 to 26.
  EXPECT_EQ(engineNodes.positions[a], (Vec{1, 26, 1}));
  EXPECT_EQ(engineNodes.SetsOf(b), (std::vector<Vec>{{7, 8, 9}})) << "a zero vector resends the node's position";
  // Every frame, each direction movement reads its node's position and then writes it.
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_GET_POSITION_XYZ, vx::MSG_SET_POSITION_XYZ,
                                                  vx::MSG_GET_POSITION_XYZ, vx::MSG_SET_POSITION_XYZ}));
  // Direction movements keep progress at 0.
  EXPECT_EQ(Progress(a), 0.0f);
  // Without an answer the node is not moved in that frame; the movement stays.
  engineNodes.silent.insert(a);
  engine.messages.clear();
  Frame1();
  // The silent node a gets no write, while b still gets its one.
  EXPECT_EQ(engine.Of(vx::MSG_SET_POSITION_XYZ).size(), 1u);
  EXPECT_EQ(Has(a), 1);
}

TEST_F(MovementTest, AngleDirectionsTurnTheUpVector) {
  struct Case {
    Vec angles;
    Vec along;
  } cases[] = {
      {{0, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, 0, 1}},
      {{0, 0, 90}, {-1, 0, 0}},
      {{90, 90, 0}, {-1, 0, 0}},
  };
  // The cases turn the up vector (0, 1, 0): pitch 90 points it along +Z, roll 90 along -X, and
  // pitch 90 with yaw 90 also along -X.
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.angles));
    engineNodes.positions[a] = {0, 0, 0};
    MoveAngles(a, k.angles, 800);  // 100 units a frame
    Frame1();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(engineNodes.positions[a][i], 100 * k.along[i], 1e-4);
  }
}

// ---------------------------------------------------------------- bad input and the collision hand-over

TEST_F(MovementTest, NonFiniteInputsMoveSomewhereAndNeverCrash) {
  MoveTo(a, {kInf, 0, 0}, 100);
  MoveTo(b, {0, 0, 10}, kNaN);
  MoveVector(c, {kNaN, kInf, -kInf}, 100);
  Frame1();
  Frame1();
  // None of the three is removed and none raises, whatever the engine is sent.
  EXPECT_EQ(Has(a) + Has(b) + Has(c), 3);
  EXPECT_EQ(engineNodes.positions[b], (Vec{0, 0, 10})) << "a NaN distance stands on the last point";
  EXPECT_TRUE(frame.raised.empty());
  engineNodes.positions[a] = {0, 0, 0};
  // An infinite speed covers the 1-unit path in one frame and raises.
  MoveTo(a, {0, 0, 1}, kInf);
  Frame1();
  EXPECT_EQ(engineNodes.positions[a], (Vec{0, 0, 1}));
  EXPECT_EQ(frame.raised.size(), 1u);
  const std::string huge(200000, '|');
  // 200000 separators on each side of one number group, and the start still keeps a movement for
  // a.
  MoveWaypoints(a, (huge + "1,2,3" + std::string(200000, ',')).c_str(), {0, 0, 0}, 1);
  EXPECT_EQ(Has(a), 1);
}

TEST_F(MovementTest, CollisionHandOverSendsThePointAndTouchesNoMovement) {
  MoveTo(a, {0, 0, 100}, 100);
  engine.messages.clear();
  frame.Action(lib, rd, A_COLLISION, {Int(FV(a)), Int(engine.fixedValue()), Float(1.5f), Float(-2), Float(3)});
  // The collision point goes to the engine in one message with no reply block.
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_HANDLE_COLLISION});
  const auto& m = engine.messages[0];
  EXPECT_FALSE(m.hadReply);
  EngineMessageBlock expected{};
  std::memset(&expected, 0, sizeof expected);
  expected.x = 1.5f;
  expected.y = -2;
  expected.z = 3;
  expected.addressee = vx::Word(engine.rd());
  expected.subject = vx::Word(a);
  EXPECT_EQ(std::memcmp(&m.request, &expected, sizeof expected), 0);
  EXPECT_EQ(Has(a), 1);
  // a's path keeps its progress of 0.
  EXPECT_EQ(Progress(a), 0.0f);

  engine.messages.clear();
  frame.Action(lib, rd, A_COLLISION, {Int(0x7FFF0000), Int(engine.fixedValue()), Float(1), Float(2), Float(3)});
  frame.Action(lib, rd, A_COLLISION, {Int(FV(a)), Int(FV(b)), Float(1), Float(2), Float(3)});
  // An unknown node, or b's fixed value in the engine's place, sends nothing.
  EXPECT_TRUE(engine.messages.empty());
}

}  // namespace
