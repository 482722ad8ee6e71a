// Test support for the camera plug-in: its host numbering and a fixture with one camera in a frame
// with one engine and the stand-in runtime library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/messages.h"
#include "plugins/camera/camera_records.h"
#include "testkit/engine.h"
#include "testkit/host.h"

namespace vxt {

// The camera's host numbering.
namespace camera {
enum Condition {
  C_IN_STACK, C_HAS_PARENT, C_XPOS, C_YPOS, C_ZPOS, C_VISIBLE, C_DEBUG, C_BINDS, C_USES_COLLISIONS, C_COLLIDED,
  C_TRULY_VISIBLE, C_COLLIDED_WITH
};
enum Action {
  A_STACK_ADD, A_STACK_INSERT, A_STACK_REMOVE_AT, A_STACK_REMOVE_ALL, A_SET_PARENT, A_SET_X, A_SET_Y, A_SET_Z,
  A_ANGLE_X, A_ANGLE_Y, A_ANGLE_Z, A_SCALE_X, A_SCALE_Y, A_SCALE_Z, A_SHOW, A_HIDE, A_VISIBILITY, A_CULL_BOX,
  A_CULL_FBOX, A_CULL_FSPHERE, A_CULL_OFF, A_CULL, A_DEBUG_OFF, A_DEBUG_ON, A_DEBUG, A_TARGET_X, A_TARGET_Y,
  A_TARGET_Z, A_UP_X, A_UP_Y, A_UP_Z, A_FOV, A_ASPECT, A_NEAR, A_FAR, A_BIND_OFF, A_BIND_ON, A_BIND,
  A_COLLISIONS_ON, A_COLLISIONS_OFF, A_COLLISIONS, A_RADIUS_X, A_RADIUS_Y, A_RADIUS_Z, A_TRANSLATION_X,
  A_TRANSLATION_Y, A_TRANSLATION_Z, A_WIDTH, A_HEIGHT, A_POSITION, A_ROTATION, A_SCALE, A_TARGET,
  A_CONSTANT_PICK_OFF, A_CONSTANT_PICK_ON, A_PICK_ONCE, A_RAY_PICK, A_RAY_PICK_FACEDATA
};
enum Expression {
  E_STACK_INDICES, E_PARENT, E_XPOS, E_YPOS, E_ZPOS, E_XROT, E_YROT, E_ZROT, E_XSCALE, E_YSCALE, E_ZSCALE,
  E_AUTOCULL, E_XTARGET, E_YTARGET, E_ZTARGET, E_XUP, E_YUP, E_ZUP, E_FOV, E_ASPECT, E_NEAR, E_FAR,
  E_COLLISION_XRADIUS, E_COLLISION_YRADIUS, E_COLLISION_ZRADIUS, E_COLLISION_XTRANSLATION,
  E_COLLISION_YTRANSLATION, E_COLLISION_ZTRANSLATION, E_XINTERSECTION, E_YINTERSECTION, E_ZINTERSECTION,
  E_ABS_XPOS, E_ABS_YPOS, E_ABS_ZPOS, E_ABS_XROT, E_ABS_YROT, E_ABS_ZROT, E_ABS_XSCALE, E_ABS_YSCALE,
  E_ABS_ZSCALE, E_VIEW, E_PROJECTION, E_VIEW_TEXT, E_PROJECTION_TEXT, E_OBJ_WIDTH, E_OBJ_HEIGHT, E_FVLAST,
  E_XLOCATION, E_YLOCATION, E_ZLOCATION, E_XTARGET_LOCATION, E_YTARGET_LOCATION, E_ZTARGET_LOCATION, E_PICK_FV,
  E_PICK_X, E_PICK_Y, E_PICK_Z, E_PICK_NAME, E_FPS, E_TRI, E_PICK_FI, E_PICK_FM
};
constexpr int32_t kHandle = 5353;  // the handle the stand-in engine gives a camera
}  // namespace camera

// One camera (from `edit`, created at 40, 60) in a frame with one engine, which writes
// `camera::kHandle` into the camera's record at every attach message. The frame window's client
// rectangle is (5, 7, 1024, 768).
class CameraTest : public ::testing::Test {
 public:
  // Every field set to a distinct value, collisions on, no "Auto Add".
  static vx::camera::CameraEditData TypicalEdit();

 protected:
  CameraTest();
  void SetUp() override;
  void TearDown() override;

  vx::camera::CameraRunData& C() const { return *reinterpret_cast<vx::camera::CameraRunData*>(rd); }
  vx::node::NodeState& S() const { return C().node; }
  // "Add to Vorlanx Engine (%0) stack" with the fixture's engine; the messages so far are forgotten.
  void Attach();
  // The camera's attach messages to `e`: callback at +88, the run data at +92, no reply block.
  int SyncsTo(const StandInEngine& e) const;
  // The camera's record as the engine saw it during message `i` of `e`.
  static const vx::camera::CameraRunData& Seen(const StandInEngine& e, size_t i);

  PluginLibrary lib{"VorlanxCA"};
  Frame frame;
  StandInEngine engine{frame};
  vx::camera::CameraEditData edit = TypicalEdit();
  RunDataHeader* rd = nullptr;
  bool destroyed = false;  // set by a test that destroys the camera itself
};

}  // namespace vxt
