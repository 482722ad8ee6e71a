#include "testkit/movement_support.h"

#include "engine/lookup.h"

namespace vxt {

using vx::EngineMessageBlock;

NodePositions::NodePositions(StandInEngine& engine) {
  engine.handlers[vx::MSG_GET_POSITION_XYZ] = [this](const EngineMessageBlock& request, EngineMessageBlock* reply) {
    const void* node = vx::PointerFromWord<const void>(request.subject);
    auto it = positions.find(node);
    // Returning early writes nothing into the reply, so an unknown node, or one listed in
    // `silent`, reports no position.
    if (reply == nullptr || it == positions.end() || silent.count(node) != 0) return;
    reply->flag = 1;
    reply->x = it->second[0];
    reply->y = it->second[1];
    reply->z = it->second[2];
  };
  engine.handlers[vx::MSG_SET_POSITION_XYZ] = [this](const EngineMessageBlock& request, EngineMessageBlock*) {
    const void* node = vx::PointerFromWord<const void>(request.subject);
    const Vec p{request.x, request.y, request.z};
    // Every set is logged in order, even one that repeats the current position; `SetsOf` filters
    // this log by node.
    sets.emplace_back(node, p);
    positions[node] = p;
  };
}

std::vector<Vec> NodePositions::SetsOf(const void* node) const {
  std::vector<Vec> out;
  // The scan keeps the order in which the sets were made for that node.
  for (const auto& s : sets)
    if (s.first == node) out.push_back(s.second);
  return out;
}

MovementTest::MovementTest() {
  const uint32_t kinds[3] = {vx::FourCC('V', 'X', 'L', 'I'), vx::FourCC('V', 'X', 'P', 'R'),
                             vx::FourCC('V', 'X', 'B', 'I')};
  RunDataHeader** nodes[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    *nodes[i] = frame.AddObject(0x280, kinds[i], 10 + 5 * i, uint16_t(7 + i));
    engineNodes.positions[*nodes[i]] = Vec{0.0f, 0.0f, 0.0f};
  }
  // The header is filled in before `SetUp` creates the object from `edit`.
  edit.header.size = sizeof edit;
  edit.header.version = 1;
}

void MovementTest::SetUp() {
  ResetUser32();
  rd = frame.Create(lib, &edit, 40, 60);
}

void MovementTest::TearDown() {
  // The object is skipped here when a test has destroyed it itself and set `destroyed`.
  if (!destroyed) frame.Destroy(lib, rd);
  EXPECT_TRUE(frame.errors.empty()) << ::testing::PrintToString(frame.errors);
}

int32_t MovementTest::FV(const RunDataHeader* object) { return vx::FixedValueOf(object); }

void MovementTest::MoveTo(const RunDataHeader* node, Vec t, float speed) {
  // The engine's fixed value goes last in every move action, after the node, the three coordinates
  // and the speed.
  frame.Action(lib, rd, movement::A_MOVE_TO,
               {Int(FV(node)), Float(t[0]), Float(t[1]), Float(t[2]), Float(speed), Int(engine.fixedValue())});
}

void MovementTest::MoveWaypoints(const RunDataHeader* node, const char* waypoints, Vec t, float speed) {
  frame.Action(lib, rd, movement::A_MOVE_WAYPOINTS,
               {Int(FV(node)), waypoints != nullptr ? Text(waypoints) : NullText(), Float(t[0]), Float(t[1]),
                Float(t[2]), Float(speed), Int(engine.fixedValue())});
}

void MovementTest::MoveVector(const RunDataHeader* node, Vec v, float speed) {
  frame.Action(lib, rd, movement::A_MOVE_VECTOR,
               {Int(FV(node)), Float(v[0]), Float(v[1]), Float(v[2]), Float(speed), Int(engine.fixedValue())});
}

void MovementTest::MoveAngles(const RunDataHeader* node, Vec angles, float speed) {
  frame.Action(lib, rd, movement::A_MOVE_ANGLES,
               {Int(FV(node)), Float(angles[0]), Float(angles[1]), Float(angles[2]), Float(speed),
                Int(engine.fixedValue())});
}

int32_t MovementTest::Has(const RunDataHeader* node) {
  return frame.Condition(lib, rd, movement::C_HAS_MOVEMENT, {Int(FV(node))});
}

int32_t MovementTest::Complete(const RunDataHeader* node) {
  return frame.Condition(lib, rd, movement::C_PATH_COMPLETE, {Int(FV(node))});
}

float MovementTest::Progress(const RunDataHeader* node) {
  return frame.FloatExpression(lib, rd, movement::E_PROGRESS, {Int(FV(node))});
}

float MovementTest::Speed(const RunDataHeader* node) {
  return frame.FloatExpression(lib, rd, movement::E_SPEED, {Int(FV(node))});
}

}  // namespace vxt
