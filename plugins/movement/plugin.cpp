// The movement plug-in: moves the nodes of other objects of the frame to points, along waypoints
// and in directions, one movement per node, stepped every frame; drives a first-person camera from
// the mouse; reads and sets the cursor; answers distances and angles. It owns no node: every entry
// names the node and the engine by fixed value.
#include <cstdlib>
#include <new>

#include "engine/identifiers.h"
#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/heap.h"
#include "framework/plugin.h"
#include "framework/services.h"
#include "plugins/movement/cursor.h"
#include "plugins/movement/fps_camera.h"
#include "plugins/movement/geometry.h"
#include "plugins/movement/movement_records.h"
#include "plugins/movement/movements.h"

namespace vx::movement {
namespace {

// ---- conditions ----

int32_t HasMovement(RunDataHeader* rd, uint32_t, uint32_t) { return FindMovement(rd, FetchInt(rd)) != nullptr ? 1 : 0; }

int32_t MovementIsPaused(RunDataHeader* rd, uint32_t, uint32_t) {
  const NodeMovement* m = FindMovement(rd, FetchInt(rd));
  return m != nullptr ? m->Paused : 0;
}

// True only while the completed movement's own raise runs: it is removed right afterwards.
int32_t PathMovementIsComplete(RunDataHeader* rd, uint32_t, uint32_t) {
  const NodeMovement* m = FindMovement(rd, FetchInt(rd));
  return m != nullptr && m->Progress >= 1.0f ? 1 : 0;
}

int32_t FpsCameraIsFalling(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t camera = FetchInt(rd);
  const int32_t engine = FetchInt(rd);
  FallState state{};
  return GetFallState(rd, camera, engine, state) ? state.falling : 0;  // the engine's byte as it is
}

// ---- actions ----

StartRequest FetchStart(RunDataHeader* rd, StartKind kind) {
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

void VX_CDECL StartPathMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  StartMovement(rd, FetchStart(rd, StartKind::ToPoint));
}
void VX_CDECL StartWaypointMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  StartMovement(rd, FetchStart(rd, StartKind::Waypoints));
}
void VX_CDECL StartAngleDirectionMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  StartMovement(rd, FetchStart(rd, StartKind::AngleDirection));
}
void VX_CDECL StartVectorDirectionMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  StartMovement(rd, FetchStart(rd, StartKind::VectorDirection));
}

// Negative speeds become 0.0; a NaN is kept, as stored games expect. The start actions do not clamp.
void SetMovementSpeed(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t node = FetchInt(rd);
  const float speed = FetchFloat(rd);
  NodeMovement* m = FindMovement(rd, node);
  if (m != nullptr) m->Speed = speed < 0.0f ? 0.0f : speed;
}

template <uint8_t Paused>
void SetPaused(RunDataHeader* rd, uint32_t, uint32_t) {
  NodeMovement* m = FindMovement(rd, FetchInt(rd));
  if (m != nullptr) m->Paused = Paused;
}

void StopMovement(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t fixedValue = FetchInt(rd);
  RemoveNodeMovement(rd, FindObjectByFixedValue(fixedValue, rd), fixedValue);
}

