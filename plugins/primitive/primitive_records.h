// The primitive's run data and edit data. The engine reads the run data in place after every
// `MSG_ATTACH_PRIMITIVE` (kind, shape parameters, sprite grid, file name and the node block) and
// writes the node handle and the collision records into it; the host stores the edit data in the
// application file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"
#include "node/node_state.h"

namespace vx::primitive {

// `PrimitiveType`: the kind of mesh the engine builds.
enum PrimitiveType : int16_t {
  kCube = 0,
  kSphere = 1,
  kArrow = 2,
  kPlane = 3,
  kTube = 4,
  kCylinder = 5,
  kCone = 6,
  kCapsule = 7,
};

// The eighteen shape parameters, in the same order and widths in the run data (0x330) and in the
// edit data (0x14). Several kinds share a field (a tube's height is the cylinder height).
struct ShapeParameters {
  float CubeSize;               // +0x00
  float SphereRadius;           // +0x04
  int32_t SpherePolygonCount;   // +0x08
  int32_t CylinderTesselation;  // +0x0C
  int32_t ConeTesselation;      // +0x10
  float CylinderHeight;         // +0x14
  float TotalHeight;            // +0x18
  float CylinderDiameter;       // +0x1C
  float BaseDiameter;           // +0x20
  float TileSizeX;              // +0x24
  float TileSizeY;              // +0x28
  int32_t TileCountX;           // +0x2C
  int32_t TileCountY;           // +0x30
  float TextureRepeatCountX;    // +0x34
  float TextureRepeatCountY;    // +0x38
  float HillCountX;             // +0x3C
  float HillCountY;             // +0x40
  float HillHeight;             // +0x44
};
static_assert(sizeof(ShapeParameters) == 72);

// The object's material slots: int32 values (0 or a material record's address) indexed from 0.
// Three pointers: first entry, one past the last entry, one past the reserved storage.
struct MaterialSlotList {
  int32_t* first;
  int32_t* last;
  int32_t* reservedEnd;
};
static_assert(offsetof(MaterialSlotList, first) == 0);
static_assert(offsetof(MaterialSlotList, last) == 4);
static_assert(offsetof(MaterialSlotList, reservedEnd) == 8);
static_assert(sizeof(MaterialSlotList) == 12);

constexpr size_t kStaticMeshFileNameSize = 260;  // at most 259 characters and the terminator

struct PrimitiveRunData {
  HostHeader636 Header;              // 0x000
  ExprParamReader* ParamReader;      // 0x27C
  int16_t Transpose2DMode;           // 0x280, a node::Transpose2DMode
  uint8_t unused282[10];             // 0x282, never read or written
  node::NodeState node;              // 0x28C .. 0x32F
  ShapeParameters shape;             // 0x330 .. 0x377
  int16_t Type;                      // 0x378, a PrimitiveType
  uint8_t ParametersChanged;         // 0x37A, for the engine; never cleared here
  uint8_t unused37B;
  int32_t SpritesAcross;             // 0x37C
  int32_t SpritesDown;               // 0x380
  MaterialSlotList* MaterialSlots;   // 0x384, owned
  node::NodeLink link;               // 0x388: AttachedEngine, NodeHandle
  char StaticMeshFileName[kStaticMeshFileNameSize];  // 0x390
};
static_assert(offsetof(PrimitiveRunData, ParamReader) == 0x27C);
static_assert(offsetof(PrimitiveRunData, shape) == 0x330);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, CubeSize) == 0x330);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, SphereRadius) == 0x334);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, SpherePolygonCount) == 0x338);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, CylinderTesselation) == 0x33C);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, ConeTesselation) == 0x340);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, CylinderHeight) == 0x344);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, TotalHeight) == 0x348);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, CylinderDiameter) == 0x34C);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, BaseDiameter) == 0x350);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, TileSizeX) == 0x354);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, TileSizeY) == 0x358);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, TileCountX) == 0x35C);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, TileCountY) == 0x360);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, TextureRepeatCountX) == 0x364);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, TextureRepeatCountY) == 0x368);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, HillCountX) == 0x36C);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, HillCountY) == 0x370);
static_assert(offsetof(PrimitiveRunData, shape) + offsetof(ShapeParameters, HillHeight) == 0x374);
static_assert(offsetof(PrimitiveRunData, Type) == 0x378);
static_assert(offsetof(PrimitiveRunData, ParametersChanged) == 0x37A);
static_assert(offsetof(PrimitiveRunData, SpritesAcross) == 0x37C);
static_assert(offsetof(PrimitiveRunData, SpritesDown) == 0x380);
static_assert(offsetof(PrimitiveRunData, MaterialSlots) == 0x384);
static_assert(offsetof(PrimitiveRunData, StaticMeshFileName) == 0x390);

struct PrimitiveEditData {
  EditDataHeader Header;        // 0x00
  ShapeParameters shape;        // 0x14 .. 0x5B: each field at its run-data offset minus 0x31C
  int16_t Type;                 // 0x5C, "Primitive Type"
  int16_t Transpose2DMode;      // 0x5E, "Transpose 2D"
  float EditorX;                // 0x60, written by EditorDisplay; not read at run time
  float EditorY;                // 0x64
  node::NodeEditBlock node;     // 0x68
  uint8_t AutoAdd;              // 0xAC, "Auto Add to Engine"
  uint8_t unusedAD[3];
};
static_assert(offsetof(PrimitiveEditData, Header) == 0x00);
static_assert(offsetof(PrimitiveEditData, shape) == 0x14 &&
              offsetof(PrimitiveEditData, shape) == offsetof(PrimitiveRunData, shape) - 0x31C);
static_assert(offsetof(PrimitiveEditData, shape) + offsetof(ShapeParameters, HillHeight) == 0x58);
static_assert(offsetof(PrimitiveEditData, Type) == 0x5C);
static_assert(offsetof(PrimitiveEditData, EditorX) == 0x60);
static_assert(offsetof(PrimitiveEditData, EditorY) == 0x64);
static_assert(offsetof(PrimitiveEditData, node) + offsetof(node::NodeEditBlock, Rotation) == 0x74);
static_assert(offsetof(PrimitiveEditData, node) + offsetof(node::NodeEditBlock, Scale) == 0x80);
static_assert(offsetof(PrimitiveEditData, node) + offsetof(node::NodeEditBlock, Visible) == 0x8C);
static_assert(offsetof(PrimitiveEditData, node) + offsetof(node::NodeEditBlock, AutomaticCulling) == 0x8E);
static_assert(offsetof(PrimitiveEditData, node) + offsetof(node::NodeEditBlock, DrawDebugData) == 0x90);
static_assert(offsetof(PrimitiveEditData, node) + offsetof(node::NodeEditBlock, UseCollisions) == 0x91);
static_assert(offsetof(PrimitiveEditData, node) + offsetof(node::NodeEditBlock, CollisionRadius) == 0x94);
static_assert(offsetof(PrimitiveEditData, node) + offsetof(node::NodeEditBlock, CollisionTranslation) == 0xA0);

inline PrimitiveRunData* Data(RunDataHeader* rd) { return reinterpret_cast<PrimitiveRunData*>(rd); }

}  // namespace vx::primitive
