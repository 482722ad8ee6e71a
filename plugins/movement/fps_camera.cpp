/*
 * Drives a first-person camera node through engine messages and keeps its last result in the run
 * data's cache. ComputeStep asks the engine for the camera's target and up vector. It turns the
 * camera's angles by the mouse delta, moves the position forward and sideways, and returns the new
 * position and look vector. UpdateFpsCamera applies that result: it sets the node's position and
 * target, then its rotation. ComputeFpsCameraValue runs the same step only to answer expressions.
 * Both write CachedOld/New X/Y, CachedPosition and CachedTarget, so an expression can answer from
 * what the last action or expression computed. Gravity and the fall state are single messages on
 * the same camera request.
 */
#include "plugins/movement/fps_camera.h"

#include <cmath>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "plugins/movement/geometry.h"
#include "plugins/movement/movements.h"

namespace vx::movement {

namespace {

// The host's view size, reached from the run-data header through two host records.
struct ViewSize {
  int32_t width;
  int32_t height;
};

// A missing link of the chain reads as a size of 0, which turns nothing.
ViewSize ReadViewSize(RunDataHeader* rd) {
  void* view = rd->viewRecord;
  if (view == nullptr) return {0, 0};
  // Each link is a pointer read at a fixed offset of the record before it. Any null along the
  // chain stops the read.
  void* second = *FieldAt<void*>(view, 0x08);
  if (second == nullptr) return {0, 0};
  const int32_t* sizes = *FieldAt<const int32_t*>(second, 0x1C);
  if (sizes == nullptr) return {0, 0};
  // The first int is taken as the width and the second as the height.
  return {sizes[0], sizes[1]};
}

// The engine addresses the camera by its record's word, carried in `subject`.
EngineMessageBlock CameraRequest(RunDataHeader* engine, RunDataHeader* camera) {
  EngineMessageBlock request = NewRequest(engine);
  request.subject = Word(camera);
  return request;
}

Float3 VectorOf(const EngineMessageBlock& reply) { return {reply.x, reply.y, reply.z}; }

Float3 Minus(const Float3& a, const Float3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Float3 Plus(const Float3& a, const Float3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Float3 PlusScaled(const Float3& a, const Float3& v, float k) { return {a.x + v.x * k, a.y + v.y * k, a.z + v.z * k}; }

// Where the camera goes and what it looks at, from its position P, the engine's target and up
// vector, and the inputs (the steps shared by the update and the expressions).
struct FpsResult {
  Float3 position;  // P2
  Float3 look;      // T
};

FpsResult ComputeStep(RunDataHeader* rd, RunDataHeader* camera, RunDataHeader* engine, const Float3& p,
                      const FpsInputs& in) {
  // Both queries are synchronous Sends, because the target and the up vector are needed before any
  // angle is computed.
  const Float3 target = VectorOf(SendEngineMessage(engine, MSG_GET_CAMERA_TARGET, CameraRequest(engine, camera)));
  const Float3 up = VectorOf(SendEngineMessage(engine, MSG_GET_CAMERA_UP, CameraRequest(engine, camera)));

  // The current angles come from the direction of the target as seen from P, so the turn is
  // relative to where the camera looks now.
  Angles a = HorizontalAngle(Minus(target, p));
  if (in.oldX != in.newX || in.oldY != in.newY) {
    const ViewSize view = ReadViewSize(rd);
    if (view.width != 0) {
      const float w = float(view.width);
      // The delta is taken as a fraction of the view and scaled by the rotation speed. For
      // example, width 800, oldX 400, newX 440 and speed 90 give (0.5 − 0.55) × 90 = −4.5, so the
      // yaw grows by 4.5 degrees. A size of 0 leaves that angle unturned instead of dividing by
      // zero.
      a.yaw = a.yaw - (float(in.oldX) / w - float(in.newX) / w) * in.rotationSpeed;
    }
    if (view.height != 0) {
      const float h = float(view.height);
      a.pitch = a.pitch - (float(in.oldY) / h - float(in.newY) / h) * in.rotationSpeed;
    }
    // The split between looking down and looking up lies at 176, not 180.
    if (a.pitch > 176.0f && a.pitch < 272.0f) {
      // Pitch is wrapped to [0, 360). A value of 200 lies in the upward band and is raised to 272.
      // A value of 100 is pulled back to 88, so the view stops just short of straight down or up.
      a.pitch = 272.0f;
    } else if (a.pitch > 88.0f && a.pitch < 272.0f) {
      a.pitch = 88.0f;
    }
  }

  // The length is P's distance from the origin, not from the target. For example, P = (3, 0, 4)
  // gives 5.
  const float distance = float(std::sqrt(double((p.y * p.y + p.x * p.x) + p.z * p.z)));
  // A NaN is kept as it is, and any length below 1 becomes 1. For example, a camera at the origin
  // still gets a look vector of length 1.
  const float length = std::isnan(distance) ? distance : (distance < 1.0f ? 1.0f : distance);
  const Float3 ahead{0.0f, 0.0f, length};

  // The braces zero the matrix, including the translation row that TransformPoint adds and
  // RotationMatrixFromDegrees leaves alone.
  Matrix4 m{};
  RotationMatrixFromDegrees(a.pitch, a.yaw, 0.0f, m);
  const Float3 look = TransformPoint(ahead, m);

  Float3 forward = look;
  // Without vertical movement, forward uses the yaw alone, so walking never climbs or sinks with
  // the pitch.
  if (!in.vertical) {
    Matrix4 flat{};
    RotationMatrixFromDegrees(0.0f, a.yaw, 0.0f, flat);
    forward = TransformPoint(ahead, flat);
  }
  NormalizeVector(forward);
  // The speed is a percentage of 12.5 units per call. For example, movementSpeed 40 moves 5 units.
  // A forward vector of no length stays zero after NormalizeVector, so the position does not
  // change.
  const Float3 moved = PlusScaled(p, forward, in.movementSpeed / 100.0f * 12.5f);

  Float3 side = CrossProduct(look, up);
  // Dropping Y keeps strafing level. When look and up are parallel the cross product is zero, and
  // there is no sideways step.
  if (!in.vertical) side.y = 0.0f;
  NormalizeVector(side);
  return {PlusScaled(moved, side, in.strafingSpeed / 100.0f * 12.5f), look};
}

void StoreKey(MovementRunData* d, const FpsInputs& in) {
  d->CachedOldX = in.oldX;
  d->CachedOldY = in.oldY;
  d->CachedNewX = in.newX;
  d->CachedNewY = in.newY;
}

bool SamePosition(const Float3& a, const Float3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void UpdateFpsCamera(RunDataHeader* rd, RunDataHeader* camera, RunDataHeader* engine, const FpsInputs& in,
                     bool autoTargeting) {
  // Any mouse movement forces the target to follow the new look direction.
  const bool moved = in.oldX != in.newX || in.oldY != in.newY;
  if (moved) autoTargeting = true;
  if (camera == nullptr || engine == nullptr) return;

  Float3 p;
  // When the position query fails, nothing is changed, and any node movement on the camera is left
  // running.
  if (!GetNodePosition(engine, camera, p)) return;
  // Any running node movement on the camera is dropped, so StepMovements does not move the node
  // against this update.
  RemoveNodeMovement(rd, camera, FixedValueOf(camera));

  MovementRunData* d = Data(rd);
  // A position equal to the cached one also forces a new target, since the old target was computed
  // from this same place.
  if (SamePosition(p, d->CachedPosition)) autoTargeting = true;
  const FpsResult r = ComputeStep(rd, camera, engine, p, in);
  d->CachedPosition = r.position;
  // Without auto targeting, CachedTarget keeps whatever the last action or expression stored
  // there.
  if (autoTargeting) d->CachedTarget = Plus(r.position, r.look);
  StoreKey(d, in);

  // The values go out from the cache: without auto targeting the camera keeps its earlier target.
  SetNodePosition(engine, camera, d->CachedPosition);
  EngineMessageBlock request = CameraRequest(engine, camera);
  request.x = d->CachedTarget.x;
  request.y = d->CachedTarget.y;
  request.z = d->CachedTarget.z;
  PostEngineMessage(engine, MSG_SET_CAMERA_TARGET, request);

  // The engine's handle of the camera node: asked with the camera's record as addressee.
  EngineMessageBlock handleRequest = NewRequest(camera);
  const EngineMessageBlock handleReply = SendEngineMessage(engine, MSG_GET_NODE_HANDLE, handleRequest);
  // The engine's handle is read from the reply's addressee field and is then used as the subject
  // of the next two messages.
  const uint32_t handle = handleReply.addressee;

  EngineMessageBlock absRequest = NewRequest(engine);
  absRequest.subject = handle;
  // The reply block of the handle query serves again as it stands.
  const EngineMessageBlock absReply = SendEngineMessage(engine, MSG_GET_ABS_POSITION, absRequest, &handleReply);
  // The rotation faces the cached target from the node's absolute position, which the engine
  // reports. It does not use the position that was just set.
  const Angles facing = HorizontalAngle(Minus(d->CachedTarget, VectorOf(absReply)));

  EngineMessageBlock rotation = NewRequest(engine);
  rotation.subject = handle;
  rotation.x = facing.pitch;
  rotation.y = facing.yaw;
  rotation.z = 0.0f;
  PostEngineMessage(engine, MSG_SET_ROTATION_XYZ, rotation);
}

float ComputeFpsCameraValue(RunDataHeader* rd, int32_t cameraFixedValue, int32_t engineFixedValue,
                            const FpsInputs& in, FpsField field) {
  MovementRunData* d = Data(rd);
  // The cache key is only the four mouse coordinates. The rotation speed and the vertical flag are
  // not part of it.
  const bool sameKey = in.oldX == d->CachedOldX && in.oldY == d->CachedOldY && in.newX == d->CachedNewX &&
                       in.newY == d->CachedNewY;
  // With the same key and both speeds at 0, the cached values are returned without any engine
  // query. Any other input recomputes the step and overwrites the cache shared with
  // UpdateFpsCamera.
  if (!(sameKey && in.movementSpeed == 0.0f && in.strafingSpeed == 0.0f)) {
    RunDataHeader* camera = FindObjectByFixedValue(cameraFixedValue, rd);
    RunDataHeader* engine = FindEngineByFixedValue(engineFixedValue, rd);
    // A missing camera or engine answers 0 and leaves the cache as it was.
    if (camera == nullptr || engine == nullptr) return 0.0f;
    Float3 p;
    if (!GetNodePosition(engine, camera, p)) return 0.0f;
    const FpsResult r = ComputeStep(rd, camera, engine, p, in);
    d->CachedPosition = r.position;
    // The target is always position plus look here, since expressions have no auto-targeting
    // switch.
    d->CachedTarget = Plus(r.position, r.look);
    StoreKey(d, in);
  }
  switch (field) {
    case FpsField::PositionX: return d->CachedPosition.x;
    case FpsField::PositionY: return d->CachedPosition.y;
    case FpsField::PositionZ: return d->CachedPosition.z;
    case FpsField::TargetX: return d->CachedTarget.x;
    case FpsField::TargetY: return d->CachedTarget.y;
    case FpsField::TargetZ: return d->CachedTarget.z;
  }
  // Reached only with a value outside the six enumerators.
  return 0.0f;
}

void SendGravity(RunDataHeader* camera, RunDataHeader* engine, bool jumping, float jumpingSpeed,
                 const Float3& gravity) {
  EngineMessageBlock request = CameraRequest(engine, camera);
  // The jump flag goes as 1 or 0 in the block's flag byte.
  request.flag = jumping ? 1 : 0;
  request.x = gravity.x;
  request.y = gravity.y;
  request.z = gravity.z;
  // The jumping speed travels as a double, through SetDouble, next to the float gravity vector.
  request.SetDouble(double(jumpingSpeed));
  PostEngineMessage(engine, MSG_SET_FPS_GRAVITY, request);
}

bool GetFallState(RunDataHeader* rd, int32_t cameraFixedValue, int32_t engineFixedValue, FallState& state) {
  RunDataHeader* camera = FindObjectByFixedValue(cameraFixedValue, rd);
  RunDataHeader* engine = FindEngineByFixedValue(engineFixedValue, rd);
  if (camera == nullptr || engine == nullptr) return false;
  const EngineMessageBlock reply = SendEngineMessage(engine, MSG_GET_FALL_STATE, CameraRequest(engine, camera));
  // The falling byte and the velocity are taken from the same reply.
  state.falling = reply.flag;
  state.velocity = VectorOf(reply);
  return true;
}

}  // namespace vx::movement
