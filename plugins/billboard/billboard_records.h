// The billboard's run data and edit data. The engine reads the run data in place after every
// `MSG_ATTACH_BILLBOARD`; the host stores the edit data in the application file. Where the node
// fields lie is checked with the billboard's node kind (billboard_node.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"
#include "node/node_state.h"

namespace vx::billboard {

struct BillboardRunData {
  HostHeader636 Header;              // 0x000
  ExprParamReader* ParamReader;      // 0x27C
  node::NodeStateWithoutRotationAndScale node;  // 0x280 .. 0x327
  float Width;                       // 0x328
  float Height;                      // 0x32C
  uint32_t TopVertexColour;          // 0x330, the host's colour value, passed through unchanged
  int16_t TopVertexAlpha;            // 0x334, 0..255 when set by an action
  uint8_t pad336[2];
  uint32_t BottomVertexColour;       // 0x338
  int16_t BottomVertexAlpha;         // 0x33C
  uint8_t pad33E[2];
  int32_t LoadedMaterial;            // 0x340, a material record's address as the engine was last told; 0 = none
  node::NodeLink link;               // 0x344: AttachedEngine, NodeHandle
  int16_t Transpose2DMode;           // 0x34C, fixed at creation
  uint8_t pad34E[2];
};
static_assert(offsetof(BillboardRunData, ParamReader) == 0x27C);
static_assert(offsetof(BillboardRunData, Width) == 0x328);
static_assert(offsetof(BillboardRunData, Height) == 0x32C);
static_assert(offsetof(BillboardRunData, TopVertexColour) == 0x330);
static_assert(offsetof(BillboardRunData, TopVertexAlpha) == 0x334);
static_assert(offsetof(BillboardRunData, BottomVertexColour) == 0x338);
static_assert(offsetof(BillboardRunData, BottomVertexAlpha) == 0x33C);
static_assert(offsetof(BillboardRunData, LoadedMaterial) == 0x340);

// Version 2. The node fields from 0x14 to 0x57 keep the node block's layout, except that the
// places of rotation and scale hold the editor position and bytes nobody reads.
struct BillboardEditData {
  EditDataHeader Header;             // 0x00: size 116, version 2
  float Position[3];                 // 0x14
  float EditorX;                     // 0x20, written by EditorDisplay, never read at run time
  float EditorY;                     // 0x24
  uint8_t unused28[16];              // 0x28
  uint8_t Visible;                   // 0x38
  uint8_t pad39;
  int16_t AutomaticCulling;          // 0x3A
  uint8_t DrawDebugData;             // 0x3C
  uint8_t UseCollisions;             // 0x3D
  uint8_t pad3E[2];
  float CollisionRadius[3];          // 0x40
  float CollisionTranslation[3];     // 0x4C
  float Width;                       // 0x58
  float Height;                      // 0x5C
  uint32_t TopVertexColour;          // 0x60
  int16_t TopVertexAlpha;            // 0x64, copied as stored, not clamped
  uint8_t pad66[2];
  uint32_t BottomVertexColour;       // 0x68
  int16_t BottomVertexAlpha;         // 0x6C
  uint8_t AutoAddToEngine;           // 0x6E
  uint8_t pad6F;
  int16_t Transpose2DMode;           // 0x70, new in version 2
  uint8_t pad72[2];
};
constexpr uint32_t kEditDataVersion = 2;

static_assert(offsetof(BillboardEditData, EditorX) == 0x20);
static_assert(offsetof(BillboardEditData, EditorY) == 0x24);
static_assert(offsetof(BillboardEditData, unused28) == 0x28);
static_assert(offsetof(BillboardEditData, Visible) == 0x38);
static_assert(offsetof(BillboardEditData, AutomaticCulling) == 0x3A);
static_assert(offsetof(BillboardEditData, DrawDebugData) == 0x3C);
static_assert(offsetof(BillboardEditData, UseCollisions) == 0x3D);
static_assert(offsetof(BillboardEditData, CollisionRadius) == 0x40);
static_assert(offsetof(BillboardEditData, CollisionTranslation) == 0x4C);
static_assert(offsetof(BillboardEditData, Width) == 0x58);
static_assert(offsetof(BillboardEditData, Height) == 0x5C);
static_assert(offsetof(BillboardEditData, TopVertexColour) == 0x60);
static_assert(offsetof(BillboardEditData, TopVertexAlpha) == 0x64);
static_assert(offsetof(BillboardEditData, BottomVertexColour) == 0x68);
static_assert(offsetof(BillboardEditData, BottomVertexAlpha) == 0x6C);

// The host's record of a placed object, as `EditorDisplay` reads it: the editor position.
struct PlacedObject {
  uint32_t hostWord;  // 0
  int32_t x;          // 4
  int32_t y;          // 8
};
static_assert(offsetof(PlacedObject, x) == 4);
static_assert(offsetof(PlacedObject, y) == 8);

}  // namespace vx::billboard
