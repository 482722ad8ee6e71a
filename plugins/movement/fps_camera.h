// The first-person camera: a camera node turned by the mouse, moved and strafed, aimed, and told
// to the engine; the expressions that compute the same without moving it; the engine's gravity.
#pragma once

#include <cstdint>

#include "framework/records.h"
#include "plugins/movement/movement_records.h"

namespace vx::movement {

// The mouse and speed inputs shared by the action and the expressions.
struct FpsInputs {
  int32_t oldX, oldY, newX, newY;
  float rotationSpeed, movementSpeed, strafingSpeed;
  bool vertical;
};

// Either record may be null: then nothing is sent.
void UpdateFpsCamera(RunDataHeader* rd, RunDataHeader* camera, RunDataHeader* engine, const FpsInputs& in,
                     bool autoTargeting);

// Fields of the cache an expression answers with.
enum class FpsField { PositionX, PositionY, PositionZ, TargetX, TargetY, TargetZ };
float ComputeFpsCameraValue(RunDataHeader* rd, int32_t cameraFixedValue, int32_t engineFixedValue,
                            const FpsInputs& in, FpsField field);

// `MSG_SET_FPS_GRAVITY`.
void SendGravity(RunDataHeader* camera, RunDataHeader* engine, bool jumping, float jumpingSpeed, const Float3& gravity);

// `MSG_GET_FALL_STATE`: false when camera or engine is missing.
struct FallState {
  uint8_t falling;
  Float3 velocity;
};
bool GetFallState(RunDataHeader* rd, int32_t cameraFixedValue, int32_t engineFixedValue, FallState& state);

}  // namespace vx::movement
