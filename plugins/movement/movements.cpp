/*
 * Keeps each object's list of node movements and advances them once per call of StepMovements.
 * StartMovement turns a request into a record: a path to one point, a waypoint path, or a
 * direction built from angles or taken as a vector. It replaces any earlier record for the same
 * node and gives the new record the next serial. In the shown code records are only appended with
 * a rising serial and only erased, so the list stays sorted by serial, and lookups by serial use
 * binary search. Because position messages and raised conditions run game events that may change
 * the list, stepping re-finds its place by serial after each record.
 */
#include "plugins/movement/movements.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/services.h"
#include "plugins/movement/geometry.h"
#include "plugins/movement/waypoints.h"

namespace vx::movement {

namespace {

MovementList* ListOf(RunDataHeader* rd) { return Data(rd)->Movements; }

bool Owns(const NodeMovement& m, const RunDataHeader* node, int32_t nodeFixedValue) {
  // Both the record pointer and the fixed value must match, so a reused record with another fixed
  // value is not taken for the node.
  return m.Node == node && m.NodeFixedValue == nodeFixedValue;
}

EngineMessageBlock NodeRequest(RunDataHeader* engine, RunDataHeader* node) {
  EngineMessageBlock request = NewRequest(engine);
  request.subject = Word(node);
  return request;
}

// The object still in the frame and still the one the movement was started for.
bool StillTheSame(const RunDataHeader* object, int32_t fixedValue, RunDataHeader* self) {
  // A record that is alive but now carries a different fixed value counts as gone.
  return IsObjectAlive(object, self) == 1 && FixedValueOf(object) == fixedValue;
}

bool ObjectsPresent(const NodeMovement& m, RunDataHeader* self) {
  // The engine record must also carry the engine's identifier, not just any live object.
  return StillTheSame(m.Engine, m.EngineFixedValue, self) && m.Engine->identifier == kEngineId &&
         StillTheSame(m.Node, m.NodeFixedValue, self);
}

// Where the first record with a serial above `serial` sits (the end when there is none).
size_t FirstAfter(const std::vector<NodeMovement>& records, uint64_t serial) {
  // Binary search is valid only because the records stay sorted by serial.
  auto it = std::upper_bound(records.begin(), records.end(), serial,
                             [](uint64_t s, const NodeMovement& m) { return s < m.Serial; });
  return size_t(it - records.begin());
}

void RemoveBySerial(MovementList* list, uint64_t serial) {
  std::vector<NodeMovement>& records = list->records;
  auto it = std::lower_bound(records.begin(), records.end(), serial,
                             [](const NodeMovement& m, uint64_t s) { return m.Serial < s; });
  // Nothing is erased when the serial is gone, for example when an event already stopped or
  // replaced the movement.
  if (it != records.end() && it->Serial == serial) records.erase(it);
}

// Advances one path movement; its record may move or vanish while the game's events run, so the
// record is not touched after the first message.
void StepPath(RunDataHeader* rd, NodeMovement& m, float step) {
  const float total = PathLength(m.Start, m.Points);
  // The distance travelled grows by `step`. For example, total 20, progress 0.5 and step 5 give
  // (10 + 5) / 20 = 0.75. A total of 0 with a positive step gives infinity, which is clamped to 1.
  const float quotient = (step + m.Progress * total) / total;
  // A NaN quotient passes through without clamping.
  const float progress = std::isnan(quotient) ? quotient : (quotient >= 1.0f ? 1.0f : quotient);
  // Progress is stored before any message, while `m` still refers to a live record.
  m.Progress = progress;
  const Float3 position = PointAlongPath(m.Start, m.Points, progress, total);
  // The serial is saved before the message, because `m` may be moved or erased once game events
  // run.
  const uint64_t serial = m.Serial;
  SetNodePosition(m.Engine, m.Node, position);
  if (progress != 1.0f) return;
  // The condition runs while progress is 1 and the record is still listed. This is what
  // PathMovementIsComplete tests.
  RaiseOwnCondition(rd, kPathCompleteCondition);
  MovementList* list = ListOf(rd);
  if (list != nullptr) RemoveBySerial(list, serial);
}

void StepDirection(NodeMovement& m, float step) {
  // For angle movements the direction is the rotated unit vector. For vector movements it is the
  // given vector, not normalized, so its length scales the speed.
  const Float3 d = m.Points.empty() ? Float3{0.0f, 0.0f, 0.0f} : m.Points.front();
  // Engine and node are copied first, because the position query may let events move the record.
  RunDataHeader* engine = m.Engine;
  RunDataHeader* node = m.Node;
  Float3 position;
  if (!GetNodePosition(engine, node, position)) return;
  SetNodePosition(engine, node, {position.x + d.x * step, position.y + d.y * step, position.z + d.z * step});
}

}  // namespace

bool GetNodePosition(RunDataHeader* engine, RunDataHeader* node, Float3& position) {
  // The reply's flag tells whether the engine could give the position.
  const EngineMessageBlock reply = SendEngineMessage(engine, MSG_GET_POSITION_XYZ, NodeRequest(engine, node));
  if (reply.flag == 0) return false;
  position = {reply.x, reply.y, reply.z};
  return true;
}

void SetNodePosition(RunDataHeader* engine, RunDataHeader* node, const Float3& position) {
  EngineMessageBlock request = NodeRequest(engine, node);
  request.x = position.x;
  request.y = position.y;
  request.z = position.z;
  PostEngineMessage(engine, MSG_SET_POSITION_XYZ, request);
}

NodeMovement* FindMovement(RunDataHeader* rd, int32_t nodeFixedValue) {
  MovementList* list = ListOf(rd);
  if (list == nullptr) return nullptr;
  RunDataHeader* node = FindObjectByFixedValue(nodeFixedValue, rd);
  if (node == nullptr) return nullptr;
  // Only the first match is returned. StartMovement keeps at most one record per node.
  for (NodeMovement& m : list->records)
    if (Owns(m, node, nodeFixedValue)) return &m;
  return nullptr;
}

void RemoveNodeMovement(RunDataHeader* rd, RunDataHeader* node, int32_t nodeFixedValue) {
  MovementList* list = ListOf(rd);
  if (list == nullptr || node == nullptr) return;
  auto it = std::find_if(list->records.begin(), list->records.end(),
                         [&](const NodeMovement& m) { return Owns(m, node, nodeFixedValue); });
  if (it != list->records.end()) list->records.erase(it);
}

void StartMovement(RunDataHeader* rd, const StartRequest& request) {
  // Without a list nothing can be started, so the lookups are skipped.
  if (ListOf(rd) == nullptr) return;
  RunDataHeader* node = FindObjectByFixedValue(request.node, rd);
  RunDataHeader* engine = FindEngineByFixedValue(request.engine, rd);
  if (node == nullptr || engine == nullptr) return;

  std::vector<Float3> points;
  switch (request.kind) {
    case StartKind::Waypoints:
      points = ParseWaypoints(request.waypoints);
      // The action's point is appended as the last waypoint, after the parsed ones.
      points.push_back(request.value);
      break;
    case StartKind::AngleDirection: {
      Float3 d{0.0f, 1.0f, 0.0f};
      RotateAboutX(request.value.x, d);
      RotateAboutY(request.value.y, d);
      // The rotations are applied in order X, then Y, then Z, starting from (0, 1, 0). For
      // example, x = 90 alone turns (0, 1, 0) into (0, 0, 1).
      RotateAboutZ(request.value.z, d);
      points.push_back(d);
      break;
    }
    case StartKind::ToPoint:
    case StartKind::VectorDirection:
      points.push_back(request.value);
      break;
  }

  Float3 start;
  // The start is the node's position when the movement begins. Paths measure their length from
  // there.
  if (!GetNodePosition(engine, node, start)) return;  // the node's earlier movement goes on

  MovementList* list = ListOf(rd);
  // The list is read again, because the position query may have let events run.
  if (list == nullptr) return;
  const bool isPath = request.kind == StartKind::ToPoint || request.kind == StartKind::Waypoints;
  NodeMovement m{engine, node, 0.0f, request.speed, 0, uint8_t(isPath ? 1 : 0), start, std::move(points),
                 request.engine, request.node, 0};
  // Room first, so that the earlier movement is removed only when the new one can take its place.
  std::vector<NodeMovement>& records = list->records;
  // Capacity doubles when full. For example, 4 records in capacity 4 reserve 8, and an empty list
  // with no capacity reserves 4.
  if (records.size() == records.capacity()) records.reserve(records.empty() ? 4 : records.size() * 2);
  RemoveNodeMovement(rd, node, request.node);
  // Serials only rise, so the new record belongs at the end and the sort by serial holds.
  m.Serial = ++list->lastSerial;
  records.push_back(std::move(m));
}

void StepMovements(RunDataHeader* rd) {
  // Serial 0 is never given out, since the first start uses ++lastSerial. So starting from 0 takes
  // every record.
  uint64_t handled = 0;  // the serial of the last record taken; the next one has a higher serial
  size_t i = 0;
  for (;;) {
    // The list pointer is read again on each pass, as an event may have cleared it.
    MovementList* list = ListOf(rd);
    if (list == nullptr) return;
    std::vector<NodeMovement>& records = list->records;
    // The game's events may have started, stopped or replaced movements: find the place again.
    const bool inPlace = i < records.size() && records[i].Serial > handled &&
                         (i == 0 || records[i - 1].Serial <= handled);
    if (!inPlace) i = FirstAfter(records, handled);
    if (i >= records.size()) return;

    NodeMovement& m = records[i];
    // A record counts as handled even when it is skipped, so a paused or absent one is not met
    // again in this call.
    handled = m.Serial;
    ++i;
    if (m.Paused != 0) continue;
    if (!ObjectsPresent(m, rd)) continue;
    // The speed is a percentage of 12.5 units per call. For example, speed 100 moves 12.5 units.
    const float step = m.Speed / 100.0f * 12.5f;
    if (m.IsPath != 0) {
      StepPath(rd, m, step);
    } else {
      StepDirection(m, step);
    }
  }
}

}  // namespace vx::movement
