// The movement plug-in: moves the nodes of other objects of the frame to points, along waypoints
// and in directions, one movement per node, stepped every frame; drives a first-person camera from
// the mouse; reads and sets the cursor; answers distances and angles. It owns no node: every entry
// names the node and the engine by fixed value. The entries' routines are in the headers named
// after what they work on: movement_entries.h, fps_camera_entries.h, cursor_entries.h and
// geometry_entries.h.
#include <cstdlib>
#include <new>

#include "engine/identifiers.h"
#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/heap.h"
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "plugins/movement/cursor.h"
#include "plugins/movement/cursor_entries.h"
#include "plugins/movement/fps_camera_entries.h"
#include "plugins/movement/geometry_entries.h"
#include "plugins/movement/movement_entries.h"
#include "plugins/movement/movement_records.h"
#include "plugins/movement/movements.h"

using namespace vx;
using namespace vx::movement;

// Each of these macros expands to pairs of a parameter kind and its prompt text, which is the form
// the registration macros below take.
#define NODE PARAM_NUMBER, "Enter an Vorlanx Node's Fixed Value"
#define ENGINE PARAM_NUMBER, "Select Vorlanx Engine Fixed Value"
// XYZ fills three placeholders in X, Y, Z order. For example, in "Move a Node: %0 to x:%1, y:%2,
// z:%3, speed: %4, in %5", NODE is %0, XYZ is %1 to %3, SPEED is %4 and ENGINE is %5.
#define XYZ PARAM_NUMBER, "Enter X Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Y Coordinate (decimal accepted)", \
            PARAM_NUMBER, "Enter Z Coordinate (decimal accepted)"
#define SPEED PARAM_NUMBER, "Enter speed (decimal accepted)"
// MOUSE adds eight parameters: the old and new mouse coordinates, three speeds and the vertical
// switch. In the camera actions they fill %2 through %9, after the camera node and the engine.
#define MOUSE                                                                                                  \
  PARAM_NUMBER, "Enter Old XMouse Coordinate", PARAM_NUMBER, "Enter Old YMouse Coordinate", PARAM_NUMBER,      \
      "Enter New XMouse Coordinate", PARAM_NUMBER, "Enter New YMouse Coordinate", PARAM_NUMBER,                \
      "Enter Rotation speed (decimal accepted)", PARAM_NUMBER, "Enter Movement speed (decimal accepted)",      \
      PARAM_NUMBER, "Enter Strafing speed (decimal accepted)", PARAM_NUMBER, "Enter Vertical movement (1 = On, 0 = Off)"
// POINTS_AB gives six expression parameters, point A's coordinates and then point B's. The
// distance expression and the three angle expressions share it.
#define POINTS_AB                                                                                              \
  EXPR_PARAM_NUMBER, "Point A X", EXPR_PARAM_NUMBER, "Point A Y", EXPR_PARAM_NUMBER, "Point A Z",              \
      EXPR_PARAM_NUMBER, "Point B X", EXPR_PARAM_NUMBER, "Point B Y", EXPR_PARAM_NUMBER, "Point B Z"
// FPS is the expression form of the camera action's first ten parameters: camera, engine, the four
// mouse values, three speeds and vertical. It has no autotarget parameter.
#define FPS                                                                                                    \
  EXPR_PARAM_NUMBER, "Camera's FV", EXPR_PARAM_NUMBER, "Engine's FV", EXPR_PARAM_NUMBER, "Old XMouse",         \
      EXPR_PARAM_NUMBER, "Old YMouse", EXPR_PARAM_NUMBER, "New XMouse", EXPR_PARAM_NUMBER, "New YMouse",       \
      EXPR_PARAM_NUMBER, "Rotation speed (float)", EXPR_PARAM_NUMBER, "Movement speed (float)",                \
      EXPR_PARAM_NUMBER, "Strafing speed (float)", EXPR_PARAM_NUMBER, "Vertical movement (1 = On, 0 = Off)"
// FALLING takes only the camera and the engine.
#define FALLING EXPR_PARAM_NUMBER, "Camera's FV", EXPR_PARAM_NUMBER, "Engine's FV"

// Host numbering: conditions, then actions, then expressions, each in this order. The movements
// raise movement::kPathCompleteCondition.
VX_CONDITION(kConditionFlags, "%o : Node: %0 has a Movement", HasMovement, NODE);
VX_CONDITION(kConditionFlags, "%o : Node's: %0 Movement is paused", MovementIsPaused, NODE);
// Conditions are numbered by position, so HasMovement is 0, MovementIsPaused is 1 and this one is
// 2, the value of kPathCompleteCondition that the step raises. Inserting or moving a condition
// ahead of it would make finished paths raise a different condition.
VX_CONDITION(kRaisedConditionFlags, "%o : Node's: %0 Path Movement is complete", PathMovementIsComplete, NODE);
// This condition spells out its own camera prompt instead of using NODE, then takes ENGINE.
VX_CONDITION(kConditionFlags, "%o : FPS Camera: %0 is falling due to gravity", FpsCameraIsFalling,
             PARAM_NUMBER, "Enter a Vorlanx Camera Node's Fixed Value", ENGINE);

