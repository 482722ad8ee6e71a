// The camera plug-in: camera nodes on the shared node core with a target, an up vector, a field of
// view, an aspect ratio and clipping planes. Every setter stores into the run data and, while the
// camera is attached to a live engine, sends `MSG_ATTACH_CAMERA` so that the engine re-reads the
// whole record in place. The camera joins an engine through the engine's camera stack (stack.cpp);
// matrices, picking and frame statistics are in view.cpp; the setters and expressions of the
// camera's own settings are in camera_settings.h.
#include <cstring>

#include "engine/identifiers.h"
#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "framework/stored_edit_data.h"
#include "node/node.h"
#include "platform/tavrel.h"
#include "plugins/camera/camera_node.h"
#include "plugins/camera/camera_records.h"
#include "plugins/camera/camera_settings.h"
#include "plugins/camera/stack.h"
#include "plugins/camera/view.h"

namespace vx::camera {

// SyncTarget in camera_settings.h calls this directly, after setting OrientationSource to
// kOrientationFromTarget, so that mark is in the record the engine re-reads.
// CameraNode::BeforeRotationSync writes kOrientationFromRotation into the same field.
void SyncCameraNode(RunDataHeader* rd, const RunDataHeader* engine) { node::SyncNode<CameraNode>(rd, engine); }

}  // namespace vx::camera

// ---------------------------------------------------------------- registration, in host order

