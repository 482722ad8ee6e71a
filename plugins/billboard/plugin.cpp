// The billboard plug-in: flat quads drawn by the engine at a node's position, with a size, top and
// bottom vertex colours and alphas, and one material, on the shared node core without rotation
// and scale. Every setter stores into the run data and, while attached to a live engine, sends
// `MSG_ATTACH_BILLBOARD` (the node core's sync for this kind) so that the engine re-reads the
// record in place; the material alone travels in a message of its own. The setters, conditions and
// expressions of the billboard's own settings are in billboard_settings.h; the editor's entry
// points in editor_entry_points.cpp.
#include "engine/identifiers.h"
#include "engine/messages.h"
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "framework/stored_edit_data.h"
#include "node/node.h"
#include "plugins/billboard/billboard_node.h"
#include "plugins/billboard/billboard_records.h"
#include "plugins/billboard/billboard_settings.h"

// ---------------------------------------------------------------- registration, in host order

namespace {

using namespace vx;
using N = node::NodeEntries<billboard::BillboardNode>;
using billboard::BillboardRunData;

// The two collision conditions take these flags instead of kConditionFlags because the node core's
// collision check raises them. Counting the conditions below from 0, they sit at 11 and 12, the
// numbers billboard_node.h gives them, so inserting a condition above them shifts both and breaks
// those constants.
constexpr uint16_t kRaised = kRaisedConditionFlags;
// One prompt shared by the "Has loaded material" condition and the "Load Material" action, so both
// ask for the same kind of number.
const char* const kMaterialPrompt = "Get material from Material Cache Object (0 to clear)";

// Conditions; the collision check raises billboard::kHasCollidedWithANode and kHasCollidedWithNode.
VX_CONDITION(kConditionFlags, "%o : Added to Vorlanx Engine (%0)", N::AddedToEngine, PARAM_NUMBER, "Enter Vorlanx Engine Fixed Value");
VX_CONDITION(kConditionFlags, "%o : Has Parent Node", N::HasParentNode);
// The template argument is the axis index into the node's position, 0 for X through 2 for Z; the
// same pattern selects the axis in every <0>, <1>, <2> entry below.
VX_CONDITION(kConditionFlags, "X position of %o %0", N::PositionCompare<0>, PARAM_COMPARISON, "Compare X position to a value");
VX_CONDITION(kConditionFlags, "Y position of %o %0", N::PositionCompare<1>, PARAM_COMPARISON, "Compare Y position to a value");
VX_CONDITION(kConditionFlags, "Z position of %o %0", N::PositionCompare<2>, PARAM_COMPARISON, "Compare Z position to a value");
VX_CONDITION(kConditionFlags, "%o : Is visible", N::IsVisible);
VX_CONDITION(kConditionFlags, "%o : Is Drawing Debug Data", N::IsDrawingDebugData);
// Answered from LoadedMaterial, which changes only when the engine is told. A material given while
// detached is dropped by LoadMaterial and never makes this true.
VX_CONDITION(kConditionFlags, "%o : Has loaded a material", billboard::HasLoadedAMaterial);
// Compares the fetched number with LoadedMaterial exactly, so 0 matches while no material is
// loaded.
VX_CONDITION(kConditionFlags, "%o : Has loaded material: %0", billboard::HasLoadedMaterial, PARAM_NUMBER, kMaterialPrompt);
VX_CONDITION(kConditionFlags, "%o : Is truly visible", N::IsTrulyVisible);
VX_CONDITION(kConditionFlags, "%o : Uses collisions", N::UsesCollisions);
VX_CONDITION(kRaised, "%o : Has collided with a node", N::HasCollidedWithANode);
VX_CONDITION(kRaised, "%o : Has collided with node: %0", N::HasCollidedWithNode, PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node that the object may collide with");

// Actions
VX_ACTION("Add to Vorlanx Engine (%0)", N::AddToEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
// Registered in host order like every entry here. Each action's place in this list is its number,
// so entries must not be reordered or removed.
VX_ACTION("Remove from Vorlanx Engine (%0)", N::RemoveFromEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
VX_ACTION("Set Parent Node to %0", N::SetParentNode, PARAM_NUMBER, "Enter Fixed Value of an Vorlanx Node (0 for none)");
VX_ACTION("Set X Coordinate to %0", N::SetPositionAxis<0>, PARAM_NUMBER, "Enter X Coordinate (decimal accepted)");
VX_ACTION("Set Y Coordinate to %0", N::SetPositionAxis<1>, PARAM_NUMBER, "Enter Y Coordinate (decimal accepted)");
VX_ACTION("Set Z Coordinate to %0", N::SetPositionAxis<2>, PARAM_NUMBER, "Enter Z Coordinate (decimal accepted)");
// The billboard's state has no rotation or scale fields (kHasRotationAndScale is false). These six
// entries, and the two three-value ones further down, take their parameters and do nothing, but
// they still hold their places in the list.
VX_DO_NOTHING_ACTION("Set X Angle to %0", PARAM_NUMBER, "Enter X Angle (decimal accepted)");
VX_DO_NOTHING_ACTION("Set Y Angle to %0", PARAM_NUMBER, "Enter Y Angle (decimal accepted)");
VX_DO_NOTHING_ACTION("Set Z Angle to %0", PARAM_NUMBER, "Enter Z Angle (decimal accepted)");
VX_DO_NOTHING_ACTION("Set X Scale to %0", PARAM_NUMBER, "Enter X Scale (decimal accepted)");
VX_DO_NOTHING_ACTION("Set Y Scale to %0", PARAM_NUMBER, "Enter Y Scale (decimal accepted)");
VX_DO_NOTHING_ACTION("Set Z Scale to %0", PARAM_NUMBER, "Enter Z Scale (decimal accepted)");
VX_ACTION("Show", N::Show);
VX_ACTION("Hide", N::Hide);
// Takes the number as given: 0 hides and 1 shows, per the prompt.
VX_ACTION("Set visibility to %0", N::SetVisibility, PARAM_NUMBER, "Set visibility (0 = hide, 1 = show)");
// Each of these four fixes one culling mode through the template argument. The next entry takes
// the mode as a number from 0 to 3, in the order the prompt lists.
VX_ACTION("Set Automatic Culling mode to Box", N::SetCullingTo<node::kCullBox>);
VX_ACTION("Set Automatic Culling mode to Frustum Box", N::SetCullingTo<node::kCullFrustumBox>);
VX_ACTION("Set Automatic Culling mode to Frustum Sphere", N::SetCullingTo<node::kCullFrustumSphere>);
VX_ACTION("Set Automatic Culling mode to Off", N::SetCullingTo<node::kCullOff>);
VX_ACTION("Set Automatic Culling mode to %0", N::SetCullingMode, PARAM_NUMBER, "Set Automatic Culling mode (0 = Off, 1 = Box, 2 = Frustum Box, 3 = Frustum Sphere)");
VX_ACTION("Draw Debug Data: Off", N::DrawDebugDataOff);
VX_ACTION("Draw Debug Data: On", N::DrawDebugDataOn);
VX_ACTION("Draw Debug Data: %0", N::SetDrawDebugData, PARAM_NUMBER, "Set Draw Debug Data (0 = Off, 1 = On)");
// Ignores a negative value and the material the engine already has. While no engine is alive it
// stores nothing; otherwise it records the value and sends MSG_SET_MATERIAL for slot 0 instead of
// a full sync.
VX_ACTION("Load Material %0", billboard::LoadMaterial, PARAM_NUMBER, kMaterialPrompt);
// Stores and syncs only on a change. Setting 2.5 twice sends one sync, while a NaN is never equal
// and so syncs every time.
VX_ACTION("Set Width to %0", billboard::SetSize<&BillboardRunData::Width>, PARAM_NUMBER, "Enter Width (decimal accepted)");
VX_ACTION("Set Height to %0", billboard::SetSize<&BillboardRunData::Height>, PARAM_NUMBER, "Enter Height (decimal accepted)");
// PARAM_COLOUR delivers the colour as the routine's first parameter word, which SetColour stores
// as it stands without a fetch. It syncs on every call, even when the colour is unchanged.
VX_ACTION("Set Top Vertex Colour to %0", billboard::SetColour<&BillboardRunData::TopVertexColour>, PARAM_COLOUR, "Enter Colour");
// Clamped to 0..255 before storing as int16_t: 300 becomes 255 and -5 becomes 0.
VX_ACTION("Set Top Vertex Alpha Colour Component to %0", billboard::SetAlpha<&BillboardRunData::TopVertexAlpha>, PARAM_NUMBER, "Enter Alpha Component (0 - 255)");
VX_ACTION("Set Bottom Vertex Colour to %0", billboard::SetColour<&BillboardRunData::BottomVertexColour>, PARAM_COLOUR, "Enter Colour");
VX_ACTION("Set Bottom Vertex Alpha Colour Component to %0", billboard::SetAlpha<&BillboardRunData::BottomVertexAlpha>, PARAM_NUMBER, "Enter Alpha Component (0 - 255)");
VX_ACTION("Use Collisions: On", N::UseCollisionsOn);
VX_ACTION("Use Collisions: Off", N::UseCollisionsOff);
VX_ACTION("Use Collisions: %0", N::SetUseCollisions, PARAM_NUMBER, "Set Use Collisions (0 = Off, 1 = On)");
VX_ACTION("Set Collision X Radius to %0", N::SetCollisionRadiusAxis<0>, PARAM_NUMBER, "Enter X Radius (decimal accepted)");
VX_ACTION("Set Collision Y Radius to %0", N::SetCollisionRadiusAxis<1>, PARAM_NUMBER, "Enter Y Radius (decimal accepted)");
VX_ACTION("Set Collision Z Radius to %0", N::SetCollisionRadiusAxis<2>, PARAM_NUMBER, "Enter Z Radius (decimal accepted)");
VX_ACTION("Set Collision X Translation to %0", N::SetCollisionTranslationAxis<0>, PARAM_NUMBER, "Enter X Translation (decimal accepted)");
VX_ACTION("Set Collision Y Translation to %0", N::SetCollisionTranslationAxis<1>, PARAM_NUMBER, "Enter Y Translation (decimal accepted)");
VX_ACTION("Set Collision Z Translation to %0", N::SetCollisionTranslationAxis<2>, PARAM_NUMBER, "Enter Z Translation (decimal accepted)");
// Sets all three axes in one action, so the three values reach the node together.
VX_ACTION("Set Position to %0, %1, %2", N::SetPosition, PARAM_NUMBER, "Enter X Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Y Coordinate (decimal accepted)", PARAM_NUMBER, "Enter Z Coordinate (decimal accepted)");
VX_DO_NOTHING_ACTION("Set Rotation to %0, %1, %2", PARAM_NUMBER, "Enter X Angle (decimal accepted)", PARAM_NUMBER, "Enter Y Angle (decimal accepted)", PARAM_NUMBER, "Enter Z Angle (decimal accepted)");
VX_DO_NOTHING_ACTION("Set Scale to %0, %1, %2", PARAM_NUMBER, "Enter X Scale (decimal accepted)", PARAM_NUMBER, "Enter Y Scale (decimal accepted)", PARAM_NUMBER, "Enter Z Scale (decimal accepted)");

// Expressions
VX_EXPRESSION(EXPR_INT, "ParentNode(", N::ParentNode);
VX_EXPRESSION(EXPR_FLOAT, "XPosition(", N::PositionOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YPosition(", N::PositionOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZPosition(", N::PositionOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "XRotation(", N::RotationOf<0>);  // no rotation or scale: 0.0, nothing sent
VX_EXPRESSION(EXPR_FLOAT, "YRotation(", N::RotationOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZRotation(", N::RotationOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "XScale(", N::ScaleOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YScale(", N::ScaleOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZScale(", N::ScaleOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "AutoCull(", N::AutoCull);  // registered float, answers an integer
// Answers the material record's address as an integer, 0 when none is loaded, the same value "Has
// loaded material" compares against.
VX_EXPRESSION(EXPR_INT, "LoadedMaterial(", billboard::LoadedMaterialOf);
VX_EXPRESSION(EXPR_FLOAT, "Width(", billboard::SizeOf<&BillboardRunData::Width>);
VX_EXPRESSION(EXPR_FLOAT, "Height(", billboard::SizeOf<&BillboardRunData::Height>);
VX_EXPRESSION(EXPR_INT, "TopVertexColour(", billboard::ColourOf<&BillboardRunData::TopVertexColour>);
// Edit data alphas reach the run data unclamped, so a stored -1 answers -1 here until a "Set ...
// Alpha" action clamps it.
VX_EXPRESSION(EXPR_INT, "TopVertexColourAlpha(", billboard::AlphaOf<&BillboardRunData::TopVertexAlpha>);
VX_EXPRESSION(EXPR_INT, "BottomVertexColour(", billboard::ColourOf<&BillboardRunData::BottomVertexColour>);
VX_EXPRESSION(EXPR_INT, "BottomVertexColourAlpha(", billboard::AlphaOf<&BillboardRunData::BottomVertexAlpha>);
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
// The parameter is the fixed value of the other node; the template argument picks the axis of the
// answer.
VX_EXPRESSION(EXPR_FLOAT, "XCollisionIntersection(", N::CollisionIntersectionOf<0>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "YCollisionIntersection(", N::CollisionIntersectionOf<1>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "ZCollisionIntersection(", N::CollisionIntersectionOf<2>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "XCollisionLocation(", N::CollisionLocationOf<0>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "YCollisionLocation(", N::CollisionLocationOf<1>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
VX_EXPRESSION(EXPR_FLOAT, "ZCollisionLocation(", N::CollisionLocationOf<2>, EXPR_PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node");
// Registered as an integer, matching the fixed value that the "Has collided with node" condition
// takes.
VX_EXPRESSION(EXPR_INT, "FVLastCollision(", N::FVLastCollision);

}  // namespace

// ---------------------------------------------------------------- lifecycle

namespace vx::plugin {

// The sizes and the version come from the records, so they follow any layout change. headerSize is
// ParamReader's offset, 0x27C, where the billboard's own run data begins after the host header.
const PluginConstants kConstants = {
    kPluginIdBI,                                       // identifier
    uint16_t(sizeof(billboard::BillboardEditData)),    // editDataSize
    0x911,                                             // objectFlags
    0,                                                 // extraFlags
    uint16_t(billboard::kEditDataVersion),             // editDataVersion
    uint32_t(sizeof(billboard::BillboardRunData)),     // runDataSize
    uint32_t(offsetof(billboard::BillboardRunData, ParamReader)),  // headerSize
    2,                                                 // HandleRunObject result
};

// Builds the run data from the stored edit data. It sends nothing to the engine.
void Create(RunDataHeader* rd, const void* editData, const CreationRecord* creation) {
  // Without edit data it returns before the node core or the billboard's own fields are set.
  if (editData == nullptr) return;
  // A record shorter than the current layout is read only as far as its size word says; the
  // fields it does not reach count as zero.
  const auto edit = ReadStoredEditData<billboard::BillboardEditData>(editData);

  // The node core fills the node block from the edit copy first; the billboard's own fields are
  // copied after it.
  node::CreateNode<billboard::BillboardNode>(rd, &edit, creation);
  billboard::BillboardRunData* d = billboard::Data(rd);
  d->Width = edit.Width;
  d->Height = edit.Height;
  d->TopVertexColour = edit.TopVertexColour;
  // The alphas are copied as stored, without the clamp SetAlpha applies, so values outside 0..255
  // survive until an action replaces them.
  d->TopVertexAlpha = edit.TopVertexAlpha;
  d->BottomVertexColour = edit.BottomVertexColour;
  d->BottomVertexAlpha = edit.BottomVertexAlpha;
  // Starts at 0 because the engine has been told of no material yet. LoadMaterial then ignores a
  // request for 0, since it equals the stored value.
  d->LoadedMaterial = 0;
  // Nothing is sent here: attachment waits for the first frame or an action.
}

// Called by the host on each frame for the running object.
void Handle(RunDataHeader* rd) {
  // The node core attaches the billboard at most once, when the edit data asked for automatic
  // adding; the actions otherwise handle attachment.
  node::AutoAttachOnce<billboard::BillboardNode>(rd);
  // Applies the transposition mode fixed at creation, on every frame rather than once.
  node::ApplyTranspose2DPerFrame<billboard::BillboardNode>(rd);
}

// The material record belongs to the materials object: it is neither freed nor cleared here.
void Destroy(RunDataHeader* rd) { node::DetachAtDestroy<billboard::BillboardNode>(rd); }

}  // namespace vx::plugin
