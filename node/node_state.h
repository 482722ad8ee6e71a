// The node records that the engine reads and writes in place: the node block of the run data, the
// node block of the stored edit data, the link to the engine and the collision records. Where each
// node kind places them is described in node/node_kinds.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"

namespace vx::node {

// The engine's record of a node; only the hit node's fixed value at +8 is ever read.
struct EngineNodeRecord {
  uint8_t engineData[8];
  int32_t fixedValue;  // 8
};
static_assert(offsetof(EngineNodeRecord, fixedValue) == 8);

// One collision hit. The first lives in the node's run data; the engine chains further ones,
// which stay the engine's memory.
struct CollisionRecord {
  float location[3];                // 0x00
  float intersection[3];            // 0x0C
  uint8_t engineData[40];           // 0x18
  float targetLocation[3];          // 0x40
  const EngineNodeRecord* otherNode;  // 0x4C, null: the record names no node
  int32_t hitIndex;                 // 0x50, first record only: the hit being reported
  CollisionRecord* next;            // 0x54
};
static_assert(offsetof(CollisionRecord, location) == 0x00);
static_assert(offsetof(CollisionRecord, intersection) == 0x0C);
static_assert(offsetof(CollisionRecord, engineData) == 0x18);
static_assert(offsetof(CollisionRecord, targetLocation) == 0x40);
static_assert(offsetof(CollisionRecord, otherNode) == 0x4C);
static_assert(offsetof(CollisionRecord, hitIndex) == 0x50);
static_assert(offsetof(CollisionRecord, next) == 0x54);
static_assert(sizeof(CollisionRecord) == 88);

// `CullingMode` values.
enum CullingMode : int16_t { kCullOff = 0, kCullBox = 1, kCullFrustumBox = 2, kCullFrustumSphere = 3 };

// The 68-byte node block of the stored edit data. The billboard stores other things where
// rotation and scale would be and never reads them as node fields.
struct NodeEditBlock {
  float position[3];              // 0
  float rotation[3];              // 12
  float scale[3];                 // 24
  uint8_t visible;                // 36
  uint8_t pad37;
  int16_t automaticCulling;       // 38
  uint8_t drawDebugData;          // 40
  uint8_t useCollisions;          // 41
  uint8_t pad42[2];
  float collisionRadius[3];       // 44
  float collisionTranslation[3];  // 56
};
static_assert(offsetof(NodeEditBlock, position) == 0);
static_assert(offsetof(NodeEditBlock, rotation) == 12);
static_assert(offsetof(NodeEditBlock, scale) == 24);
static_assert(offsetof(NodeEditBlock, visible) == 36);
static_assert(offsetof(NodeEditBlock, automaticCulling) == 38);
static_assert(offsetof(NodeEditBlock, drawDebugData) == 40);
static_assert(offsetof(NodeEditBlock, useCollisions) == 41);
static_assert(offsetof(NodeEditBlock, collisionRadius) == 44);
static_assert(offsetof(NodeEditBlock, collisionTranslation) == 56);
static_assert(sizeof(NodeEditBlock) == 68);

// The node fields from `Position` to `ParentFixedValue` in the order of the light, the camera and
// the primitive; its first 68 bytes have the layout of `NodeEditBlock`.
struct NodeState {
  float position[3];                // 0
  float rotation[3];                // 12, degrees
  float scale[3];                   // 24
  uint8_t isVisible;                // 36
  uint8_t pad37;
  int16_t automaticCulling;         // 38, a CullingMode
  uint8_t drawDebugData;            // 40
  uint8_t useCollisions;            // 41
  uint8_t pad42[2];
  float collisionRadius[3];         // 44
  float collisionTranslation[3];    // 56
  CollisionRecord firstCollision;   // 68
  uint8_t autoAddPending;           // 156
  uint8_t pad157[3];
  int32_t parentFixedValue;         // 160, 0: no parent
};
static_assert(offsetof(NodeState, position) == offsetof(NodeEditBlock, position));
static_assert(offsetof(NodeState, rotation) == offsetof(NodeEditBlock, rotation));
static_assert(offsetof(NodeState, scale) == offsetof(NodeEditBlock, scale));
static_assert(offsetof(NodeState, isVisible) == offsetof(NodeEditBlock, visible));
static_assert(offsetof(NodeState, automaticCulling) == offsetof(NodeEditBlock, automaticCulling));
static_assert(offsetof(NodeState, drawDebugData) == offsetof(NodeEditBlock, drawDebugData));
static_assert(offsetof(NodeState, useCollisions) == offsetof(NodeEditBlock, useCollisions));
static_assert(offsetof(NodeState, collisionRadius) == offsetof(NodeEditBlock, collisionRadius));
static_assert(offsetof(NodeState, collisionTranslation) == offsetof(NodeEditBlock, collisionTranslation));
static_assert(offsetof(NodeState, firstCollision) == 68);
static_assert(offsetof(NodeState, autoAddPending) == 156);
static_assert(offsetof(NodeState, parentFixedValue) == 160);
static_assert(sizeof(NodeState) == 164);

// The billboard's node fields: no rotation and no scale (24 bytes nobody touches keep their
// place), and `ParentFixedValue` stored before `UseCollisions`.
struct BillboardNodeState {
  float position[3];                // 0
  uint8_t unused12[24];             // 12, where the other kinds keep rotation and scale
  uint8_t isVisible;                // 36
  uint8_t pad37;
  int16_t automaticCulling;         // 38
  uint8_t drawDebugData;            // 40
  uint8_t pad41[3];
  int32_t parentFixedValue;         // 44
  uint8_t useCollisions;            // 48
  uint8_t pad49[3];
  float collisionRadius[3];         // 52
  float collisionTranslation[3];    // 64
  CollisionRecord firstCollision;   // 76
  uint8_t autoAddPending;           // 164
  uint8_t pad165[3];
};
static_assert(offsetof(BillboardNodeState, position) == 0);
static_assert(offsetof(BillboardNodeState, isVisible) == 36);
static_assert(offsetof(BillboardNodeState, automaticCulling) == 38);
static_assert(offsetof(BillboardNodeState, drawDebugData) == 40);
static_assert(offsetof(BillboardNodeState, parentFixedValue) == 44);
static_assert(offsetof(BillboardNodeState, useCollisions) == 48);
static_assert(offsetof(BillboardNodeState, collisionRadius) == 52);
static_assert(offsetof(BillboardNodeState, collisionTranslation) == 64);
static_assert(offsetof(BillboardNodeState, firstCollision) == 76);
static_assert(offsetof(BillboardNodeState, autoAddPending) == 164);
static_assert(sizeof(BillboardNodeState) == 168);

// The link to the engine, after the kind's own fields in every node kind.
struct NodeLink {
  RunDataHeader* attachedEngine;  // 0, null: detached; stays set when the engine leaves the frame
  int32_t nodeHandle;             // 4, written by the engine; the plug-in only ever writes 0
};
static_assert(offsetof(NodeLink, attachedEngine) == 0);
static_assert(offsetof(NodeLink, nodeHandle) == 4);
static_assert(sizeof(NodeLink) == 8);

// `Transpose2DMode`: which `Position` components receive the object's 2D x and y.
enum Transpose2DMode : int16_t {
  kNoTransposition = 0,
  kTranspose2dxTo3dx2dyTo3dy = 1,
  kTranspose2dxTo3dx2dyTo3dz = 2,
  kTranspose2dxTo3dy2dyTo3dx = 3,
  kTranspose2dxTo3dy2dyTo3dz = 4,
  kTranspose2dxTo3dz2dyTo3dx = 5,
  kTranspose2dxTo3dz2dyTo3dy = 6,
  kTranspose2dxTo3dx2dyInvertedTo3dz = 7,
};

}  // namespace vx::node