FpsInputs FetchFpsInputs(RunDataHeader* rd) {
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

void MoveFpsCamera(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t camera = FetchInt(rd);
  const int32_t engine = FetchInt(rd);
  const FpsInputs in = FetchFpsInputs(rd);
  const bool autoTargeting = FetchInt(rd) != 0;
  UpdateFpsCamera(rd, FindObjectByFixedValue(camera, rd), FindEngineByFixedValue(engine, rd), in, autoTargeting);
}

void VX_CDECL MoveFpsCameraWithGravity(RunDataHeader* rd, uint32_t, uint32_t) {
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
  if (camera != nullptr && engine != nullptr) SendGravity(camera, engine, jumping, jumpingSpeed, gravity);
  UpdateFpsCamera(rd, camera, engine, in, autoTargeting);
}

template <CursorAxis Axis>
void SetMousePosition(RunDataHeader* rd, uint32_t, uint32_t) {
  SetCursorAxis(rd, Axis, FetchInt(rd));
}

void HandleNodeCollision(RunDataHeader* rd, uint32_t, uint32_t) {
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

// ---- expressions ----

int32_t NodesMovementSpeed(RunDataHeader* rd, ExprParams& params) {
  const NodeMovement* m = FindMovement(rd, params.Int());
  return FloatResult(rd, m != nullptr ? m->Speed : 0.0f);
}

int32_t NodesMovementPathProgress(RunDataHeader* rd, ExprParams& params) {
  const NodeMovement* m = FindMovement(rd, params.Int());
  return FloatResult(rd, m != nullptr ? m->Progress : 0.0f);
}

struct PointPair {
  Float3 a, b;
};
PointPair FetchPoints(ExprParams& params) {
  PointPair p{};
  p.a.x = params.Float();
  p.a.y = params.Float();
  p.a.z = params.Float();
  p.b.x = params.Float();
  p.b.y = params.Float();
  p.b.z = params.Float();
  return p;
}

int32_t Distance(RunDataHeader* rd, ExprParams& params) {
  const PointPair p = FetchPoints(params);
  return FloatResult(rd, DistanceBetween(p.a, p.b));
}

// The angle of the line from B to A projected onto one plane: about Y (X-Z), Z (X-Y) or X (Y-Z).
int32_t YAngle(RunDataHeader* rd, ExprParams& params) {
  const PointPair p = FetchPoints(params);
  return FloatResult(rd, PlaneAngle(p.a.z - p.b.z, p.a.x - p.b.x));
}
int32_t ZAngle(RunDataHeader* rd, ExprParams& params) {
  const PointPair p = FetchPoints(params);
  return FloatResult(rd, PlaneAngle(p.a.y - p.b.y, p.a.x - p.b.x));
}
int32_t XAngle(RunDataHeader* rd, ExprParams& params) {
  const PointPair p = FetchPoints(params);
  return FloatResult(rd, PlaneAngle(p.a.z - p.b.z, p.a.y - p.b.y));
}

template <FpsField Field>
int32_t FpsCameraValue(RunDataHeader* rd, ExprParams& params) {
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

// Wrapping int32 subtraction, as the movement expressions have always measured.
int32_t Difference(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

int32_t MouseXPos(RunDataHeader*, ExprParams&) {
  POINT p{};
  return ReadCursorPosition(p) ? p.x : 0;
}
int32_t MouseYPos(RunDataHeader*, ExprParams&) {
  POINT p{};
  return ReadCursorPosition(p) ? p.y : 0;
}
int32_t LastMouseXMovement(RunDataHeader* rd, ExprParams&) {
  POINT p{};
  return ReadCursorPosition(p) ? Difference(p.x, Data(rd)->recordedCursorX) : 0;
}
int32_t LastMouseYMovement(RunDataHeader* rd, ExprParams&) {
  POINT p{};
  return ReadCursorPosition(p) ? Difference(p.y, Data(rd)->recordedCursorY) : 0;
}

template <int Axis>
int32_t FallingVelocity(RunDataHeader* rd, ExprParams& params) {
  const int32_t camera = params.Int();
  const int32_t engine = params.Int();
  FallState state{};
  if (!GetFallState(rd, camera, engine, state)) return FloatResult(rd, 0.0f);
  const float v = Axis == 0 ? state.velocity.x : Axis == 1 ? state.velocity.y : state.velocity.z;
  return FloatResult(rd, v);
}

}  // namespace
}  // namespace vx::movement

using namespace vx;
using namespace vx::movement;

#define NODE PARAM_NUMBER, "Enter an Vorlanx Node's Fixed Value"
#define ENGINE PARAM_NUMBER, "Select Vorlanx Engine Fixed Value"
#define XYZ PARAM_NUMBER, "Enter X Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Y Coordinate (decimal accepted)", \
            PARAM_NUMBER, "Enter Z Coordinate (decimal accepted)"
#define SPEED PARAM_NUMBER, "Enter speed (decimal accepted)"
#define MOUSE                                                                                                  \
  PARAM_NUMBER, "Enter Old XMouse Coordinate", PARAM_NUMBER, "Enter Old YMouse Coordinate", PARAM_NUMBER,      \
      "Enter New XMouse Coordinate", PARAM_NUMBER, "Enter New YMouse Coordinate", PARAM_NUMBER,                \
      "Enter Rotation speed (decimal accepted)", PARAM_NUMBER, "Enter Movement speed (decimal accepted)",      \
      PARAM_NUMBER, "Enter Strafing speed (decimal accepted)", PARAM_NUMBER, "Enter Vertical movement (1 = On, 0 = Off)"
#define POINTS_AB                                                                                              \
  EXPR_PARAM_NUMBER, "Point A X", EXPR_PARAM_NUMBER, "Point A Y", EXPR_PARAM_NUMBER, "Point A Z",              \
      EXPR_PARAM_NUMBER, "Point B X", EXPR_PARAM_NUMBER, "Point B Y", EXPR_PARAM_NUMBER, "Point B Z"
#define FPS                                                                                                    \
  EXPR_PARAM_NUMBER, "Camera's FV", EXPR_PARAM_NUMBER, "Engine's FV", EXPR_PARAM_NUMBER, "Old XMouse",         \
      EXPR_PARAM_NUMBER, "Old YMouse", EXPR_PARAM_NUMBER, "New XMouse", EXPR_PARAM_NUMBER, "New YMouse",       \
      EXPR_PARAM_NUMBER, "Rotation speed (float)", EXPR_PARAM_NUMBER, "Movement speed (float)",                \
      EXPR_PARAM_NUMBER, "Strafing speed (float)", EXPR_PARAM_NUMBER, "Vertical movement (1 = On, 0 = Off)"
#define FALLING EXPR_PARAM_NUMBER, "Camera's FV", EXPR_PARAM_NUMBER, "Engine's FV"

// Host numbering: conditions, then actions, then expressions, each in this order.
VX_CONDITION(kConditionFlags, "%o : Node: %0 has a Movement", HasMovement, NODE);
VX_CONDITION(kConditionFlags, "%o : Node's: %0 Movement is paused", MovementIsPaused, NODE);
VX_CONDITION(kRaisedConditionFlags, "%o : Node's: %0 Path Movement is complete", PathMovementIsComplete, NODE);
VX_CONDITION(kConditionFlags, "%o : FPS Camera: %0 is falling due to gravity", FpsCameraIsFalling,
             PARAM_NUMBER, "Enter a Vorlanx Camera Node's Fixed Value", ENGINE);

VX_FORWARDING_ACTION("Move a Node: %0 to x:%1, y:%2, z:%3, speed: %4, in %5", StartPathMovement, NODE, XYZ, SPEED, ENGINE);
VX_FORWARDING_ACTION("Move a Node: %0 with waypoints: %1, to x:%2, y:%3, z:%4, speed: %5, in %6", StartWaypointMovement,
                     NODE, PARAM_TEXT, "Enter waypoints (eg. x,y,z|x,y,z etc. decimal accepted)", XYZ, SPEED, ENGINE);
VX_FORWARDING_ACTION("Move a Node: %0 in direction: pitch:%1, yaw:%2, roll: %3 speed: %4, in %5",
                     StartAngleDirectionMovement, NODE,
                     PARAM_NUMBER, "Enter X/Pitch Angle in degrees (decimal accepted)",
                     PARAM_NUMBER, "Enter Y/Yaw Angle in degrees (decimal accepted)",
                     PARAM_NUMBER, "Enter Z/Roll Angle in degrees (decimal accepted)", SPEED, ENGINE);
VX_FORWARDING_ACTION("Move a Node: %0 in the direction of: x:%1, y:%2, z:%3, speed: %4, in %5",
                     StartVectorDirectionMovement, NODE, XYZ, SPEED, ENGINE);
VX_ACTION("Set Node: %0's Movement speed to %1", SetMovementSpeed, NODE, SPEED);
VX_ACTION("Pause Node: %0's Movement", SetPaused<1>, NODE);
VX_ACTION("Resume Node: %0's Movement", SetPaused<0>, NODE);
VX_ACTION("Stop Node: %0's Movement", StopMovement, NODE);
VX_ACTION("Move FPS Camera Node: %0, within %1, from: %2, %3, to: %4, %5, speeds: %6, %7, %8, vertical (%9), autotarget (%A)",
          MoveFpsCamera, PARAM_NUMBER, "Enter an Vorlanx Camera Node's Fixed Value", ENGINE, MOUSE,
          PARAM_NUMBER, "Enter Auto Targetting (1 = On, 0 = Off)");
VX_ACTION("Set Mouse X Position: %0", SetMousePosition<CursorAxis::X>, PARAM_NUMBER, "Enter X Coordinate (screen coordinate)");
VX_ACTION("Set Mouse Y Position: %0", SetMousePosition<CursorAxis::Y>, PARAM_NUMBER, "Enter Y Coordinate (screen coordinate)");
VX_ACTION("Handle a Node's Collision: %0, within %1 at: x:%2, y:%3, z:%4", HandleNodeCollision, NODE, ENGINE,
          PARAM_NUMBER, "Enter Vorlanx Node's Collision X Coordinate (decimal accepted)",
          PARAM_NUMBER, "Enter Vorlanx Node's Collision Y Coordinate (decimal accepted)",
          PARAM_NUMBER, "Enter Vorlanx Node's Collision Z Coordinate (decimal accepted)");
VX_FORWARDING_ACTION("Move FPS Camera Node with gravity: %0, within %1, from: %2, %3, to: %4, %5, speeds: %6, %7, %8, "
                     "vertical (%9), jumping (%A, speed: %B) with gravity: %C, %D, %E, autotarget (%F)",
                     MoveFpsCameraWithGravity, PARAM_NUMBER, "Enter an Vorlanx Camera Node's Fixed Value", ENGINE, MOUSE,
                     PARAM_NUMBER, "Enter Jumping movement (1 = On, 0 = Off)",
                     PARAM_NUMBER, "Enter Jumping speed (decimal accepted)",
                     PARAM_NUMBER, "Enter Gravity X Velocity (decimal accepted)",
                     PARAM_NUMBER, "Enter Gravity Y Velocity (decimal accepted)",
                     PARAM_NUMBER, "Enter Gravity Z Velocity (decimal accepted)",
                     PARAM_NUMBER, "Enter Auto Targetting (1 = On, 0 = Off)");

VX_EXPRESSION(EXPR_FLOAT, "NodesMovementSpeed(", NodesMovementSpeed, EXPR_PARAM_NUMBER, "Enter an Vorlanx Node's Fixed Value");
VX_EXPRESSION(EXPR_FLOAT, "NodesMovementPathProgress(", NodesMovementPathProgress, EXPR_PARAM_NUMBER, "Enter an Vorlanx Node's Fixed Value");
VX_EXPRESSION(EXPR_FLOAT, "DistanceBetween(", Distance, POINTS_AB);
VX_EXPRESSION(EXPR_FLOAT, "XPosFPSCamera(", FpsCameraValue<FpsField::PositionX>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "YPosFPSCamera(", FpsCameraValue<FpsField::PositionY>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "ZPosFPSCamera(", FpsCameraValue<FpsField::PositionZ>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "XTargetFPSCamera(", FpsCameraValue<FpsField::TargetX>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "YTargetFPSCamera(", FpsCameraValue<FpsField::TargetY>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "ZTargetFPSCamera(", FpsCameraValue<FpsField::TargetZ>, FPS);
VX_EXPRESSION(EXPR_INT, "MouseXPos(", MouseXPos);
VX_EXPRESSION(EXPR_INT, "MouseYPos(", MouseYPos);
VX_EXPRESSION(EXPR_INT, "LastMouseXMovement(", LastMouseXMovement);
VX_EXPRESSION(EXPR_INT, "LastMouseYMovement(", LastMouseYMovement);
VX_EXPRESSION(EXPR_FLOAT, "XFallingVelocityFPS(", FallingVelocity<0>, FALLING);
VX_EXPRESSION(EXPR_FLOAT, "YFallingVelocityFPS(", FallingVelocity<1>, FALLING);
VX_EXPRESSION(EXPR_FLOAT, "ZFallingVelocityFPS(", FallingVelocity<2>, FALLING);
VX_EXPRESSION(EXPR_FLOAT, "YAngleBetween(", YAngle, POINTS_AB);
VX_EXPRESSION(EXPR_FLOAT, "ZAngleBetween(", ZAngle, POINTS_AB);
VX_EXPRESSION(EXPR_FLOAT, "XAngleBetween(", XAngle, POINTS_AB);

namespace vx::plugin {

const PluginConstants kConstants = {
    kPluginIdMO,                                 // identifier
    sizeof(MovementEditData),                    // editDataSize
    0x901,                                       // objectFlags
    0,                                           // extraFlags
    1,                                           // editDataVersion
    sizeof(MovementRunData),                     // runDataSize
    offsetof(MovementRunData, reader),           // headerSize
    0,                                           // HandleRunObject result
};

// The edit data is not read.
void Create(RunDataHeader* rd, const void*, const CreationRecord*) {
  MovementRunData* d = Data(rd);
  d->movements = HeapNew<MovementList>();
  // The first-person cache starts with a key no game is likely to pass; rand's range differs
  // between C libraries, so it is brought to 0..32767.
  d->cachedOldX = std::rand() % 32768;
  d->recordedCursorX = -1;
  d->recordedCursorY = -1;
}

void Handle(RunDataHeader* rd) {
  StepMovements(rd);
  RecordCursorPosition(rd);
}

// Nothing is sent: the nodes stay where they are.
void Destroy(RunDataHeader* rd) {
  MovementRunData* d = Data(rd);
  HeapDelete(d->movements);
  d->movements = nullptr;
}

}  // namespace vx::plugin
