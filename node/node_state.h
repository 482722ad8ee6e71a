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
  float Location[3];                // 0x00
  float Intersection[3];            // 0x0C
  uint8_t engineData[40];           // 0x18
  float TargetLocation[3];          // 0x40
  const EngineNodeRecord* OtherNode;  // 0x4C, null: the record names no node
  int32_t HitIndex;                 // 0x50, first record only: the hit being reported
  CollisionRecord* Next;            // 0x54
};
static_assert(offsetof(CollisionRecord, Location) == 0x00);
static_assert(offsetof(CollisionRecord, Intersection) == 0x0C);
static_assert(offsetof(CollisionRecord, engineData) == 0x18);
static_assert(offsetof(CollisionRecord, TargetLocation) == 0x40);
static_assert(offsetof(CollisionRecord, OtherNode) == 0x4C);
static_assert(offsetof(CollisionRecord, HitIndex) == 0x50);
static_assert(offsetof(CollisionRecord, Next) == 0x54);
static_assert(sizeof(CollisionRecord) == 88);

// `CullingMode` values.
enum CullingMode : int16_t { kCullOff = 0, kCullBox = 1, kCullFrustumBox = 2, kCullFrustumSphere = 3 };

// The 68-byte node block of the stored edit data. The billboard stores other things where
// rotation and scale would be and never reads them as node fields.
struct NodeEditBlock {
  float Position[3];              // 0
  float Rotation[3];              // 12
  float Scale[3];                 // 24
  uint8_t Visible;                // 36
  uint8_t pad37;
  int16_t AutomaticCulling;       // 38
  uint8_t DrawDebugData;          // 40
  uint8_t UseCollisions;          // 41
  uint8_t pad42[2];
  float CollisionRadius[3];       // 44
  float CollisionTranslation[3];  // 56
};
static_assert(offsetof(NodeEditBlock, Position) == 0);
static_assert(offsetof(NodeEditBlock, Rotation) == 12);
static_assert(offsetof(NodeEditBlock, Scale) == 24);
static_assert(offsetof(NodeEditBlock, Visible) == 36);
static_assert(offsetof(NodeEditBlock, AutomaticCulling) == 38);
static_assert(offsetof(NodeEditBlock, DrawDebugData) == 40);
static_assert(offsetof(NodeEditBlock, UseCollisions) == 41);
static_assert(offsetof(NodeEditBlock, CollisionRadius) == 44);
static_assert(offsetof(NodeEditBlock, CollisionTranslation) == 56);
static_assert(sizeof(NodeEditBlock) == 68);

// The node fields from `Position` to `ParentFixedValue` in the order of the light, the camera and
// the primitive; its first 68 bytes have the layout of `NodeEditBlock`.
struct NodeState {
  float Position[3];                // 0
  float Rotation[3];                // 12, degrees
  float Scale[3];                   // 24
  uint8_t IsVisible;                // 36
  uint8_t pad37;
  int16_t AutomaticCulling;         // 38, a CullingMode
  uint8_t DrawDebugData;            // 40
  uint8_t UseCollisions;            // 41
  uint8_t pad42[2];
  float CollisionRadius[3];         // 44
  float CollisionTranslation[3];    // 56
  CollisionRecord FirstCollision;   // 68
  uint8_t AutoAddPending;           // 156
  uint8_t pad157[3];
  int32_t ParentFixedValue;         // 160, 0: no parent
};
static_assert(offsetof(NodeState, Position) == offsetof(NodeEditBlock, Position));
static_assert(offsetof(NodeState, Rotation) == offsetof(NodeEditBlock, Rotation));
static_assert(offsetof(NodeState, Scale) == offsetof(NodeEditBlock, Scale));
static_assert(offsetof(NodeState, IsVisible) == offsetof(NodeEditBlock, Visible));
static_assert(offsetof(NodeState, AutomaticCulling) == offsetof(NodeEditBlock, AutomaticCulling));
static_assert(offsetof(NodeState, DrawDebugData) == offsetof(NodeEditBlock, DrawDebugData));
static_assert(offsetof(NodeState, UseCollisions) == offsetof(NodeEditBlock, UseCollisions));
static_assert(offsetof(NodeState, CollisionRadius) == offsetof(NodeEditBlock, CollisionRadius));
static_assert(offsetof(NodeState, CollisionTranslation) == offsetof(NodeEditBlock, CollisionTranslation));
static_assert(offsetof(NodeState, FirstCollision) == 68);
static_assert(offsetof(NodeState, AutoAddPending) == 156);
static_assert(offsetof(NodeState, ParentFixedValue) == 160);
static_assert(sizeof(NodeState) == 164);

// The node fields of a kind without rotation and scale (the billboard): 24 bytes nobody touches
// keep their place, and `ParentFixedValue` is stored before `UseCollisions`.
struct NodeStateWithoutRotationAndScale {
  float Position[3];                // 0
  uint8_t unused12[24];             // 12, where the other kinds keep rotation and scale
  uint8_t IsVisible;                // 36
  uint8_t pad37;
  int16_t AutomaticCulling;         // 38
  uint8_t DrawDebugData;            // 40
  uint8_t pad41[3];
  int32_t ParentFixedValue;         // 44
  uint8_t UseCollisions;            // 48
  uint8_t pad49[3];
  float CollisionRadius[3];         // 52
  float CollisionTranslation[3];    // 64
  CollisionRecord FirstCollision;   // 76
  uint8_t AutoAddPending;           // 164
  uint8_t pad165[3];
};
static_assert(offsetof(NodeStateWithoutRotationAndScale, Position) == 0);
static_assert(offsetof(NodeStateWithoutRotationAndScale, IsVisible) == 36);
static_assert(offsetof(NodeStateWithoutRotationAndScale, AutomaticCulling) == 38);
static_assert(offsetof(NodeStateWithoutRotationAndScale, DrawDebugData) == 40);
static_assert(offsetof(NodeStateWithoutRotationAndScale, ParentFixedValue) == 44);
static_assert(offsetof(NodeStateWithoutRotationAndScale, UseCollisions) == 48);
static_assert(offsetof(NodeStateWithoutRotationAndScale, CollisionRadius) == 52);
static_assert(offsetof(NodeStateWithoutRotationAndScale, CollisionTranslation) == 64);
static_assert(offsetof(NodeStateWithoutRotationAndScale, FirstCollision) == 76);
static_assert(offsetof(NodeStateWithoutRotationAndScale, AutoAddPending) == 164);
static_assert(sizeof(NodeStateWithoutRotationAndScale) == 168);

// The link to the engine, after the kind's own fields in every node kind.
struct NodeLink {
  RunDataHeader* AttachedEngine;  // 0, null: detached; stays set when the engine leaves the frame
  int32_t NodeHandle;             // 4, written by the engine; the plug-in only ever writes 0
};
static_assert(offsetof(NodeLink, AttachedEngine) == 0);
static_assert(offsetof(NodeLink, NodeHandle) == 4);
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
