// Test support for the movement plug-in: its entry numbers, an engine that knows where nodes are
// and moves them when told, and a fixture with one movement object, one engine and a few nodes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/messages.h"
#include "plugins/movement/movement_records.h"
#include "testkit/engine.h"
#include "testkit/host.h"
#include "testkit/user32_standin.h"

namespace vxt {

namespace movement {
enum Condition { C_HAS_MOVEMENT, C_PAUSED, C_PATH_COMPLETE, C_FALLING };
enum Action {
  A_MOVE_TO, A_MOVE_WAYPOINTS, A_MOVE_ANGLES, A_MOVE_VECTOR, A_SPEED, A_PAUSE, A_RESUME, A_STOP, A_FPS,
  A_MOUSE_X, A_MOUSE_Y, A_COLLISION, A_FPS_GRAVITY
};
enum Expression {
  E_SPEED, E_PROGRESS, E_DISTANCE, E_FPS_XPOS, E_FPS_YPOS, E_FPS_ZPOS, E_FPS_XTARGET, E_FPS_YTARGET,
  E_FPS_ZTARGET, E_MOUSE_X, E_MOUSE_Y, E_LAST_MOUSE_X, E_LAST_MOUSE_Y, E_FALL_X, E_FALL_Y, E_FALL_Z,
  E_YANGLE, E_ZANGLE, E_XANGLE
};
}  // namespace movement

using Vec = std::array<float, 3>;

// Answers `MSG_GET_POSITION_XYZ` from `positions` (a node it does not know, or one in `silent`,
// gets the zeroed reply: no position) and applies every `MSG_SET_POSITION_XYZ` to them.
class NodePositions {
 public:
  explicit NodePositions(StandInEngine& engine);
  std::map<const void*, Vec> positions;
  std::set<const void*> silent;
  // Every position set, in order, with the node it was set for.
  std::vector<std::pair<const void*, Vec>> sets;
  // The positions set for one node, in order.
  std::vector<Vec> SetsOf(const void* node) const;
};

// A movement object in a frame with one engine and three nodes the engine knows, at (0, 0, 0).
class MovementTest : public ::testing::Test {
 protected:
  MovementTest();
  void SetUp() override;
  void TearDown() override;

  vx::movement::MovementRunData& M() const { return *reinterpret_cast<vx::movement::MovementRunData*>(rd); }
  static int32_t FV(const RunDataHeader* object);

  // The actions and queries of the plug-in, with fixed values of the fixture's objects.
  void MoveTo(const RunDataHeader* node, Vec target, float speed);
  void MoveWaypoints(const RunDataHeader* node, const char* waypoints, Vec target, float speed);
  void MoveVector(const RunDataHeader* node, Vec vector, float speed);
  void MoveAngles(const RunDataHeader* node, Vec angles, float speed);
  int32_t Has(const RunDataHeader* node);
  int32_t Complete(const RunDataHeader* node);
  float Progress(const RunDataHeader* node);
  float Speed(const RunDataHeader* node);
  void Frame1() { frame.Handle(lib, rd); }

  PluginLibrary lib{"VorlanxMO"};
  Frame frame;
  StandInEngine engine{frame, vx::FourCC('V', 'X', 'E', 'N'), 3, 5};
  NodePositions engineNodes{engine};
  RunDataHeader* a = nullptr;
  RunDataHeader* b = nullptr;
  RunDataHeader* c = nullptr;
  vx::movement::MovementEditData edit{};
  RunDataHeader* rd = nullptr;
  bool destroyed = false;  // set by a test that destroys the object itself
};

}  // namespace vxt
