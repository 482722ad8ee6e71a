// The entries on the first-person camera: its falling condition, the two actions that move it,
// and the expressions of the position and target it would take and of its falling velocity.
// Inline, as the registration unit instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>

#include "engine/lookup.h"
#include "framework/services.h"
#include "plugins/movement/fps_camera.h"
#include "plugins/movement/movement_records.h"

namespace vx::movement {

// ---- condition ----

inline int32_t FpsCameraIsFalling(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t camera = FetchInt(rd);
  const int32_t engine = FetchInt(rd);
  FallState state{};
  // A missing camera or engine makes the condition false.
  return GetFallState(rd, camera, engine, state) ? state.falling : 0;  // the engine's byte as it is
}

// ---- actions ----

inline FpsInputs FetchFpsInputs(RunDataHeader* rd) {
  // The fetch order is the action's parameter order: four mouse coordinates, three speeds, then
  // the vertical flag. Moving any of these calls shifts every later parameter.
  FpsInputs in{};
  in.oldX = FetchInt(rd);
  in.oldY = FetchInt(rd);
  in.newX = FetchInt(rd);
  in.newY = FetchInt(rd);
  in.rotationSpeed = FetchFloat(rd);
  in.movementSpeed = FetchFloat(rd);
  in.strafingSpeed = FetchFloat(rd);
  in.vertical = FetchInt(rd) != 0;
  return in;
}

inline void MoveFpsCamera(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t camera = FetchInt(rd);
  const int32_t engine = FetchInt(rd);
  const FpsInputs in = FetchFpsInputs(rd);
  // The auto-targeting flag is the last parameter, after all the inputs.
  const bool autoTargeting = FetchInt(rd) != 0;
  UpdateFpsCamera(rd, FindObjectByFixedValue(camera, rd), FindEngineByFixedValue(engine, rd), in, autoTargeting);
}

// Parameter order: camera, engine, the FPS inputs, jump flag, jump speed, gravity x, y and z, then
// auto targeting.
inline void VX_CDECL MoveFpsCameraWithGravity(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t cameraFixedValue = FetchInt(rd);
  const int32_t engineFixedValue = FetchInt(rd);
  const FpsInputs in = FetchFpsInputs(rd);
  const bool jumping = FetchInt(rd) != 0;
  const float jumpingSpeed = FetchFloat(rd);
  Float3 gravity;
  gravity.x = FetchFloat(rd);
  gravity.y = FetchFloat(rd);
  gravity.z = FetchFloat(rd);
  const bool autoTargeting = FetchInt(rd) != 0;
  RunDataHeader* camera = FindObjectByFixedValue(cameraFixedValue, rd);
  RunDataHeader* engine = FindEngineByFixedValue(engineFixedValue, rd);
  // Gravity is posted before the update, so the engine has it before the camera moves. Without
  // both records, UpdateFpsCamera also returns early.
  if (camera != nullptr && engine != nullptr) SendGravity(camera, engine, jumping, jumpingSpeed, gravity);
  UpdateFpsCamera(rd, camera, engine, in, autoTargeting);
}

// ---- expressions ----

template <FpsField Field>
inline int32_t FpsCameraValue(RunDataHeader* rd, ExprParams& params) {
  // Expression parameters come in the same order the actions fetch them, but without the
  // auto-targeting flag.
  const int32_t camera = params.Int();
  const int32_t engine = params.Int();
  FpsInputs in{};
  in.oldX = params.Int();
  in.oldY = params.Int();
  in.newX = params.Int();
  in.newY = params.Int();
  in.rotationSpeed = params.Float();
  in.movementSpeed = params.Float();
  in.strafingSpeed = params.Float();
  in.vertical = params.Int() != 0;
  return FloatResult(rd, ComputeFpsCameraValue(rd, camera, engine, in, Field));
}

// Axis 0 selects x, 1 selects y, and any other value selects z.
template <int Axis>
inline int32_t FallingVelocity(RunDataHeader* rd, ExprParams& params) {
  const int32_t camera = params.Int();
  const int32_t engine = params.Int();
  FallState state{};
  // A missing camera or engine gives a velocity of 0.0.
  if (!GetFallState(rd, camera, engine, state)) return FloatResult(rd, 0.0f);
  const float v = Axis == 0 ? state.velocity.x : Axis == 1 ? state.velocity.y : state.velocity.z;
  return FloatResult(rd, v);
}

}  // namespace vx::movement