// The four start actions differ only in what follows NODE: a target, waypoint text then a target,
// three angles, or a vector. SPEED and ENGINE end each of them.
VX_ACTION("Move a Node: %0 to x:%1, y:%2, z:%3, speed: %4, in %5", StartPathMovement, NODE, XYZ, SPEED, ENGINE);
// The waypoint text is split into groups at "|" with "x,y,z" in each group. For example,
// "1,2,3|4,5,6" gives two points, which come before the x, y, z target in the movement's points.
VX_ACTION("Move a Node: %0 with waypoints: %1, to x:%2, y:%3, z:%4, speed: %5, in %6", StartWaypointMovement,
          NODE, PARAM_TEXT, "Enter waypoints (eg. x,y,z|x,y,z etc. decimal accepted)", XYZ, SPEED, ENGINE);
VX_ACTION("Move a Node: %0 in direction: pitch:%1, yaw:%2, roll: %3 speed: %4, in %5",
          StartAngleDirectionMovement, NODE,
          PARAM_NUMBER, "Enter X/Pitch Angle in degrees (decimal accepted)",
          PARAM_NUMBER, "Enter Y/Yaw Angle in degrees (decimal accepted)",
          PARAM_NUMBER, "Enter Z/Roll Angle in degrees (decimal accepted)", SPEED, ENGINE);
VX_ACTION("Move a Node: %0 in the direction of: x:%1, y:%2, z:%3, speed: %4, in %5",
          StartVectorDirectionMovement, NODE, XYZ, SPEED, ENGINE);
VX_ACTION("Set Node: %0's Movement speed to %1", SetMovementSpeed, NODE, SPEED);
// Pause and resume share one routine, and the template argument chooses the value the movement is
// set to.
VX_ACTION("Pause Node: %0's Movement", SetPaused<1>, NODE);
VX_ACTION("Resume Node: %0's Movement", SetPaused<0>, NODE);
VX_ACTION("Stop Node: %0's Movement", StopMovement, NODE);
// Placeholders past %9 continue with letters. Here %0 is the camera, %1 the engine, MOUSE fills %2
// to %9 and %A is autotarget, the eleventh parameter.
VX_ACTION("Move FPS Camera Node: %0, within %1, from: %2, %3, to: %4, %5, speeds: %6, %7, %8, vertical (%9), autotarget (%A)",
          MoveFpsCamera, PARAM_NUMBER, "Enter an Vorlanx Camera Node's Fixed Value", ENGINE, MOUSE,
          PARAM_NUMBER, "Enter Auto Targetting (1 = On, 0 = Off)");
// Each axis has its own instance of one routine, chosen by the template argument. Each instance
// takes a single screen coordinate.
VX_ACTION("Set Mouse X Position: %0", SetMousePosition<CursorAxis::X>, PARAM_NUMBER, "Enter X Coordinate (screen coordinate)");
VX_ACTION("Set Mouse Y Position: %0", SetMousePosition<CursorAxis::Y>, PARAM_NUMBER, "Enter Y Coordinate (screen coordinate)");
VX_ACTION("Handle a Node's Collision: %0, within %1 at: x:%2, y:%3, z:%4", HandleNodeCollision, NODE, ENGINE,
          PARAM_NUMBER, "Enter Vorlanx Node's Collision X Coordinate (decimal accepted)",
          PARAM_NUMBER, "Enter Vorlanx Node's Collision Y Coordinate (decimal accepted)",
          PARAM_NUMBER, "Enter Vorlanx Node's Collision Z Coordinate (decimal accepted)");
// This action has sixteen parameters: camera %0, engine %1, MOUSE %2 to %9, jumping %A, jump speed
// %B, gravity X, Y and Z %C to %E, and autotarget %F.
VX_ACTION("Move FPS Camera Node with gravity: %0, within %1, from: %2, %3, to: %4, %5, speeds: %6, %7, %8, "
          "vertical (%9), jumping (%A, speed: %B) with gravity: %C, %D, %E, autotarget (%F)",
          MoveFpsCameraWithGravity, PARAM_NUMBER, "Enter an Vorlanx Camera Node's Fixed Value", ENGINE, MOUSE,
          PARAM_NUMBER, "Enter Jumping movement (1 = On, 0 = Off)",
          PARAM_NUMBER, "Enter Jumping speed (decimal accepted)",
          PARAM_NUMBER, "Enter Gravity X Velocity (decimal accepted)",
          PARAM_NUMBER, "Enter Gravity Y Velocity (decimal accepted)",
          PARAM_NUMBER, "Enter Gravity Z Velocity (decimal accepted)",
          PARAM_NUMBER, "Enter Auto Targetting (1 = On, 0 = Off)");

