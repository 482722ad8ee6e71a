// The camera's own settings: the target, the up vector, the field of view, the aspect ratio, the
// clipping planes, the binding of target and rotation and the object's size, with the condition
// and expressions that answer them; and the target location of the last collision check's hits.
// Inline, as the registration unit instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/services.h"
#include "node/node.h"
#include "plugins/camera/camera_node.h"
#include "plugins/camera/camera_records.h"

namespace vx::camera {

// Degrees and radians convert in double precision with this value of pi, not a closer one: stored
// games read back the values it gives.
constexpr double kPi = 3.1415926535;

inline void Sync(RunDataHeader* rd) { node::SyncIfAlive<CameraNode>(rd); }

// ---- target: a target given to an attached camera becomes what orients it; a detached camera
// keeps its mark, so the engine finds the one that went with the last values it was sent ----

inline void SyncTarget(RunDataHeader* rd) {
  RunDataHeader* engine = node::LinkOf<CameraNode>(rd).AttachedEngine;
  if (!EngineReachable(engine, rd)) return;
  Data(rd)->OrientationSource = kOrientationFromTarget;
  SyncCameraNode(rd, engine);
}

template <int Axis>
inline void SetTargetAxis(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->Target[Axis] = FetchFloat(rd);
  SyncTarget(rd);
}

inline void SetTarget(RunDataHeader* rd, uint32_t, uint32_t) {
  const float x = FetchFloat(rd);
  const float y = FetchFloat(rd);
  const float z = FetchFloat(rd);
  float* target = Data(rd)->Target;
  target[0] = x;
  target[1] = y;
  target[2] = z;
  SyncTarget(rd);
}

// ---- the other settings: stored unchecked, then synced ----

template <int Axis>
inline void SetUpVectorAxis(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->UpVector[Axis] = FetchFloat(rd);
  Sync(rd);
}

inline void SetFieldOfView(RunDataHeader* rd, uint32_t, uint32_t) {
  const double degrees = FetchFloat(rd);
  Data(rd)->FieldOfView = float(degrees * kPi / 180.0);
  Sync(rd);
}

template <float CameraRunData::*Field>
inline void SetFloat(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->*Field = FetchFloat(rd);
  Sync(rd);
}

template <uint8_t Value>
inline void BindTargetAndRotationTo(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->BindTargetAndRotation = Value;
  Sync(rd);
}

inline void SetBindTargetAndRotation(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->BindTargetAndRotation = FetchInt(rd) != 0 ? 1 : 0;
  Sync(rd);
}

// The object's size is the host's and the engine's to read; nothing is sent for it.
inline void SetObjectWidth(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t width = FetchInt(rd);
  rd->width = width;
  Data(rd)->ObjectWidth = width;
}

inline void SetObjectHeight(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t height = FetchInt(rd);
  rd->height = height;
  Data(rd)->ObjectHeight = height;
}

inline int32_t BindsTargetAndRotation(RunDataHeader* rd, uint32_t, uint32_t) { return Data(rd)->BindTargetAndRotation; }

// ---- expressions ----

// The engine may have turned the camera (a first-person camera, a bound rotation): its target is
// asked for and kept.
template <int Axis>
inline int32_t TargetOf(RunDataHeader* rd, ExprParams&) {
  CameraRunData* d = Data(rd);
  EngineMessageBlock request = NewRequest(d->link.AttachedEngine);
  request.subject = Word(rd);
  EngineMessageBlock reply{};
  if (SendToRememberedEngine(d->link.AttachedEngine, rd, MSG_GET_CAMERA_TARGET, request, &reply))
    d->Target[Axis] = reply.Component(Axis);
  return FloatResult(rd, d->Target[Axis]);
}

template <int Axis>
inline int32_t UpVectorOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, Data(rd)->UpVector[Axis]);
}

inline int32_t FieldOfViewInDegrees(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, float(double(Data(rd)->FieldOfView) * 180.0 / kPi));
}

template <float CameraRunData::*Field>
inline int32_t FloatOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, Data(rd)->*Field);
}

inline int32_t ObjectWidth(RunDataHeader* rd, ExprParams&) { return rd->width; }
inline int32_t ObjectHeight(RunDataHeader* rd, ExprParams&) { return rd->height; }

// The target location of the last check's hit on that node. No hit is readable while collisions are
// off or the engine that filled the records is gone.
template <int Axis>
inline int32_t CollisionTargetLocation(RunDataHeader* rd, ExprParams& params) {
  const node::CollisionRecord* record = node::CollisionRecordFor<CameraNode>(rd, params.Int());
  return FloatResult(rd, record != nullptr ? record->TargetLocation[Axis] : 0.0f);
}

}  // namespace vx::camera
