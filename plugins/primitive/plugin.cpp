// The primitive plug-in: meshes of eight kinds on the shared node core. The plug-in builds no
// geometry: it keeps the kind, the shape parameters, the sprite grid and the file name in its run
// data, which the engine reads in place after every `MSG_ATTACH_PRIMITIVE`, and hands the mesh
// edits and queries to the engine one message each (mesh.cpp). The kind and shape parameters'
// setters and expressions are in shape_parameters.h; the material slots' entries in
// loaded_materials.cpp; the editor's entry point in editor_entry_points.cpp.
#include <cstring>

#include "engine/identifiers.h"
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "framework/stored_edit_data.h"
#include "node/node.h"
#include "plugins/primitive/loaded_materials.h"
#include "plugins/primitive/material_slots.h"
#include "plugins/primitive/mesh.h"
#include "plugins/primitive/primitive_node.h"
#include "plugins/primitive/primitive_records.h"
#include "plugins/primitive/shape_parameters.h"

namespace vx::primitive {

// The primitive's instance of the node sync.
void SyncPrimitiveNode(RunDataHeader* rd, const RunDataHeader* engine) {
  // Gives the template sync one concrete entry for this plug-in. rd is this object's run data;
  // engine is the engine object's header that the node state is synced against.
  node::SyncNode<primitive::PrimitiveNode>(rd, engine);
}

}  // namespace vx::primitive

// ---------------------------------------------------------------- registration, in host order