// Expressions are numbered from 0 in this order, starting at NodesMovementSpeed. They are separate
// from the numbering of conditions and actions.
VX_EXPRESSION(EXPR_FLOAT, "NodesMovementSpeed(", NodesMovementSpeed, EXPR_PARAM_NUMBER, "Enter an Vorlanx Node's Fixed Value");
VX_EXPRESSION(EXPR_FLOAT, "NodesMovementPathProgress(", NodesMovementPathProgress, EXPR_PARAM_NUMBER, "Enter an Vorlanx Node's Fixed Value");
VX_EXPRESSION(EXPR_FLOAT, "DistanceBetween(", Distance, POINTS_AB);
// The six camera expressions are one routine whose template argument picks the position or target
// component. All six take the same FPS parameters.
VX_EXPRESSION(EXPR_FLOAT, "XPosFPSCamera(", FpsCameraValue<FpsField::PositionX>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "YPosFPSCamera(", FpsCameraValue<FpsField::PositionY>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "ZPosFPSCamera(", FpsCameraValue<FpsField::PositionZ>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "XTargetFPSCamera(", FpsCameraValue<FpsField::TargetX>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "YTargetFPSCamera(", FpsCameraValue<FpsField::TargetY>, FPS);
VX_EXPRESSION(EXPR_FLOAT, "ZTargetFPSCamera(", FpsCameraValue<FpsField::TargetZ>, FPS);
// The four mouse expressions take no parameters and return integers.
VX_EXPRESSION(EXPR_INT, "MouseXPos(", MouseXPos);
VX_EXPRESSION(EXPR_INT, "MouseYPos(", MouseYPos);
VX_EXPRESSION(EXPR_INT, "LastMouseXMovement(", LastMouseXMovement);
VX_EXPRESSION(EXPR_INT, "LastMouseYMovement(", LastMouseYMovement);
// The index 0, 1 or 2 selects the X, Y or Z component of the falling velocity.
VX_EXPRESSION(EXPR_FLOAT, "XFallingVelocityFPS(", FallingVelocity<0>, FALLING);
VX_EXPRESSION(EXPR_FLOAT, "YFallingVelocityFPS(", FallingVelocity<1>, FALLING);
VX_EXPRESSION(EXPR_FLOAT, "ZFallingVelocityFPS(", FallingVelocity<2>, FALLING);
// The angle expressions are listed Y, Z, X, which gives them the numbers 16, 17 and 18. Reordering
// them would renumber them.
VX_EXPRESSION(EXPR_FLOAT, "YAngleBetween(", YAngle, POINTS_AB);
VX_EXPRESSION(EXPR_FLOAT, "ZAngleBetween(", ZAngle, POINTS_AB);
VX_EXPRESSION(EXPR_FLOAT, "XAngleBetween(", XAngle, POINTS_AB);

namespace vx::plugin {

// Both data sizes come from the record types. headerSize is where ParamReader starts in
// MovementRunData, so it moves whenever fields before ParamReader are added or removed.
const PluginConstants kConstants = {
    kPluginIdMO,                                 // identifier
    sizeof(MovementEditData),                    // editDataSize
    0x901,                                       // objectFlags
    0,                                           // extraFlags
    1,                                           // editDataVersion
    sizeof(MovementRunData),                     // runDataSize
    offsetof(MovementRunData, ParamReader),      // headerSize
    0,                                           // HandleRunObject result
};

// The edit data is not read.
void Create(RunDataHeader* rd, const void*, const CreationRecord*) {
  // Data reinterprets the header as the whole run-data record, which is valid because runDataSize
  // is sizeof(MovementRunData).
  MovementRunData* d = Data(rd);
  // Each object gets its own movement list. StepMovements and the entries reach the list through
  // this pointer, and Destroy frees it.
  d->Movements = HeapNew<MovementList>();
  // The first-person cache starts with a key no game is likely to pass; rand's range differs
  // between C libraries, so it is brought to 0..32767.
  d->CachedOldX = std::rand() % 32768;
  // Both recorded cursor coordinates start at -1, before Handle's first call to
  // RecordCursorPosition.
  d->RecordedCursorX = -1;
  d->RecordedCursorY = -1;
}

void Handle(RunDataHeader* rd) {
  // Handle runs each frame and advances every movement before the cursor is recorded.
  StepMovements(rd);
  RecordCursorPosition(rd);
}

// Nothing is sent: the nodes stay where they are.
void Destroy(RunDataHeader* rd) {
  MovementRunData* d = Data(rd);
  // Freeing the list also releases every movement's point vector. The pointer is then cleared so
  // the run data keeps no pointer to freed memory.
  HeapDelete(d->Movements);
  d->Movements = nullptr;
}

}  // namespace vx::plugin
