// The light plug-in: point, spot and directional lights on the shared node core. Every setter
// stores into the run data and, while attached to a live engine, sends `MSG_ATTACH_LIGHT` so that
// the engine re-reads the whole record in place. The setters and expressions of the light's own
// settings are in light_settings.h.
#include "engine/identifiers.h"
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "framework/stored_edit_data.h"
#include "node/node.h"
#include "plugins/light/light_node.h"
#include "plugins/light/light_records.h"
#include "plugins/light/light_settings.h"

// ---------------------------------------------------------------- registration, in host order

namespace {

using namespace vx;
using N = node::NodeEntries<light::LightNode>;
using light::LightRunData;

// The two collision conditions register with these flags instead of kConditionFlags; no other
// entry in this list uses them.
constexpr uint16_t kRaised = kRaisedConditionFlags;

// Conditions; the collision check raises light::kHasCollidedWithANode and kHasCollidedWithNode.
VX_CONDITION(kConditionFlags, "%o : Added to Vorlanx Engine (%0)", N::AddedToEngine, PARAM_NUMBER, "Enter Vorlanx Engine Fixed Value");
VX_CONDITION(kConditionFlags, "%o : Has Parent Node", N::HasParentNode);
// The template argument is the axis, 0 for X, 1 for Y and 2 for Z, as each entry's text says;
// every per-axis entry below uses the same numbering.
VX_CONDITION(kConditionFlags, "X position of %o %0", N::PositionCompare<0>, PARAM_COMPARISON, "Compare X position to a value");
VX_CONDITION(kConditionFlags, "Y position of %o %0", N::PositionCompare<1>, PARAM_COMPARISON, "Compare Y position to a value");
VX_CONDITION(kConditionFlags, "Z position of %o %0", N::PositionCompare<2>, PARAM_COMPARISON, "Compare Z position to a value");
VX_CONDITION(kConditionFlags, "%o : Is visible", N::IsVisible);
VX_CONDITION(kConditionFlags, "%o : Is Drawing Debug Data", N::IsDrawingDebugData);
VX_CONDITION(kConditionFlags, "%o : Is truly visible", N::IsTrulyVisible);
VX_CONDITION(kConditionFlags, "%o : Uses collisions", N::UsesCollisions);
VX_CONDITION(kRaised, "%o : Has collided with a node", N::HasCollidedWithANode);
VX_CONDITION(kRaised, "%o : Has collided with node: %0", N::HasCollidedWithNode, PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node that the object may collide with");

// Actions
VX_ACTION("Add to Vorlanx Engine (%0)", N::AddToEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
// Add and Remove each take their engine as an object parameter, not as the fixed value that the
// Added condition compares against.
VX_ACTION("Remove from Vorlanx Engine (%0)", N::RemoveFromEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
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
// The host numbers actions by their place in this list, so these four fixed culling entries must
// keep this order, even though the numbered action below lists Off first.
VX_ACTION("Set Automatic Culling mode to Box", N::SetCullingTo<node::kCullBox>);
VX_ACTION("Set Automatic Culling mode to Frustum Box", N::SetCullingTo<node::kCullFrustumBox>);
VX_ACTION("Set Automatic Culling mode to Frustum Sphere", N::SetCullingTo<node::kCullFrustumSphere>);
VX_ACTION("Set Automatic Culling mode to Off", N::SetCullingTo<node::kCullOff>);
VX_ACTION("Set Automatic Culling mode to %0", N::SetCullingMode, PARAM_NUMBER, "Set Automatic Culling mode (0 = Off, 1 = Box, 2 = Frustum Box, 3 = Frustum Sphere)");
VX_ACTION("Draw Debug Data: Off", N::DrawDebugDataOff);
VX_ACTION("Draw Debug Data: On", N::DrawDebugDataOn);
VX_ACTION("Draw Debug Data: %0", N::SetDrawDebugData, PARAM_NUMBER, "Set Draw Debug Data (0 = Off, 1 = On)");
// PARAM_COLOUR as the first and only parameter is what SetColour relies on: it takes the colour
// from the routine's first word and fetches nothing.
VX_ACTION("Set Ambient Colour to %0", light::SetColour<&LightRunData::AmbientColour>, PARAM_COLOUR, "Pick colour...");
VX_ACTION("Set Diffuse Colour to %0", light::SetColour<&LightRunData::DiffuseColour>, PARAM_COLOUR, "Pick colour...");
VX_ACTION("Set Specular Colour to %0", light::SetColour<&LightRunData::SpecularColour>, PARAM_COLOUR, "Pick colour...");
// This also rewrites the attenuation: a radius of 100 stores a linear factor of 0.01 and zeroes
// the constant and quadratic factors, whatever they held before.
VX_ACTION("Set Radius to %0", light::SetRadius, PARAM_NUMBER, "Enter Radius (default: 100.0)");
VX_ACTION("Light Type: Point", light::SetLightTypeTo<light::kPoint>);
VX_ACTION("Light Type: Spot", light::SetLightTypeTo<light::kSpot>);
VX_ACTION("Light Type: Directional", light::SetLightTypeTo<light::kDirectional>);
// The values 0 to 2 match the three fixed Light Type entries above; a value such as 3 or -1 leaves
// the stored type as it was.
VX_ACTION("Light Type: %0", light::SetLightType, PARAM_NUMBER, "Set Light Type (0 = Point, 1 = Spot, 2 = Directional)");
VX_ACTION("Set Spotlight Inner Cone Angle to %0", light::SetFloat<&LightRunData::InnerConeAngle>, PARAM_NUMBER, "Enter Inner Cone Angle (default: 0.0)");
VX_ACTION("Set Spotlight Outer Cone Angle to %0", light::SetFloat<&LightRunData::OuterConeAngle>, PARAM_NUMBER, "Enter Outer Cone Angle (default: 45.0)");
VX_ACTION("Set Constant Attenuation to %0", light::SetFloat<&LightRunData::ConstantAttenuation>, PARAM_NUMBER, "Enter Constant Attenuation Factor (default: 1.0)");
// This is only a partial inverse of Set Radius: 0.05 stores a radius of 20, but the constant and
// quadratic factors keep their values.
VX_ACTION("Set Linear Attenuation to %0", light::SetLinearAttenuation, PARAM_NUMBER, "Enter Linear Attenuation Factor (default: 0.0)");
VX_ACTION("Set Quadratic Attenuation to %0", light::SetFloat<&LightRunData::QuadraticAttenuation>, PARAM_NUMBER, "Enter Quadratic Attenuation Factor (default: 0.0)");
// Falloff and the two cone angles are only stored and passed on; nothing here checks their range
// or ties them to the light type.
VX_ACTION("Set Falloff to %0", light::SetFloat<&LightRunData::Falloff>, PARAM_NUMBER, "Enter Falloff (default: 2.0)");
VX_ACTION("Use Collisions: On", N::UseCollisionsOn);
VX_ACTION("Use Collisions: Off", N::UseCollisionsOff);
VX_ACTION("Use Collisions: %0", N::SetUseCollisions, PARAM_NUMBER, "Set Use Collisions (0 = Off, 1 = On)");
VX_ACTION("Set Collision X Radius to %0", N::SetCollisionRadiusAxis<0>, PARAM_NUMBER, "Enter X Radius (decimal accepted)");
VX_ACTION("Set Collision Y Radius to %0", N::SetCollisionRadiusAxis<1>, PARAM_NUMBER, "Enter Y Radius (decimal accepted)");
VX_ACTION("Set Collision Z Radius to %0", N::SetCollisionRadiusAxis<2>, PARAM_NUMBER, "Enter Z Radius (decimal accepted)");
VX_ACTION("Set Collision X Translation to %0", N::SetCollisionTranslationAxis<0>, PARAM_NUMBER, "Enter X Translation (decimal accepted)");
VX_ACTION("Set Collision Y Translation to %0", N::SetCollisionTranslationAxis<1>, PARAM_NUMBER, "Enter Y Translation (decimal accepted)");
VX_ACTION("Set Collision Z Translation to %0", N::SetCollisionTranslationAxis<2>, PARAM_NUMBER, "Enter Z Translation (decimal accepted)");
VX_ACTION("Set Position to %0, %1, %2", N::SetPosition, PARAM_NUMBER, "Enter X Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Y Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Z Coordinate (decimal accepted)");
VX_ACTION("Set Rotation to %0, %1, %2", N::SetRotation, PARAM_NUMBER, "Enter X Angle (decimal accepted)", PARAM_NUMBER, "Enter Y Angle (decimal accepted)", PARAM_NUMBER, "Enter Z Angle (decimal accepted)");
VX_ACTION("Set Scale to %0, %1, %2", N::SetScale, PARAM_NUMBER, "Enter X Scale (decimal accepted)", PARAM_NUMBER, "Enter Y Scale (decimal accepted)", PARAM_NUMBER, "Enter Z Scale (decimal accepted)");

// Expressions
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
// The colour word comes back as it was stored, cast to a signed integer, so a colour with its top
// bit set reads as a negative number.
VX_EXPRESSION(EXPR_INT, "AmbientColour(", light::ColourOf<&LightRunData::AmbientColour>);
VX_EXPRESSION(EXPR_INT, "DiffuseColour(", light::ColourOf<&LightRunData::DiffuseColour>);
VX_EXPRESSION(EXPR_INT, "SpecularColour(", light::ColourOf<&LightRunData::SpecularColour>);
// This reads the stored radius, which Set Linear Attenuation also writes, so after a linear factor
// of 0.05 it answers 20.
VX_EXPRESSION(EXPR_FLOAT, "Radius(", light::FloatOf<&LightRunData::Radius>);
// The stored int16 type is widened as it is, so a type loaded from the edit data outside 0 to 2 is
// answered unchanged.
VX_EXPRESSION(EXPR_INT, "LightType(", light::LightTypeOf);
VX_EXPRESSION(EXPR_FLOAT, "SpotInnerCAngle(", light::FloatOf<&LightRunData::InnerConeAngle>);
VX_EXPRESSION(EXPR_FLOAT, "SpotOuterCAngle(", light::FloatOf<&LightRunData::OuterConeAngle>);
VX_EXPRESSION(EXPR_FLOAT, "ConstantAttenuation(", light::FloatOf<&LightRunData::ConstantAttenuation>);
VX_EXPRESSION(EXPR_FLOAT, "LinearAttenuation(", light::FloatOf<&LightRunData::LinearAttenuation>);
VX_EXPRESSION(EXPR_FLOAT, "QuadraticAttenuation(", light::FloatOf<&LightRunData::QuadraticAttenuation>);
VX_EXPRESSION(EXPR_FLOAT, "Falloff(", light::FloatOf<&LightRunData::Falloff>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteXPosition(", N::AbsolutePositionOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteYPosition(", N::AbsolutePositionOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZPosition(", N::AbsolutePositionOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteXRotation(", N::AbsoluteRotationOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteYRotation(", N::AbsoluteRotationOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZRotation(", N::AbsoluteRotationOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteXScale(", N::AbsoluteScaleOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteYScale(", N::AbsoluteScaleOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZScale(", N::AbsoluteScaleOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionXRadius(", N::CollisionRadiusOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionYRadius(", N::CollisionRadiusOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionZRadius(", N::CollisionRadiusOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionXTranslation(", N::CollisionTranslationOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionYTranslation(", N::CollisionTranslationOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionZTranslation(", N::CollisionTranslationOf<2>);
// These six take the other node's fixed value as their one parameter, read through the expression
// parameters.
VX_EXPRESSION(EXPR_FLOAT, "XCollisionIntersection(", N::CollisionIntersectionOf<0>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "YCollisionIntersection(", N::CollisionIntersectionOf<1>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "ZCollisionIntersection(", N::CollisionIntersectionOf<2>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "XCollisionLocation(", N::CollisionLocationOf<0>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "YCollisionLocation(", N::CollisionLocationOf<1>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "ZCollisionLocation(", N::CollisionLocationOf<2>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_INT, "FVLastCollision(", N::FVLastCollision);

}  // namespace

// ---------------------------------------------------------------- lifecycle

namespace vx::plugin {

// editDataSize and runDataSize come from sizeof, which light_node.h pins to 132 and 580;
// headerSize is the offset of ParamReader, 0x168 or 360 bytes, where the HostHeader360 part ends.
const PluginConstants kConstants = {
    kPluginIdLI,                 // identifier
    uint16_t(sizeof(light::LightEditData)),  // editDataSize
    0x901,                       // objectFlags
    0,                           // extraFlags
    1,                           // editDataVersion
    uint32_t(sizeof(light::LightRunData)),   // runDataSize
    uint32_t(offsetof(light::LightRunData, ParamReader)),  // headerSize
    1,                           // HandleRunObject result
};

// Without edit data nothing is initialised, not even the node state, and the light's fields keep
// whatever the run data already held.
void Create(RunDataHeader* rd, const void* editData, const CreationRecord* creation) {
  if (editData == nullptr) return;
  light::LightRunData* d = light::Data(rd);
  // auto copies the stored record into a local, so the node core and the field copies below read
  // that copy and not the host's buffer.
  const auto edit = ReadStoredEditData<light::LightEditData>(editData);
  // The node core receives that same copy and the creation record; LightNode's edit offsets 0x14
  // and 0x82 tell it where the node block and the Auto Add byte lie.
  node::CreateNode<light::LightNode>(rd, &edit, creation);
  d->AmbientColour = edit.AmbientColour;
  d->DiffuseColour = edit.DiffuseColour;
  d->SpecularColour = edit.SpecularColour;
  d->Radius = edit.Radius;
  // The type is copied without the 0 to 2 check that Set Light Type applies, so a stored value
  // outside the three types reaches the run data unchanged.
  d->LightType = edit.LightType;
  d->InnerConeAngle = edit.InnerConeAngle;
  d->OuterConeAngle = edit.OuterConeAngle;
  d->ConstantAttenuation = edit.ConstantAttenuation;
  d->LinearAttenuation = edit.LinearAttenuation;
  d->QuadraticAttenuation = edit.QuadraticAttenuation;
  d->Falloff = edit.Falloff;
  // Nothing is sent here: attachment waits for the first frame or an action.
}

// This runs at every frame the host handles the object; the node core decides from LightNode's
// fields whether an attachment is still pending.
void Handle(RunDataHeader* rd) { node::AutoAttachOnce<light::LightNode>(rd); }

// Detaching is left to the node core, which finds the remembered engine and node handle through
// LightNode's link at 0x23C.
void Destroy(RunDataHeader* rd) { node::DetachAtDestroy<light::LightNode>(rd); }

}  // namespace vx::plugin
