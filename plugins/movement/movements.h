// The object's node movements: the list, the start of a movement, the lookups by node and the
// per-frame step with its raise of the path-complete condition.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/records.h"
#include "plugins/movement/movement_records.h"

namespace vx::movement {

// The condition that a finished path raises, by its number in the registration list (plugin.cpp):
// "%o : Node's: %0 Path Movement is complete".
constexpr int32_t kPathCompleteCondition = 2;

// One movement of a node that belongs to another object of the frame.
struct NodeMovement {
  RunDataHeader* Engine;
  RunDataHeader* Node;
  float Progress;               // path: the fraction of the path covered; direction: 0.0
  float Speed;                  // per frame; a speed of 100 covers 12.5 units
  uint8_t Paused;
  uint8_t IsPath;
  Float3 Start;                 // where the engine reported the node at the start
  std::vector<Float3> Points;   // path: the waypoints then the target; direction: the vector
  // The objects the movement was started for: a record that no longer carries these fixed values
  // belongs to another object now, and the movement counts its own object as gone.
  int32_t EngineFixedValue;
  int32_t NodeFixedValue;
  // Given at start, increasing: the list is always in serial order, and a movement is found
  // again after the game's events by its serial, never by where it sits.
  uint64_t Serial;
};

struct MovementList {
  std::vector<NodeMovement> records;
  uint64_t lastSerial = 0;
};

inline MovementRunData* Data(RunDataHeader* rd) { return reinterpret_cast<MovementRunData*>(rd); }

// The first movement of the object named by `nodeFixedValue`, or null (also when no object of the
// frame has that fixed value).
NodeMovement* FindMovement(RunDataHeader* rd, int32_t nodeFixedValue);
// Removes the movement of `node` (found by `nodeFixedValue`) if it has one; nothing is sent.
void RemoveNodeMovement(RunDataHeader* rd, RunDataHeader* node, int32_t nodeFixedValue);

// What a start action builds after its lookups.
enum class StartKind { ToPoint, Waypoints, AngleDirection, VectorDirection };
struct StartRequest {
  int32_t node;        // fixed values
  int32_t engine;
  StartKind kind;
  const char* waypoints;  // the host's text (Waypoints only), read before any message is sent
  Float3 value;           // the target, the three angles or the vector
  float speed;
};
void StartMovement(RunDataHeader* rd, const StartRequest& request);

// Advances every movement by one frame.
void StepMovements(RunDataHeader* rd);

// ---- messages about a node ----
// `MSG_GET_POSITION_XYZ`: false when the engine gave no position.
bool GetNodePosition(RunDataHeader* engine, RunDataHeader* node, Float3& position);
void SetNodePosition(RunDataHeader* engine, RunDataHeader* node, const Float3& position);

}  // namespace vx::movement