namespace {

using namespace vx;
using namespace vx::camera;
using N = node::NodeEntries<camera::CameraNode>;

// Only "Has collided with a node" below takes these flags. Counting the conditions from 0, it is
// entry 9, the number camera_node.h gives kHasCollidedWithANode, and entry 11 is
// kHasCollidedWithNode. Adding, removing or reordering conditions ahead of them shifts both
// numbers, and the collision check would then raise the wrong entries unless those constants
// change with them.
constexpr uint16_t kRaised = kRaisedConditionFlags;
// Prompts shared by several entries: kXTarget to kZTarget also prompt for the end point of both
// ray picks, and kEngineFixedValue serves both the stack condition and the stack indices
// expression.
const char kSelectEngine[] = "Select Vorlanx Engine object";
const char kEngineFixedValue[] = "Enter Vorlanx Engine Fixed Value";
const char kIndexInStack[] = "Enter index in stack";
const char kXTarget[] = "Enter X Target (decimal accepted)";
const char kYTarget[] = "Enter Y Target (decimal accepted)";
const char kZTarget[] = "Enter Z Target (decimal accepted)";
const char kNodeFixedValue[] = "Enter Fixed Value of Vorlanx Node";

// Conditions; the collision check raises camera::kHasCollidedWithANode and kHasCollidedWithNode.
VX_CONDITION(kConditionFlags, "%o : Added to Vorlanx Engine (%0) stack", AddedToEngineStack, PARAM_NUMBER, kEngineFixedValue);
VX_CONDITION(kConditionFlags, "%o : Has Parent Node", N::HasParentNode);
VX_CONDITION(kConditionFlags, "X position of %o %0", N::PositionCompare<0>, PARAM_COMPARISON, "Compare X position to a value");
VX_CONDITION(kConditionFlags, "Y position of %o %0", N::PositionCompare<1>, PARAM_COMPARISON, "Compare Y position to a value");
VX_CONDITION(kConditionFlags, "Z position of %o %0", N::PositionCompare<2>, PARAM_COMPARISON, "Compare Z position to a value");
VX_CONDITION(kConditionFlags, "%o : Is visible", N::IsVisible);
VX_CONDITION(kConditionFlags, "%o : Is Drawing Debug Data", N::IsDrawingDebugData);
// BindsTargetAndRotation answers the stored byte, which the three Bind actions keep at 0 or 1;
// Create copies the edit data's byte as it is.
VX_CONDITION(kConditionFlags, "%o : Binds Target and Rotation", BindsTargetAndRotation);
VX_CONDITION(kConditionFlags, "%o : Uses collisions", N::UsesCollisions);
VX_CONDITION(kRaised, "%o : Has collided with a node", N::HasCollidedWithANode);
VX_CONDITION(kConditionFlags, "%o : Is truly visible", N::IsTrulyVisible);
VX_CONDITION(kConditionFlags, "%o : Has collided with node: %0", N::HasCollidedWithNode, PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node that the object may collide with");

// Actions
VX_ACTION("Add to Vorlanx Engine (%0) stack", AddToEngineStack, PARAM_OBJECT, kSelectEngine);
VX_ACTION("Insert in Vorlanx Engine (%0) stack at %1", InsertInEngineStack, PARAM_OBJECT, kSelectEngine, PARAM_NUMBER, kIndexInStack);
VX_ACTION("Remove from Vorlanx Engine (%0) stack at %1", RemoveFromEngineStackAt, PARAM_OBJECT, kSelectEngine, PARAM_NUMBER, kIndexInStack);
VX_ACTION("Remove all from Vorlanx Engine (%0) stack", RemoveAllFromEngineStack, PARAM_OBJECT, kSelectEngine);
VX_ACTION("Set Parent Node to %0", N::SetParentNode, PARAM_NUMBER, "Enter Fixed Value of an Vorlanx Node (0 for none)");
VX_ACTION("Set X Coordinate to %0", N::SetPositionAxis<0>, PARAM_NUMBER, "Enter X Coordinate (decimal accepted)");
VX_ACTION("Set Y Coordinate to %0", N::SetPositionAxis<1>, PARAM_NUMBER, "Enter Y Coordinate (decimal accepted)");
VX_ACTION("Set Z Coordinate to %0", N::SetPositionAxis<2>, PARAM_NUMBER, "Enter Z Coordinate (decimal accepted)");
VX_ACTION("Set X Angle to %0", N::SetRotationAxis<0>, PARAM_NUMBER, "Enter X Angle (decimal accepted)");
VX_ACTION("Set Y Angle to %0", N::SetRotationAxis<1>, PARAM_NUMBER, "Enter Y Angle (decimal accepted)");
VX_ACTION("Set Z Angle to %0", N::SetRotationAxis<2>, PARAM_NUMBER, "Enter Z Angle (decimal accepted)");
VX_ACTION("Set X Scale to %0", N::SetScaleAxis<0>, PARAM_NUMBER, "Enter X Scale (decimal accepted)");
VX_ACTION("Set Y Scale to %0", N::SetScaleAxis<1>, PARAM_NUMBER, "Enter Y Scale (decimal accepted)");
VX_ACTION("Set Z Scale to %0", N::SetScaleAxis<2>, PARAM_NUMBER, "Enter Z Scale (decimal accepted)");
VX_ACTION("Show", N::Show);
VX_ACTION("Hide", N::Hide);
VX_ACTION("Set visibility to %0", N::SetVisibility, PARAM_NUMBER, "Set visibility (0 = hide, 1 = show)");
VX_ACTION("Set Automatic Culling mode to Box", N::SetCullingTo<node::kCullBox>);
VX_ACTION("Set Automatic Culling mode to Frustum Box", N::SetCullingTo<node::kCullFrustumBox>);
VX_ACTION("Set Automatic Culling mode to Frustum Sphere", N::SetCullingTo<node::kCullFrustumSphere>);
VX_ACTION("Set Automatic Culling mode to Off", N::SetCullingTo<node::kCullOff>);
VX_ACTION("Set Automatic Culling mode to %0", N::SetCullingMode, PARAM_NUMBER, "Set Automatic Culling mode (0 = Off, 1 = Box, 2 = Frustum Box, 3 = Frustum Sphere)");
VX_ACTION("Draw Debug Data: Off", N::DrawDebugDataOff);
VX_ACTION("Draw Debug Data: On", N::DrawDebugDataOn);
VX_ACTION("Draw Debug Data: %0", N::SetDrawDebugData, PARAM_NUMBER, "Set Draw Debug Data (0 = Off, 1 = On)");
// Unlike the up vector and the other settings, which go through Sync, these call SyncCameraNode
// themselves after checking EngineReachable. The value is stored either way, but OrientationSource
// changes only when that check passes.
VX_ACTION("Set X Target to %0", SetTargetAxis<0>, PARAM_NUMBER, kXTarget);
VX_ACTION("Set Y Target to %0", SetTargetAxis<1>, PARAM_NUMBER, kYTarget);
VX_ACTION("Set Z Target to %0", SetTargetAxis<2>, PARAM_NUMBER, kZTarget);
VX_ACTION("Set Up Vector X Position to %0", SetUpVectorAxis<0>, PARAM_NUMBER, "Enter X Position (decimal accepted)");
VX_ACTION("Set Up Vector Y Position to %0", SetUpVectorAxis<1>, PARAM_NUMBER, "Enter Y Position (decimal accepted)");
VX_ACTION("Set Up Vector Z Position to %0", SetUpVectorAxis<2>, PARAM_NUMBER, "Enter Z Position (decimal accepted)");
// The prompt asks for degrees and SetFieldOfView stores radians through kPi in double precision:
// 72 becomes 72 × 3.1415926535 / 180 ≈ 1.2566371, and FOV( below converts back with the same kPi,
// giving about 72 again. Create copies the edit data's radians without converting.
VX_ACTION("Set Field of View to %0", SetFieldOfView, PARAM_NUMBER, "Enter FOV (default: 72)");
VX_ACTION("Set Aspect Ratio to %0", SetFloat<&CameraRunData::AspectRatio>, PARAM_NUMBER, "Enter Aspect Ratio (default: 4.0 / 3.0)");
VX_ACTION("Set Near Clipping Plane to %0", SetFloat<&CameraRunData::NearClipping>, PARAM_NUMBER, "Enter Near Clipping Plane (default: 1.0)");
VX_ACTION("Set Far Clipping Plane to %0", SetFloat<&CameraRunData::FarClipping>, PARAM_NUMBER, "Enter Far Clipping Plane (default: 2000.0)");
VX_ACTION("Bind Target And Rotation: Off", BindTargetAndRotationTo<0>);
VX_ACTION("Bind Target And Rotation: On", BindTargetAndRotationTo<1>);
// Any nonzero entry stores 1, so entering 5 leaves the byte at 1, the same as the On action.
VX_ACTION("Bind Target And Rotation: %0", SetBindTargetAndRotation, PARAM_NUMBER, "Set Bind Target And Rotation (0 = Off, 1 = On)");
VX_ACTION("Use Collisions: On", N::UseCollisionsOn);
VX_ACTION("Use Collisions: Off", N::UseCollisionsOff);
VX_ACTION("Use Collisions: %0", N::SetUseCollisions, PARAM_NUMBER, "Set Use Collisions (0 = Off, 1 = On)");
VX_ACTION("Set Collision X Radius to %0", N::SetCollisionRadiusAxis<0>, PARAM_NUMBER, "Enter X Radius (decimal accepted)");
VX_ACTION("Set Collision Y Radius to %0", N::SetCollisionRadiusAxis<1>, PARAM_NUMBER, "Enter Y Radius (decimal accepted)");
VX_ACTION("Set Collision Z Radius to %0", N::SetCollisionRadiusAxis<2>, PARAM_NUMBER, "Enter Z Radius (decimal accepted)");
VX_ACTION("Set Collision X Translation to %0", N::SetCollisionTranslationAxis<0>, PARAM_NUMBER, "Enter X Translation (decimal accepted)");
VX_ACTION("Set Collision Y Translation to %0", N::SetCollisionTranslationAxis<1>, PARAM_NUMBER, "Enter Y Translation (decimal accepted)");
VX_ACTION("Set Collision Z Translation to %0", N::SetCollisionTranslationAxis<2>, PARAM_NUMBER, "Enter Z Translation (decimal accepted)");
// Each writes the value both to the header's width or height and to the run data's ObjectWidth or
// ObjectHeight; ObjWidth( and ObjHeight( read the header copy.
VX_ACTION("Set Object's Width %0", SetObjectWidth, PARAM_NUMBER, "Enter Width");
VX_ACTION("Set Object's Height %0", SetObjectHeight, PARAM_NUMBER, "Enter Height");
VX_ACTION("Set Position to %0, %1, %2", N::SetPosition, PARAM_NUMBER, "Enter X Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Y Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Z Coordinate (decimal accepted)");
VX_ACTION("Set Rotation to %0, %1, %2", N::SetRotation, PARAM_NUMBER, "Enter X Angle (decimal accepted)", PARAM_NUMBER, "Enter Y Angle (decimal accepted)", PARAM_NUMBER, "Enter Z Angle (decimal accepted)");
VX_ACTION("Set Scale to %0, %1, %2", N::SetScale, PARAM_NUMBER, "Enter X Scale (decimal accepted)", PARAM_NUMBER, "Enter Y Scale (decimal accepted)", PARAM_NUMBER, "Enter Z Scale (decimal accepted)");
// SetTarget reads all three parameters in %0, %1, %2 order before writing any, then syncs once,
// where three single-axis actions would sync three times.
VX_ACTION("Set Target to %0, %1, %2", SetTarget, PARAM_NUMBER, kXTarget, PARAM_NUMBER, kYTarget, PARAM_NUMBER, kZTarget);
VX_ACTION("Constant Mouse Pick: Off", ConstantMousePickOff);
VX_ACTION("Constant Mouse Pick: On", ConstantMousePickOn);
VX_ACTION("Mouse Pick Once", MousePickOnce);
// The six parameters are the start point, then the end point, whose prompts reuse the target
// texts; the face-data variant below takes the same six.
VX_ACTION("Ray Pick From %0,%1,%2 to %3,%4,%5", RayPick, PARAM_NUMBER, "Enter Start X (decimal accepted)", PARAM_NUMBER, "Enter Start Y (decimal accepted)", PARAM_NUMBER, "Enter Start Z (decimal accepted)", PARAM_NUMBER, kXTarget, PARAM_NUMBER, kYTarget, PARAM_NUMBER, kZTarget);
VX_ACTION("Ray Pick From %0,%1,%2 to %3,%4,%5 With Facedata", RayPickWithFaceData, PARAM_NUMBER, "Enter Start X (decimal accepted)", PARAM_NUMBER, "Enter Start Y (decimal accepted)", PARAM_NUMBER, "Enter Start Z (decimal accepted)", PARAM_NUMBER, kXTarget, PARAM_NUMBER, kYTarget, PARAM_NUMBER, kZTarget);

// Expressions
VX_EXPRESSION(EXPR_TEXT, "CameraEngineStackIndicies$(", CameraEngineStackIndices, EXPR_PARAM_NUMBER, kEngineFixedValue);
VX_EXPRESSION(EXPR_INT, "ParentNode(", N::ParentNode);
VX_EXPRESSION(EXPR_FLOAT, "XPosition(", N::PositionOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YPosition(", N::PositionOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZPosition(", N::PositionOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "XRotation(", N::RotationOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YRotation(", N::RotationOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZRotation(", N::RotationOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "XScale(", N::ScaleOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YScale(", N::ScaleOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZScale(", N::ScaleOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "AutoCull(", N::AutoCull);  // registered float, answers an integer
// TargetOf sends MSG_GET_CAMERA_TARGET to the remembered engine. When the send succeeds, it
// overwrites only the asked axis of the stored target with the reply. When it fails, it answers
// the stored value. Reading XTarget( and then YTarget( therefore asks the engine twice.
VX_EXPRESSION(EXPR_FLOAT, "XTarget(", TargetOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YTarget(", TargetOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZTarget(", TargetOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "XUpVector(", UpVectorOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YUpVector(", UpVectorOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZUpVector(", UpVectorOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "FOV(", FieldOfViewInDegrees);
VX_EXPRESSION(EXPR_FLOAT, "AspectRatio(", FloatOf<&CameraRunData::AspectRatio>);
VX_EXPRESSION(EXPR_FLOAT, "NearClipping(", FloatOf<&CameraRunData::NearClipping>);
VX_EXPRESSION(EXPR_FLOAT, "FarClipping(", FloatOf<&CameraRunData::FarClipping>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionXRadius(", N::CollisionRadiusOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionYRadius(", N::CollisionRadiusOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionZRadius(", N::CollisionRadiusOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionXTranslation(", N::CollisionTranslationOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionYTranslation(", N::CollisionTranslationOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionZTranslation(", N::CollisionTranslationOf<2>);
// These and the collision location expressions take a node's fixed value as their one parameter,
// which selects the hit record they read.
VX_EXPRESSION(EXPR_FLOAT, "XCollisionIntersection(", N::CollisionIntersectionOf<0>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "YCollisionIntersection(", N::CollisionIntersectionOf<1>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "ZCollisionIntersection(", N::CollisionIntersectionOf<2>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteXPosition(", N::AbsolutePositionOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteYPosition(", N::AbsolutePositionOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZPosition(", N::AbsolutePositionOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteXRotation(", N::AbsoluteRotationOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteYRotation(", N::AbsoluteRotationOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZRotation(", N::AbsoluteRotationOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteXScale(", N::AbsoluteScaleOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteYScale(", N::AbsoluteScaleOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZScale(", N::AbsoluteScaleOf<2>);
VX_EXPRESSION(EXPR_INT, "ViewMatrix(", ViewMatrix);
VX_EXPRESSION(EXPR_INT, "ProjectionMatrix(", ProjectionMatrix);
VX_EXPRESSION(EXPR_TEXT, "ViewMatrix$(", ViewMatrixText);
VX_EXPRESSION(EXPR_TEXT, "ProjectionMatrix$(", ProjectionMatrixText);
// Both answer the header's width and height, which Create fills from the edit data and the size
// actions overwrite.
VX_EXPRESSION(EXPR_INT, "ObjWidth(", ObjectWidth);
VX_EXPRESSION(EXPR_INT, "ObjHeight(", ObjectHeight);
VX_EXPRESSION(EXPR_INT, "FVLastCollision(", N::FVLastCollision);
VX_EXPRESSION(EXPR_FLOAT, "XCollisionLocation(", N::CollisionLocationOf<0>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "YCollisionLocation(", N::CollisionLocationOf<1>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "ZCollisionLocation(", N::CollisionLocationOf<2>, EXPR_PARAM_NUMBER, kNodeFixedValue);
// CollisionTargetLocation looks up the record for the given fixed value through the node core and
// answers 0.0 when there is none, so a result of 0 cannot tell a miss from a hit at zero.
VX_EXPRESSION(EXPR_FLOAT, "XCollisionTargetLocation(", CollisionTargetLocation<0>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "YCollisionTargetLocation(", CollisionTargetLocation<1>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "ZCollisionTargetLocation(", CollisionTargetLocation<2>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_INT, "MousePickFV(", MousePickFV);
VX_EXPRESSION(EXPR_FLOAT, "MousePickX(", MousePickX);
VX_EXPRESSION(EXPR_FLOAT, "MousePickY(", MousePickY);
VX_EXPRESSION(EXPR_FLOAT, "MousePickZ(", MousePickZ);
VX_EXPRESSION(EXPR_TEXT, "MousePickName$(", MousePickName);
VX_EXPRESSION(EXPR_FLOAT, "GetFPS(", GetFPS);
VX_EXPRESSION(EXPR_FLOAT, "GetTri(", GetTri);
VX_EXPRESSION(EXPR_INT, "MousePickFI(", MousePickFI);
VX_EXPRESSION(EXPR_INT, "MousePickFM(", MousePickFM);

}  // namespace

// ---------------------------------------------------------------- lifecycle

namespace vx::plugin {

// editDataSize and runDataSize come from sizeof, 136 and 1056 bytes as camera_node.h asserts.
// headerSize is ParamReader's offset, 0x27C or 636 bytes, the size of HostHeader636, so the host
// header ends where the camera's own fields begin. A layout change in camera_records.h moves these
// values with it, while the static_asserts catch shifted engine offsets.
const PluginConstants kConstants = {
    kPluginIdCA,                 // identifier
    uint16_t(sizeof(camera::CameraEditData)),  // editDataSize
    0x910,                       // objectFlags
    0,                           // extraFlags
    1,                           // editDataVersion
    uint32_t(sizeof(camera::CameraRunData)),   // runDataSize
    uint32_t(offsetof(camera::CameraRunData, ParamReader)),  // headerSize
    0,                           // HandleRunObject result
};

// Create only stores values. It keeps the creation record's position when one is given, else the
// run data's current x and y. It copies the edit settings when editData is present, and it records
// the frame window's client size. With editData null, the size, node state and camera settings are
// left as the run data already holds them.
void Create(RunDataHeader* rd, const void* editData, const CreationRecord* creation) {
  camera::CameraRunData* d = camera::Data(rd);
  d->CreationX = creation != nullptr ? creation->x : rd->x;
  d->CreationY = creation != nullptr ? creation->y : rd->y;
  if (editData != nullptr) {
    const auto edit = ReadStoredEditData<camera::CameraEditData>(editData);
    // The 16-bit stored size widens into both the header and the run data copy, which
    // SetObjectWidth and SetObjectHeight later keep in step.
    rd->width = edit.ObjectWidth;
    rd->height = edit.ObjectHeight;
    d->ObjectWidth = edit.ObjectWidth;
    d->ObjectHeight = edit.ObjectHeight;
    node::CreateNode<camera::CameraNode>(rd, &edit, creation);
    std::memcpy(d->Target, edit.Target, sizeof d->Target);
    std::memcpy(d->UpVector, edit.UpVector, sizeof d->UpVector);
    d->FieldOfView = edit.FieldOfView;  // the editor stores radians already
    d->AspectRatio = edit.AspectRatio;
    d->NearClipping = edit.NearClipping;
    d->FarClipping = edit.FarClipping;
    d->BindTargetAndRotation = edit.BindTargetAndRotation;
  }
  // A call that fails leaves the rectangle as it was: start from an empty one.
  TavrelRect client{0, 0, 0, 0};
  // Width and height are taken from right and bottom alone, which equals the client size when the
  // rectangle starts at 0,0; if the call fails, the zeroed start leaves both at 0.
  GetWindowClientRect(rd->runHeader->frameWindow, &client);
  d->WindowWidth = client.right;
  d->WindowHeight = client.bottom;
  // Nothing is sent here: attachment waits for the first frame or a stack action.
}

// The first frame attaches the camera to the first engine in the frame only, and puts it on that
// engine's camera stack at the end.
void Handle(RunDataHeader* rd) {
  // AutoAttachOnce returns the engine it attached to, or null. Only a non-null result puts the
  // camera on a stack, so a frame that attaches nothing leaves every stack alone.
  RunDataHeader* engine = node::AutoAttachOnce<camera::CameraNode>(rd);
  if (engine != nullptr) camera::AppendToStackOf(rd, engine);
}

void Destroy(RunDataHeader* rd) {
  // The engine is read before DetachAtDestroy runs, so RemoveFromStackOf still receives the engine
  // the camera was linked to even if detaching resets the link.
  RunDataHeader* engine = node::LinkOf<camera::CameraNode>(rd).AttachedEngine;
  // The camera leaves that engine's stack only when DetachAtDestroy returns true; otherwise no
  // stack is touched.
  if (node::DetachAtDestroy<camera::CameraNode>(rd)) camera::RemoveFromStackOf(rd, engine);
}

}  // namespace vx::plugin
