// The entries on the object's node movements: the conditions on a node's movement, the four
// start actions, speed, pause and stop, and the expressions of a movement's speed and progress;
// and the action that hands a node's collision to the engine.
// Inline, as the registration unit instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/services.h"
#include "plugins/movement/movement_records.h"
#include "plugins/movement/movements.h"

namespace vx::movement {

// ---- conditions ----

inline int32_t HasMovement(RunDataHeader* rd, uint32_t, uint32_t) { return FindMovement(rd, FetchInt(rd)) != nullptr ? 1 : 0; }

inline int32_t MovementIsPaused(RunDataHeader* rd, uint32_t, uint32_t) {
  const NodeMovement* m = FindMovement(rd, FetchInt(rd));
  return m != nullptr ? m->Paused : 0;
}

// True only while the completed movement's own raise runs: it is removed right afterwards.
inline int32_t PathMovementIsComplete(RunDataHeader* rd, uint32_t, uint32_t) {
  const NodeMovement* m = FindMovement(rd, FetchInt(rd));
  return m != nullptr && m->Progress >= 1.0f ? 1 : 0;
}

// ---- actions ----

inline StartRequest FetchStart(RunDataHeader* rd, StartKind kind) {
  StartRequest r{};
  r.kind = kind;
  r.node = FetchInt(rd);
  if (kind == StartKind::Waypoints) r.waypoints = FetchTextOrNull(rd);
  r.value.x = FetchFloat(rd);
  r.value.y = FetchFloat(rd);
  r.value.z = FetchFloat(rd);
  r.speed = FetchFloat(rd);
  r.engine = FetchInt(rd);
  return r;
}

inline void VX_CDECL StartPathMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  StartMovement(rd, FetchStart(rd, StartKind::ToPoint));
}
inline void VX_CDECL StartWaypointMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  StartMovement(rd, FetchStart(rd, StartKind::Waypoints));
}
inline void VX_CDECL StartAngleDirectionMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  StartMovement(rd, FetchStart(rd, StartKind::AngleDirection));
}
inline void VX_CDECL StartVectorDirectionMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  StartMovement(rd, FetchStart(rd, StartKind::VectorDirection));
}

// Negative speeds become 0.0; a NaN is kept, as stored games expect. The start actions do not clamp.
inline void SetMovementSpeed(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t node = FetchInt(rd);
  const float speed = FetchFloat(rd);
  NodeMovement* m = FindMovement(rd, node);
  if (m != nullptr) m->Speed = speed < 0.0f ? 0.0f : speed;
}

template <uint8_t Paused>
inline void SetPaused(RunDataHeader* rd, uint32_t, uint32_t) {
  NodeMovement* m = FindMovement(rd, FetchInt(rd));
  if (m != nullptr) m->Paused = Paused;
}

inline void StopMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t fixedValue = FetchInt(rd);
  RemoveNodeMovement(rd, FindObjectByFixedValue(fixedValue, rd), fixedValue);
}

// ---- expressions ----

inline int32_t NodesMovementSpeed(RunDataHeader* rd, ExprParams& params) {
  const NodeMovement* m = FindMovement(rd, params.Int());
  return FloatResult(rd, m != nullptr ? m->Speed : 0.0f);
}

inline int32_t NodesMovementPathProgress(RunDataHeader* rd, ExprParams& params) {
  const NodeMovement* m = FindMovement(rd, params.Int());
  return FloatResult(rd, m != nullptr ? m->Progress : 0.0f);
}

// ---- a node's collision ----

inline void HandleNodeCollision(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t nodeFixedValue = FetchInt(rd);
  const int32_t engineFixedValue = FetchInt(rd);
  EngineMessageBlock request{};
  request.x = FetchFloat(rd);
  request.y = FetchFloat(rd);
  request.z = FetchFloat(rd);
  RunDataHeader* node = FindObjectByFixedValue(nodeFixedValue, rd);
  RunDataHeader* engine = FindEngineByFixedValue(engineFixedValue, rd);
  if (node == nullptr || engine == nullptr) return;
  EngineMessageBlock message = NewRequest(engine);
  message.subject = Word(node);
  message.x = request.x;
  message.y = request.y;
  message.z = request.z;
  PostEngineMessage(engine, MSG_HANDLE_COLLISION, message);
}

}  // namespace vx::movement
