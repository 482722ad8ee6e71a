// A node plug-in used only by the node tests, built twice: VorlanxNP with the primitive's node
// layout and VorlanxNB with the billboard's. It carries a few common node entries and the node
// lifecycle, so that the transposition and the primitive's and billboard's variations of the node
// core can be driven through the stand-in host before those plug-ins exist.
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "node/node.h"
#include "plugins/billboard/billboard_node.h"
#include "plugins/primitive/primitive_node.h"

namespace {

using namespace vx;

#if defined(VX_PLUGIN_CODE_NB)
using Kind = billboard::BillboardNode;
constexpr uint32_t kIdentifier = FourCC('V', 'X', 'N', 'B');
#else
using Kind = primitive::PrimitiveNode;
constexpr uint32_t kIdentifier = FourCC('V', 'X', 'N', 'P');
#endif
using N = node::NodeEntries<Kind>;

// Conditions 0-2
VX_CONDITION(kRaisedConditionFlags, "%o : Has collided with a node", N::HasCollidedWithANode);
VX_CONDITION(kRaisedConditionFlags, "%o : Has collided with node: %0", N::HasCollidedWithNode, PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node that the object may collide with");
VX_CONDITION(kConditionFlags, "%o : Is visible", N::IsVisible);

// Actions 0-9
VX_ACTION("Add to Vorlanx Engine (%0)", N::AddToEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
VX_ACTION("Set X Coordinate to %0", N::SetPositionAxis<0>, PARAM_NUMBER, "Enter X Coordinate (decimal accepted)");
VX_ACTION("Set Z Coordinate to %0", N::SetPositionAxis<2>, PARAM_NUMBER, "Enter Z Coordinate (decimal accepted)");
VX_ACTION("Set Position to %0, %1, %2", N::SetPosition, PARAM_NUMBER, "Enter X Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Y Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Z Coordinate (decimal accepted)");
VX_ACTION("Set visibility to %0", N::SetVisibility, PARAM_NUMBER, "Set visibility (0 = hide, 1 = show)");
VX_ACTION("Use Collisions: Off", N::UseCollisionsOff);
VX_ACTION("Use Collisions: %0", N::SetUseCollisions, PARAM_NUMBER, "Set Use Collisions (0 = Off, 1 = On)");
VX_ACTION("Set Collision X Radius to %0", N::SetCollisionRadiusAxis<0>, PARAM_NUMBER, "Enter X Radius (decimal accepted)");
VX_ACTION("Set Parent Node to %0", N::SetParentNode, PARAM_NUMBER, "Enter Fixed Value of an Vorlanx Node (0 for none)");
VX_ACTION("Use Collisions: On", N::UseCollisionsOn);

// Expressions 0-3
VX_EXPRESSION(EXPR_FLOAT, "XPosition(", N::PositionOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "XRotation(", N::RotationOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZScale(", N::AbsoluteScaleOf<2>);
VX_EXPRESSION(EXPR_INT, "FVLastCollision(", N::FVLastCollision);

}  // namespace

namespace vx::plugin {

const PluginConstants kConstants = {kIdentifier, uint16_t(Kind::kEditDataSize), 0x911, 0, 1, Kind::kRunDataSize, 636, 2};

void Create(RunDataHeader* rd, const void* editData, const CreationRecord* creation) {
  node::CreateNode<Kind>(rd, editData, creation);
}
void Handle(RunDataHeader* rd) {
  node::AutoAttachOnce<Kind>(rd);
  node::ApplyTranspose2DPerFrame<Kind>(rd);
}
void Destroy(RunDataHeader* rd) { node::DetachAtDestroy<Kind>(rd); }

}  // namespace vx::plugin