namespace {

using namespace vx;
using namespace vx::primitive;
using N = node::NodeEntries<primitive::PrimitiveNode>;
using S = ShapeParameters;

// Only the two collision conditions use these flags, because the collision check raises them.
// Every other condition is registered with kConditionFlags.
constexpr uint16_t kRaised = kRaisedConditionFlags;

// Parameters by field: the actions and expressions that share a field share one routine.
constexpr auto SetCubeSize = &SetParameter<float, &S::CubeSize>;
// Each setter is one SetParameter instance, picked by the field's type and member pointer. Several
// actions reuse one instance: SetBaseDiameter also serves the tube and capsule diameters. Changing
// an instance here therefore changes every action that names it.
constexpr auto SetSphereRadius = &SetParameter<float, &S::SphereRadius>;
constexpr auto SetSpherePolygonCount = &SetParameter<int32_t, &S::SpherePolygonCount>;
constexpr auto SetCylinderTesselation = &SetParameter<int32_t, &S::CylinderTesselation>;
constexpr auto SetConeTesselation = &SetParameter<int32_t, &S::ConeTesselation>;
constexpr auto SetCylinderHeight = &SetParameter<float, &S::CylinderHeight>;
constexpr auto SetTotalHeight = &SetParameter<float, &S::TotalHeight>;
constexpr auto SetCylinderDiameter = &SetParameter<float, &S::CylinderDiameter>;
constexpr auto SetBaseDiameter = &SetParameter<float, &S::BaseDiameter>;
// Only the tile size, tile count and texture repeat setters carry Rule::AtLeastOne. The shape and
// hill setters pass the value on with no rule.
constexpr auto SetTileSizeX = &SetParameter<float, &S::TileSizeX, Rule::AtLeastOne>;
constexpr auto SetTileSizeY = &SetParameter<float, &S::TileSizeY, Rule::AtLeastOne>;
constexpr auto SetTileCountX = &SetParameter<int32_t, &S::TileCountX, Rule::AtLeastOne>;
constexpr auto SetTileCountY = &SetParameter<int32_t, &S::TileCountY, Rule::AtLeastOne>;
constexpr auto SetTextureRepeatCountX = &SetParameter<float, &S::TextureRepeatCountX, Rule::AtLeastOne>;
constexpr auto SetTextureRepeatCountY = &SetParameter<float, &S::TextureRepeatCountY, Rule::AtLeastOne>;
// Hill counts are float fields, so a value such as 2.5 is kept as given.
constexpr auto SetHillCountX = &SetParameter<float, &S::HillCountX>;
constexpr auto SetHillCountY = &SetParameter<float, &S::HillCountY>;
constexpr auto SetHillHeight = &SetParameter<float, &S::HillHeight>;

// The getter mirrors its setter: FloatParameter for float fields, IntParameter for the int32_t
// ones (polygon count, both tesselations, tile counts). Using the wrong one for a field would not
// match its type.
constexpr auto CubeSize = &FloatParameter<&S::CubeSize>;
constexpr auto SphereRadius = &FloatParameter<&S::SphereRadius>;
constexpr auto SpherePolygonCount = &IntParameter<&S::SpherePolygonCount>;
constexpr auto CylinderTesselation = &IntParameter<&S::CylinderTesselation>;
constexpr auto ConeTesselation = &IntParameter<&S::ConeTesselation>;
constexpr auto CylinderHeight = &FloatParameter<&S::CylinderHeight>;
constexpr auto TotalHeight = &FloatParameter<&S::TotalHeight>;
constexpr auto CylinderDiameter = &FloatParameter<&S::CylinderDiameter>;
constexpr auto BaseDiameter = &FloatParameter<&S::BaseDiameter>;
constexpr auto TileSizeX = &FloatParameter<&S::TileSizeX>;
constexpr auto TileSizeY = &FloatParameter<&S::TileSizeY>;
constexpr auto TileCountX = &IntParameter<&S::TileCountX>;
constexpr auto TileCountY = &IntParameter<&S::TileCountY>;
// These five float getters are registered under EXPR_INT below, so each of those registrations
// carries a "returns a float" note.
constexpr auto TextureRepeatCountX = &FloatParameter<&S::TextureRepeatCountX>;
constexpr auto TextureRepeatCountY = &FloatParameter<&S::TextureRepeatCountY>;
constexpr auto HillCountX = &FloatParameter<&S::HillCountX>;
constexpr auto HillCountY = &FloatParameter<&S::HillCountY>;
constexpr auto HillHeight = &FloatParameter<&S::HillHeight>;

// Prompt texts shared by several registrations. kMaterialValue serves both LoadMaterial and the
// HasLoadedMaterial condition, so changing it changes every prompt that uses it.
const char kMaterialValue[] = "Get material from Material Cache Object (0 to clear)";
const char kMaterialIndex[] = "Enter index of node's material";
// Used by every mesh action and expression that takes a mesh index, except DeleteVertex's vertex
// prompt, which is written out inline.
const char kMeshIndex[] = "Enter mesh index (zero-based index)";
const char kVertIndex[] = "Enter vert index (zero-based index)";
const char kFaceIndex[] = "Enter face index (zero-based index)";
const char kX[] = "Enter X Coordinate (decimal accepted)";
const char kY[] = "Enter Y Coordinate (decimal accepted)";
const char kZ[] = "Enter Z Coordinate (decimal accepted)";
const char kFirstVertex[] = "Enter First Vertex index (zero-based index)";
const char kSecondVertex[] = "Enter Second Vertex index (zero-based index)";
const char kThirdVertex[] = "Enter Third Vertex index (zero-based index)";
// Shared by both SetVertexAlphas registrations and by SetVertexAlpha.
const char kAlpha[] = "Enter Alpha (0 = Transparent, 255 = full)";
const char kMeshFileName[] = "Enter mesh filename";
// Prompt for the six collision intersection and location expressions, each of which takes the
// other node's fixed value.
const char kNodeFixedValue[] = "Enter Fixed Value of Vorlanx Node";

// Conditions; the collision check raises primitive::kHasCollidedWithANode and kHasCollidedWithNode.
VX_CONDITION(kConditionFlags, "%o : Added to Vorlanx Engine (%0)", N::AddedToEngine, PARAM_NUMBER, "Enter Vorlanx Engine Fixed Value");
// Takes no parameter; the answer comes from the shared node entries.
VX_CONDITION(kConditionFlags, "%o : Has Parent Node", N::HasParentNode);
// The template argument is the axis: 0 is X, 1 is Y and 2 is Z, the same mapping every <0>/<1>/<2>
// entry in this file uses.
VX_CONDITION(kConditionFlags, "X position of %o %0", N::PositionCompare<0>, PARAM_COMPARISON, "Compare X position to a value");
VX_CONDITION(kConditionFlags, "Y position of %o %0", N::PositionCompare<1>, PARAM_COMPARISON, "Compare Y position to a value");
VX_CONDITION(kConditionFlags, "Z position of %o %0", N::PositionCompare<2>, PARAM_COMPARISON, "Compare Z position to a value");
VX_CONDITION(kConditionFlags, "%o : Is visible", N::IsVisible);
VX_CONDITION(kConditionFlags, "%o : Is Drawing Debug Data", N::IsDrawingDebugData);
// Takes only a slot index. The next condition takes a material value and then the index, in the
// order of its %0 and %1.
VX_CONDITION(kConditionFlags, "%o : Has loaded a material at %0", HasLoadedMaterialAt, PARAM_NUMBER, kMaterialIndex);
VX_CONDITION(kConditionFlags, "%o : Has loaded material: %0 at %1", HasLoadedMaterial, PARAM_NUMBER, kMaterialValue, PARAM_NUMBER, kMaterialIndex);
VX_CONDITION(kConditionFlags, "%o : Uses collisions", N::UsesCollisions);
// Raised by the collision check, with no parameter, when any node collides.
VX_CONDITION(kRaised, "%o : Has collided with a node", N::HasCollidedWithANode);
VX_CONDITION(kConditionFlags, "%o : Is truly visible", N::IsTrulyVisible);
// Raised like the one above, but for a collision with the node whose fixed value is given.
VX_CONDITION(kRaised, "%o : Has collided with node: %0", N::HasCollidedWithNode, PARAM_NUMBER, "Enter Fixed Value of Vorlanx Node that the object may collide with");

// Actions
VX_ACTION("Add to Vorlanx Engine (%0)", N::AddToEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
// Takes the engine object, as AddToEngine does.
VX_ACTION("Remove from Vorlanx Engine (%0)", N::RemoveFromEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
// A fixed value of 0 stands for no parent, per the prompt.
VX_ACTION("Set Parent Node to %0", N::SetParentNode, PARAM_NUMBER, "Enter Fixed Value of an Vorlanx Node (0 for none)");
VX_ACTION("Set X Coordinate to %0", N::SetPositionAxis<0>, PARAM_NUMBER, kX);
VX_ACTION("Set Y Coordinate to %0", N::SetPositionAxis<1>, PARAM_NUMBER, kY);
VX_ACTION("Set Z Coordinate to %0", N::SetPositionAxis<2>, PARAM_NUMBER, kZ);
VX_ACTION("Set X Angle to %0", N::SetRotationAxis<0>, PARAM_NUMBER, "Enter X Angle (decimal accepted)");
VX_ACTION("Set Y Angle to %0", N::SetRotationAxis<1>, PARAM_NUMBER, "Enter Y Angle (decimal accepted)");
VX_ACTION("Set Z Angle to %0", N::SetRotationAxis<2>, PARAM_NUMBER, "Enter Z Angle (decimal accepted)");
VX_ACTION("Set X Scale to %0", N::SetScaleAxis<0>, PARAM_NUMBER, "Enter X Scale (decimal accepted)");
VX_ACTION("Set Y Scale to %0", N::SetScaleAxis<1>, PARAM_NUMBER, "Enter Y Scale (decimal accepted)");
VX_ACTION("Set Z Scale to %0", N::SetScaleAxis<2>, PARAM_NUMBER, "Enter Z Scale (decimal accepted)");
VX_ACTION("Show", N::Show);
VX_ACTION("Hide", N::Hide);
VX_ACTION("Set visibility to %0", N::SetVisibility, PARAM_NUMBER, "Set visibility (0 = hide, 1 = show)");
// Four fixed culling actions, one template instance per mode. SetCullingMode below covers the same
// modes by number.
VX_ACTION("Set Automatic Culling mode to Box", N::SetCullingTo<node::kCullBox>);
VX_ACTION("Set Automatic Culling mode to Frustum Box", N::SetCullingTo<node::kCullFrustumBox>);
VX_ACTION("Set Automatic Culling mode to Frustum Sphere", N::SetCullingTo<node::kCullFrustumSphere>);
VX_ACTION("Set Automatic Culling mode to Off", N::SetCullingTo<node::kCullOff>);
// Numbers by the prompt: 0 Off, 1 Box, 2 Frustum Box, 3 Frustum Sphere. This order differs from
// the order of the four fixed actions above.
VX_ACTION("Set Automatic Culling mode to %0", N::SetCullingMode, PARAM_NUMBER, "Set Automatic Culling mode (0 = Off, 1 = Box, 2 = Frustum Box, 3 = Frustum Sphere)");
VX_ACTION("Draw Debug Data: Off", N::DrawDebugDataOff);
VX_ACTION("Draw Debug Data: On", N::DrawDebugDataOn);
VX_ACTION("Draw Debug Data: %0", N::SetDrawDebugData, PARAM_NUMBER, "Set Draw Debug Data (0 = Off, 1 = On)");
// The kind goes through SetPrimitiveType, not through a SetParameter instance.
VX_ACTION("Set Primitive Type: %0", SetPrimitiveType, PARAM_NUMBER, "Set Primitive Type (0 = Cube, 1 = Sphere, 2 = Arrow, 3 = Plane)");
// The shape setters are shared with the cone, tube and capsule actions further down.
VX_ACTION("Set Cube Size: %0", SetCubeSize, PARAM_NUMBER, "Set Size");
VX_ACTION("Set Sphere Radius: %0", SetSphereRadius, PARAM_NUMBER, "Set Radius");
VX_ACTION("Set Sphere Polygon Count: %0", SetSpherePolygonCount, PARAM_NUMBER, "Set Polygon Count");
VX_ACTION("Set Cylinder Tesselation: %0", SetCylinderTesselation, PARAM_NUMBER, "Set Cylinder Tesselation");
VX_ACTION("Set Cone Tesselation: %0", SetConeTesselation, PARAM_NUMBER, "Set Cone Tesselation");
VX_ACTION("Set Cylinder Height: %0", SetCylinderHeight, PARAM_NUMBER, "Set Cylinder Height");
VX_ACTION("Set Total Height: %0", SetTotalHeight, PARAM_NUMBER, "Set Total Height");
VX_ACTION("Set Cylinder Diameter: %0", SetCylinderDiameter, PARAM_NUMBER, "Set Cylinder Diameter");
VX_ACTION("Set Base Diameter: %0", SetBaseDiameter, PARAM_NUMBER, "Set Base Diameter");
// Tile sizes and counts carry Rule::AtLeastOne through their setters.
VX_ACTION("Set Plane Tile Size X: %0", SetTileSizeX, PARAM_NUMBER, "Set Tile Size X");
VX_ACTION("Set Plane Tile Size Y: %0", SetTileSizeY, PARAM_NUMBER, "Set Tile Size Y");
VX_ACTION("Set Plane Tile Count X: %0", SetTileCountX, PARAM_NUMBER, "Set Tile Count X");
VX_ACTION("Set Plane Tile Count Y: %0", SetTileCountY, PARAM_NUMBER, "Set Tile Count Y");
VX_ACTION("Set Plane Texture Repeat Count X: %0", SetTextureRepeatCountX, PARAM_NUMBER, "Set Texture Repeat Count X");
VX_ACTION("Set Plane Texture Repeat Count Y: %0", SetTextureRepeatCountY, PARAM_NUMBER, "Set Texture Repeat Count Y");
VX_ACTION("Set Plane Hill Count X: %0", SetHillCountX, PARAM_NUMBER, "Set Hill Count X");
VX_ACTION("Set Plane Hill Count Y: %0", SetHillCountY, PARAM_NUMBER, "Set Hill Count Y");
VX_ACTION("Set Plane Hill Height: %0", SetHillHeight, PARAM_NUMBER, "Set Hill Height");
// Takes the material value first and the slot index second. A value of 0 clears the slot, per the
// prompt.
VX_ACTION("Load Material %0 into index %1", LoadMaterial, PARAM_NUMBER, kMaterialValue, PARAM_NUMBER, kMaterialIndex);
// The three collision switches come as a fixed On, a fixed Off and a numeric form (0 Off, 1 On).
VX_ACTION("Use Collisions: On", N::UseCollisionsOn);
VX_ACTION("Use Collisions: Off", N::UseCollisionsOff);  // clears the collision chain (node kind)
VX_ACTION("Use Collisions: %0", N::SetUseCollisions, PARAM_NUMBER, "Set Use Collisions (0 = Off, 1 = On)");
// Sets one axis of the collision radius; the translations below take the same 0/1/2 axes.
VX_ACTION("Set Collision X Radius to %0", N::SetCollisionRadiusAxis<0>, PARAM_NUMBER, "Enter X Radius (decimal accepted)");
VX_ACTION("Set Collision Y Radius to %0", N::SetCollisionRadiusAxis<1>, PARAM_NUMBER, "Enter Y Radius (decimal accepted)");
VX_ACTION("Set Collision Z Radius to %0", N::SetCollisionRadiusAxis<2>, PARAM_NUMBER, "Enter Z Radius (decimal accepted)");
VX_ACTION("Set Collision X Translation to %0", N::SetCollisionTranslationAxis<0>, PARAM_NUMBER, "Enter X Translation (decimal accepted)");
VX_ACTION("Set Collision Y Translation to %0", N::SetCollisionTranslationAxis<1>, PARAM_NUMBER, "Enter Y Translation (decimal accepted)");
VX_ACTION("Set Collision Z Translation to %0", N::SetCollisionTranslationAxis<2>, PARAM_NUMBER, "Enter Z Translation (decimal accepted)");
// Sets all three position coordinates in one action. The rotation and scale forms below do the
// same for their triples.
VX_ACTION("Set Position to %0, %1, %2", N::SetPosition, PARAM_NUMBER, kX, PARAM_NUMBER, kY, PARAM_NUMBER, kZ);
VX_ACTION("Set Euler Rotation to %0, %1, %2", N::SetRotation, PARAM_NUMBER, "Enter X Angle (decimal accepted)", PARAM_NUMBER, "Enter Y Angle (decimal accepted)", PARAM_NUMBER, "Enter Z Angle (decimal accepted)");
VX_ACTION("Set Scale to %0, %1, %2", N::SetScale, PARAM_NUMBER, "Enter X Scale (decimal accepted)", PARAM_NUMBER, "Enter Y Scale (decimal accepted)", PARAM_NUMBER, "Enter Z Scale (decimal accepted)");
// Takes the target node's fixed value, not an object.
VX_ACTION("Rotate X to Target Object %0", RotateXToTarget, PARAM_NUMBER, "Enter Target Fixed Value");
// Reuses SetTotalHeight, so the cone height and the TotalHeight( expression are the same field.
VX_ACTION("Set Cone Height: %0", SetTotalHeight, PARAM_NUMBER, "Set Cone Height");
// The tube has no fields of its own. Tesselation and height reuse the cylinder's. The tube
// diameter writes BaseDiameter, and the tube thickness writes CylinderDiameter.
VX_ACTION("Set Tube Tesselation: %0", SetCylinderTesselation, PARAM_NUMBER, "Set Tube Tesselation");
VX_ACTION("Set Tube Height: %0", SetCylinderHeight, PARAM_NUMBER, "Set Tube Height");
VX_ACTION("Set Tube Diameter: %0", SetBaseDiameter, PARAM_NUMBER, "Set Tube Diameter");
// For example, "Set Tube Thickness: 0.5" makes CylDiameter( (the first one) and TubeThickness(
// both return 0.5.
VX_ACTION("Set Tube Thickness: %0", SetCylinderDiameter, PARAM_NUMBER, "Set Tube Thickness");
// Takes an axis (X, Y, Z) and then the angle, unlike the Euler form, which takes three angles.
VX_ACTION("Set World Rotation to %0, %1, %2 by %3", SetWorldRotation, PARAM_NUMBER, "Enter X Axis (decimal accepted)", PARAM_NUMBER, "Enter Y Axis (decimal accepted)", PARAM_NUMBER, "Enter Z Axis (decimal accepted)", PARAM_NUMBER, "Enter Angle");
VX_ACTION("Set Local Rotation to %0, %1, %2 by %3", SetLocalRotation, PARAM_NUMBER, "Enter X Axis (decimal accepted)", PARAM_NUMBER, "Enter Y Axis (decimal accepted)", PARAM_NUMBER, "Enter Z Axis (decimal accepted)", PARAM_NUMBER, "Enter Angle");
// Each takes a mesh index, a vertex index and one coordinate, in the order of the title.
VX_ACTION("Set Mesh(%0),VertX(%1) to %2", SetVertexX, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, kVertIndex, PARAM_NUMBER, kX);
VX_ACTION("Set Mesh(%0),VertY(%1) to %2", SetVertexY, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, kVertIndex, PARAM_NUMBER, kY);
VX_ACTION("Set Mesh(%0),VertZ(%1) to %2", SetVertexZ, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, kVertIndex, PARAM_NUMBER, kZ);
VX_ACTION("Set Mesh(%0),Vert(%1) to %2, %3, %4", SetVertex, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, kVertIndex, PARAM_NUMBER, kX, PARAM_NUMBER, kY, PARAM_NUMBER, kZ);
// The new vertex goes into the given mesh at X, Y, Z. Face creation takes three existing vertex
// indices.
VX_ACTION("Create Vert In Mesh(%0) @ %1,%2,%3", CreateVertex, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, kX, PARAM_NUMBER, kY, PARAM_NUMBER, kZ);
VX_ACTION("Create Face In Mesh(%0) From Verts %1,%2,%3", CreateFace, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, kFirstVertex, PARAM_NUMBER, kSecondVertex, PARAM_NUMBER, kThirdVertex);
// Both saves take a PARAM_MESH_FILE name and differ only in the routine they call.
VX_ACTION("Save As Static Mesh: %0 .OBJ", SaveAsStaticMeshObj, PARAM_MESH_FILE, kMeshFileName);
VX_ACTION("Save As Static Mesh: %0 .DAE", SaveAsStaticMeshDae, PARAM_MESH_FILE, kMeshFileName);
// The vertex index comes first and the mesh index second, matching the title's %0 and %1.
VX_ACTION("Delete Vertex(%0) from Mesh(%1)", DeleteVertex, PARAM_NUMBER, "Enter Vertex index (zero-based index)", PARAM_NUMBER, kMeshIndex);
// Names the face by its three vertices. The next action names it by its face index.
VX_ACTION("Delete Face In Mesh(%0) From Verts %1,%2,%3", DeleteFaceByVertices, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, kFirstVertex, PARAM_NUMBER, kSecondVertex, PARAM_NUMBER, kThirdVertex);
VX_ACTION("Delete Face In Mesh(%0) From Face ID %1", DeleteFaceByIndex, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, "Enter Face index (zero-based index)");
// Takes a mesh index and then the new origin X, Y, Z.
VX_ACTION("Set Origin of Mesh(%0) to %1, %2, %3", SetMeshOrigin, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, kX, PARAM_NUMBER, kY, PARAM_NUMBER, kZ);
// One alpha for the vertices, 0 to 255 by the prompt.
VX_ACTION("Set VertAlphas to %0", SetVertexAlphas, PARAM_NUMBER, kAlpha);
// Takes sprites across (%0), then sprites down (%1).
VX_ACTION("Set Spritecount to %0x%1", SetSpriteCount, PARAM_NUMBER, "Enter Number Of Sprites Across", PARAM_NUMBER, "Enter Number Of Sprites Down");
VX_ACTION("Set Sprite to %0", SetSprite, PARAM_NUMBER, "Enter Sprite Number");
// Sets the alpha of one vertex, named by mesh index and vertex index.
VX_ACTION("Set Mesh(%0),Vert(%1) Alpha to %2", SetVertexAlpha, PARAM_NUMBER, kMeshIndex, PARAM_NUMBER, kVertIndex, PARAM_NUMBER, kAlpha);
VX_ACTION("Set VertAlphas to %0", SetVertexAlphas, PARAM_NUMBER, kAlpha);  // registered twice: stored games use both numbers
// The capsule also reuses fields: tesselation and body height are the cylinder's, the diameter is
// BaseDiameter, and the end height is CylinderDiameter.
VX_ACTION("Set Capsule Tesselation: %0", SetCylinderTesselation, PARAM_NUMBER, "Set Capsule Tesselation");
VX_ACTION("Set Capsule Diameter: %0", SetBaseDiameter, PARAM_NUMBER, "Set Capsule Diameter");
VX_ACTION("Set Capsule Body Height: %0", SetCylinderHeight, PARAM_NUMBER, "Set Capsule Body Height");
// For example, "Set Capsule End Height: 2" makes CylDiameter( (the first one) and TubeThickness(
// both return 2.
VX_ACTION("Set Capsule End Height: %0", SetCylinderDiameter, PARAM_NUMBER, "Set Capsule End Height");

// Expressions (the registered kind; some deliver the other kind at run time, as stored games expect)
VX_EXPRESSION(EXPR_INT, "ParentNode(", N::ParentNode);
// Each axis getter is one template instance, with 0, 1, 2 for X, Y, Z.
VX_EXPRESSION(EXPR_FLOAT, "XPosition(", N::PositionOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YPosition(", N::PositionOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZPosition(", N::PositionOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "XRotation(", N::RotationOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YRotation(", N::RotationOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZRotation(", N::RotationOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "XScale(", N::ScaleOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "YScale(", N::ScaleOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "ZScale(", N::ScaleOf<2>);
// Reads the node's automatic culling mode as an integer.
VX_EXPRESSION(EXPR_INT, "AutoCull(", N::AutoCull);
// Reads the kind set by SetPrimitiveType.
VX_EXPRESSION(EXPR_INT, "PrimType(", PrimType);
VX_EXPRESSION(EXPR_FLOAT, "CubeSize(", CubeSize);
VX_EXPRESSION(EXPR_FLOAT, "SphereRadius(", SphereRadius);
// Integer fields are registered as EXPR_INT and read through IntParameter.
VX_EXPRESSION(EXPR_INT, "SpherePolygonCount(", SpherePolygonCount);
VX_EXPRESSION(EXPR_INT, "CylTesselation(", CylinderTesselation);
VX_EXPRESSION(EXPR_INT, "ConeTesselation(", ConeTesselation);
VX_EXPRESSION(EXPR_FLOAT, "CylHeight(", CylinderHeight);
VX_EXPRESSION(EXPR_FLOAT, "TotalHeight(", TotalHeight);
VX_EXPRESSION(EXPR_FLOAT, "CylDiameter(", CylinderDiameter);
VX_EXPRESSION(EXPR_FLOAT, "BaseDiameter(", BaseDiameter);
VX_EXPRESSION(EXPR_FLOAT, "PlaneTileSizeX(", TileSizeX);
VX_EXPRESSION(EXPR_FLOAT, "PlaneTileSizeY(", TileSizeY);
// The tile counts are int32_t fields, so these two EXPR_INT registrations match their getters.
VX_EXPRESSION(EXPR_INT, "PlaneTileCountX(", TileCountX);
VX_EXPRESSION(EXPR_INT, "PlaneTileCountY(", TileCountY);
VX_EXPRESSION(EXPR_INT, "PlaneTextureRepCountX(", TextureRepeatCountX);  // returns a float
VX_EXPRESSION(EXPR_INT, "PlaneTextureRepCountY(", TextureRepeatCountY);  // returns a float
VX_EXPRESSION(EXPR_INT, "PlaneHillCountX(", HillCountX);                 // returns a float
VX_EXPRESSION(EXPR_INT, "PlaneHillCountY(", HillCountY);                 // returns a float
VX_EXPRESSION(EXPR_INT, "PlaneHillHeight(", HillHeight);                 // returns a float
// Registered with no parameter.
VX_EXPRESSION(EXPR_INT, "ReqMaterialCount(", RequiredMaterialCount);
// Takes a slot index and returns the material loaded there.
VX_EXPRESSION(EXPR_INT, "ALoadedMaterial(", LoadedMaterial, EXPR_PARAM_NUMBER, kMaterialIndex);
// The absolute forms have the same axis mapping as the relative getters above.
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteXPosition(", N::AbsolutePositionOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteYPosition(", N::AbsolutePositionOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZPosition(", N::AbsolutePositionOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteXRotation(", N::AbsoluteRotationOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteYRotation(", N::AbsoluteRotationOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZRotation(", N::AbsoluteRotationOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteXScale(", N::AbsoluteScaleOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteYScale(", N::AbsoluteScaleOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteZScale(", N::AbsoluteScaleOf<2>);
// Reads back what the collision radius and translation setters wrote, axis by axis.
VX_EXPRESSION(EXPR_FLOAT, "CollisionXRadius(", N::CollisionRadiusOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionYRadius(", N::CollisionRadiusOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionZRadius(", N::CollisionRadiusOf<2>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionXTranslation(", N::CollisionTranslationOf<0>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionYTranslation(", N::CollisionTranslationOf<1>);
VX_EXPRESSION(EXPR_FLOAT, "CollisionZTranslation(", N::CollisionTranslationOf<2>);
// Each takes the fixed value of the other node in the collision.
VX_EXPRESSION(EXPR_FLOAT, "XCollisionIntersection(", N::CollisionIntersectionOf<0>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "YCollisionIntersection(", N::CollisionIntersectionOf<1>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "ZCollisionIntersection(", N::CollisionIntersectionOf<2>, EXPR_PARAM_NUMBER, kNodeFixedValue);
// Takes no parameter and is registered as an integer.
VX_EXPRESSION(EXPR_INT, "FVLastCollision(", N::FVLastCollision);
// Takes the other node's fixed value, like the intersection expressions.
VX_EXPRESSION(EXPR_FLOAT, "XCollisionLocation(", N::CollisionLocationOf<0>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "YCollisionLocation(", N::CollisionLocationOf<1>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "ZCollisionLocation(", N::CollisionLocationOf<2>, EXPR_PARAM_NUMBER, kNodeFixedValue);
VX_EXPRESSION(EXPR_FLOAT, "CylDiameter(", BaseDiameter);  // the same title as 19, another field
// The tube getters read the cylinder's fields, as the tube setters write them.
VX_EXPRESSION(EXPR_INT, "TubeTesselation(", CylinderTesselation);
VX_EXPRESSION(EXPR_FLOAT, "TubeHeight(", CylinderHeight);
VX_EXPRESSION(EXPR_FLOAT, "TubeDiameter(", BaseDiameter);
// Reads CylinderDiameter, the same field CylDiameter( (the first one) returns.
VX_EXPRESSION(EXPR_FLOAT, "TubeThickness(", CylinderDiameter);
VX_EXPRESSION(EXPR_FLOAT, "MeshCount(", MeshCount);  // returns an integer
VX_EXPRESSION(EXPR_FLOAT, "VertCount(", VertexCount, EXPR_PARAM_NUMBER, kMeshIndex);  // returns an integer
// Takes the mesh index first and the vertex index second.
VX_EXPRESSION(EXPR_FLOAT, "VertX(", VertexX, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kVertIndex);
VX_EXPRESSION(EXPR_FLOAT, "VertY(", VertexY, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kVertIndex);
VX_EXPRESSION(EXPR_FLOAT, "VertZ(", VertexZ, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kVertIndex);
// Registered with no mesh index parameter.
VX_EXPRESSION(EXPR_FLOAT, "BBMinX(", BoundingBoxMinX);
VX_EXPRESSION(EXPR_FLOAT, "BBMinY(", BoundingBoxMinY);
VX_EXPRESSION(EXPR_FLOAT, "BBMinZ(", BoundingBoxMinZ);
VX_EXPRESSION(EXPR_FLOAT, "BBMaxX(", BoundingBoxMaxX);
VX_EXPRESSION(EXPR_FLOAT, "BBMaxY(", BoundingBoxMaxY);
VX_EXPRESSION(EXPR_FLOAT, "BBMaxZ(", BoundingBoxMaxZ);
VX_EXPRESSION(EXPR_FLOAT, "FaceCount(", FaceCount, EXPR_PARAM_NUMBER, kMeshIndex);  // returns an integer
// Vertex normals take a mesh and a vertex index; face normals take a mesh and a face index.
VX_EXPRESSION(EXPR_FLOAT, "VNormX(", VertexNormalX, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kVertIndex);
VX_EXPRESSION(EXPR_FLOAT, "VNormY(", VertexNormalY, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kVertIndex);
VX_EXPRESSION(EXPR_FLOAT, "VNormZ(", VertexNormalZ, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kVertIndex);
VX_EXPRESSION(EXPR_FLOAT, "FNormX(", FaceNormalX, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kFaceIndex);
VX_EXPRESSION(EXPR_FLOAT, "FNormY(", FaceNormalY, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kFaceIndex);
VX_EXPRESSION(EXPR_FLOAT, "FNormZ(", FaceNormalZ, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kFaceIndex);
// Registered separately from FNorm, with the same two parameters.
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteFNormX(", AbsoluteFaceNormalX, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kFaceIndex);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteFNormY(", AbsoluteFaceNormalY, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kFaceIndex);
VX_EXPRESSION(EXPR_FLOAT, "AbsoluteFNormZ(", AbsoluteFaceNormalZ, EXPR_PARAM_NUMBER, kMeshIndex, EXPR_PARAM_NUMBER, kFaceIndex);

}  // namespace

// ---------------------------------------------------------------- lifecycle

namespace vx::plugin {

// Read by the host in this field order. headerSize is the offset of ParamReader, so every run-data
// field before it counts as header. editDataSize is narrowed to uint16_t, so PrimitiveEditData
// must fit in 16 bits.
const PluginConstants kConstants = {
    kPluginIdPR,                 // identifier
    uint16_t(sizeof(primitive::PrimitiveEditData)),  // editDataSize
    0x911,                       // objectFlags
    0,                           // extraFlags
    1,                           // editDataVersion
    uint32_t(sizeof(primitive::PrimitiveRunData)),   // runDataSize
    uint32_t(offsetof(primitive::PrimitiveRunData, ParamReader)),  // headerSize
    2,                           // HandleRunObject result
};

// Order matters here. The run-data pointer is fetched first. Then the default size is set and the
// slot list is allocated, both before the edit-data check. An object created without edit data
// still owns a list for Destroy to free, but keeps Type, shape and the node block as they already
// were.
void Create(RunDataHeader* rd, const void* editData, const CreationRecord* creation) {
  primitive::PrimitiveRunData* d = primitive::Data(rd);
  rd->width = 32;
  rd->height = 32;
  d->MaterialSlots = primitive::NewMaterialSlotList();
  if (editData == nullptr) return;
  // Reads the stored edit data into a local value; Type and shape are copied from it below.
  const auto edit = ReadStoredEditData<primitive::PrimitiveEditData>(editData);
  // Copied bit for bit: the setters' value rules apply only to the actions.
  d->Type = edit.Type;
  // The size comes from the run-data side, so exactly sizeof d->shape bytes are copied.
  std::memcpy(&d->shape, &edit.shape, sizeof d->shape);
  // The node block, the transposition of the creation position and "Auto Add to Engine".
  node::CreateNode<primitive::PrimitiveNode>(rd, &edit, creation);
}

// Called each time the host runs the object: first the automatic attach, then the per-frame
// transposition.
void Handle(RunDataHeader* rd) {
  // Attaches at most once, so repeated frames do not attach again.
  node::AutoAttachOnce<primitive::PrimitiveNode>(rd);
  node::ApplyTranspose2DPerFrame<primitive::PrimitiveNode>(rd);
}

// Detaches the node first, then frees the material slots.
void Destroy(RunDataHeader* rd) {
  node::DetachAtDestroy<primitive::PrimitiveNode>(rd);
  // The engine is not told about the slots: it forgets them with the node.
  primitive::PrimitiveRunData* d = primitive::Data(rd);
  primitive::FreeMaterialSlotList(d->MaterialSlots);
  // Cleared after the free so the run data no longer points at the released list.
  d->MaterialSlots = nullptr;
}

}  // namespace vx::plugin
