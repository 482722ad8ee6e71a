// One description per node kind: where its node fields lie in its run data and edit data, which
// attach message it sends, which collision conditions it raises, and the few ways in which its
// node entries differ from the common ones. The engine reads the run data in place at exactly
// these offsets, so every placement is checked below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/messages.h"
#include "framework/records.h"
#include "node/node_state.h"

namespace vx::node {

// What a kind inherits unless it says otherwise.
struct NodeKindDefaults {
  // Billboards have no rotation and no scale: their setters are do-nothing entries and their
  // queries answer 0.0.
  static constexpr bool kHasRotationAndScale = true;
  // Primitive and billboard follow the object's 2D position (`Transpose2DMode`); 0 = no mode field.
  static constexpr uint32_t kTranspose2DModeOffset = 0;      // in the run data
  static constexpr uint32_t kEditTranspose2DModeOffset = 0;  // in the edit data
  // Whether the per-frame attach message of the transposition carries `NodeCallback` at +88.
  static constexpr bool kPerFrameSyncCarriesCallback = true;
  // The camera takes only the first engine the automatic attachment finds; the others take all.
  static constexpr bool kAutoAttachFirstEngineOnly = false;
  // Camera and primitive drop the collision results when collisions are switched off.
  static constexpr bool kClearsChainWhenCollisionsOff = false;
  // The primitive syncs before it answers its two collision conditions.
  static constexpr bool kSyncsBeforeCollisionTest = false;
  // The billboard stores and syncs a position or visibility only when it changes, and never
  // sends `MSG_VISIBILITY_SPECIAL`.
  static constexpr bool kSetsOnlyChangedPositionAndVisibility = false;
  // The light writes `NodeHandle` := 0 at creation; the camera zeroes its first collision record.
  static constexpr bool kZeroesHandleAtCreation = false;
  static constexpr bool kZeroesFirstCollisionAtCreation = false;
  // Called on the attached-engine path of the rotation setters, right before their sync (the
  // camera records that a rotation gave its orientation).
  static void BeforeRotationSync(RunDataHeader*) {}
};

struct LightNode : NodeKindDefaults {
  using State = NodeState;
  static constexpr uint32_t kStateOffset = 0x16C;  // `Position`
  static constexpr uint32_t kLinkOffset = 0x23C;   // `AttachedEngine`, `NodeHandle`
  static constexpr uint32_t kRunDataSize = 580;
  static constexpr uint32_t kEditBlockOffset = 0x14;
  static constexpr uint32_t kEditAutoAddOffset = 0x82;
  static constexpr uint32_t kEditDataSize = 132;
  static constexpr int32_t kAttachMessage = MSG_ATTACH_LIGHT;
  static constexpr int32_t kCollidedCondition = 9;           // "%o : Has collided with a node"
  static constexpr int32_t kCollidedWithNodeCondition = 10;  // "%o : Has collided with node: %0"
  static constexpr bool kZeroesHandleAtCreation = true;
};

struct CameraNode : NodeKindDefaults {
  using State = NodeState;
  static constexpr uint32_t kStateOffset = 0x280;
  static constexpr uint32_t kLinkOffset = 0x350;
  static constexpr uint32_t kRunDataSize = 1056;
  static constexpr uint32_t kEditBlockOffset = 0x18;
  static constexpr uint32_t kEditAutoAddOffset = 0x85;
  static constexpr uint32_t kEditDataSize = 136;
  static constexpr int32_t kAttachMessage = MSG_ATTACH_CAMERA;
  static constexpr int32_t kCollidedCondition = 9;
  static constexpr int32_t kCollidedWithNodeCondition = 11;
  static constexpr bool kAutoAttachFirstEngineOnly = true;
  static constexpr bool kClearsChainWhenCollisionsOff = true;
  static constexpr bool kZeroesFirstCollisionAtCreation = true;
  // `OrientationSource` (int16): 2 = a rotation was set last.
  static constexpr uint32_t kOrientationSourceOffset = 0x34E;
  static void BeforeRotationSync(RunDataHeader* rd) { *FieldAt<int16_t>(rd, kOrientationSourceOffset) = 2; }
};

struct PrimitiveNode : NodeKindDefaults {
  using State = NodeState;
  static constexpr uint32_t kStateOffset = 0x28C;
  static constexpr uint32_t kLinkOffset = 0x388;
  static constexpr uint32_t kRunDataSize = 1172;
  static constexpr uint32_t kEditBlockOffset = 0x68;
  static constexpr uint32_t kEditAutoAddOffset = 0xAC;
  static constexpr uint32_t kEditDataSize = 176;
  static constexpr int32_t kAttachMessage = MSG_ATTACH_PRIMITIVE;
  static constexpr int32_t kCollidedCondition = 10;
  static constexpr int32_t kCollidedWithNodeCondition = 12;
  static constexpr uint32_t kTranspose2DModeOffset = 0x280;
  static constexpr uint32_t kEditTranspose2DModeOffset = 0x5E;
  static constexpr bool kPerFrameSyncCarriesCallback = false;
  static constexpr bool kClearsChainWhenCollisionsOff = true;
  static constexpr bool kSyncsBeforeCollisionTest = true;
};

struct BillboardNode : NodeKindDefaults {
  using State = BillboardNodeState;
  static constexpr uint32_t kStateOffset = 0x280;
  static constexpr uint32_t kLinkOffset = 0x344;
  static constexpr uint32_t kRunDataSize = 848;
  static constexpr uint32_t kEditBlockOffset = 0x14;
  static constexpr uint32_t kEditAutoAddOffset = 0x6E;
  static constexpr uint32_t kEditDataSize = 116;
  static constexpr int32_t kAttachMessage = MSG_ATTACH_BILLBOARD;
  static constexpr int32_t kCollidedCondition = 11;
  static constexpr int32_t kCollidedWithNodeCondition = 12;
  static constexpr bool kHasRotationAndScale = false;
  static constexpr uint32_t kTranspose2DModeOffset = 0x34C;
  static constexpr uint32_t kEditTranspose2DModeOffset = 0x70;
  static constexpr bool kSetsOnlyChangedPositionAndVisibility = true;
};

// ---- placement checks: absolute run-data offsets of every node field, per kind ----
template <typename K>
constexpr uint32_t At(size_t fieldOffset) {
  return K::kStateOffset + uint32_t(fieldOffset);
}
#define VX_NODE_AT(K, field) At<K>(offsetof(K::State, field))

//                     light          camera         primitive      billboard
static_assert(VX_NODE_AT(LightNode, position) == 0x16C && VX_NODE_AT(CameraNode, position) == 0x280 &&
              VX_NODE_AT(PrimitiveNode, position) == 0x28C && VX_NODE_AT(BillboardNode, position) == 0x280);
static_assert(VX_NODE_AT(LightNode, rotation) == 0x178 && VX_NODE_AT(CameraNode, rotation) == 0x28C &&
              VX_NODE_AT(PrimitiveNode, rotation) == 0x298);
static_assert(VX_NODE_AT(LightNode, scale) == 0x184 && VX_NODE_AT(CameraNode, scale) == 0x298 &&
              VX_NODE_AT(PrimitiveNode, scale) == 0x2A4);
static_assert(VX_NODE_AT(BillboardNode, unused12) == 0x28C && VX_NODE_AT(BillboardNode, isVisible) - 0x28C == 24,
              "the billboard keeps 24 untouched bytes where the others keep rotation and scale");
static_assert(VX_NODE_AT(LightNode, isVisible) == 0x190 && VX_NODE_AT(CameraNode, isVisible) == 0x2A4 &&
              VX_NODE_AT(PrimitiveNode, isVisible) == 0x2B0 && VX_NODE_AT(BillboardNode, isVisible) == 0x2A4);
static_assert(VX_NODE_AT(LightNode, automaticCulling) == 0x192 && VX_NODE_AT(CameraNode, automaticCulling) == 0x2A6 &&
              VX_NODE_AT(PrimitiveNode, automaticCulling) == 0x2B2 &&
              VX_NODE_AT(BillboardNode, automaticCulling) == 0x2A6);
static_assert(VX_NODE_AT(LightNode, drawDebugData) == 0x194 && VX_NODE_AT(CameraNode, drawDebugData) == 0x2A8 &&
              VX_NODE_AT(PrimitiveNode, drawDebugData) == 0x2B4 && VX_NODE_AT(BillboardNode, drawDebugData) == 0x2A8);
static_assert(VX_NODE_AT(LightNode, useCollisions) == 0x195 && VX_NODE_AT(CameraNode, useCollisions) == 0x2A9 &&
              VX_NODE_AT(PrimitiveNode, useCollisions) == 0x2B5 && VX_NODE_AT(BillboardNode, useCollisions) == 0x2B0);
static_assert(VX_NODE_AT(LightNode, collisionRadius) == 0x198 && VX_NODE_AT(CameraNode, collisionRadius) == 0x2AC &&
              VX_NODE_AT(PrimitiveNode, collisionRadius) == 0x2B8 &&
              VX_NODE_AT(BillboardNode, collisionRadius) == 0x2B4);
static_assert(VX_NODE_AT(LightNode, collisionTranslation) == 0x1A4 &&
              VX_NODE_AT(CameraNode, collisionTranslation) == 0x2B8 &&
              VX_NODE_AT(PrimitiveNode, collisionTranslation) == 0x2C4 &&
              VX_NODE_AT(BillboardNode, collisionTranslation) == 0x2C0);
static_assert(VX_NODE_AT(LightNode, firstCollision) == 0x1B0 && VX_NODE_AT(CameraNode, firstCollision) == 0x2C4 &&
              VX_NODE_AT(PrimitiveNode, firstCollision) == 0x2D0 && VX_NODE_AT(BillboardNode, firstCollision) == 0x2CC);
static_assert(VX_NODE_AT(PrimitiveNode, firstCollision.otherNode) == 0x31C &&
              VX_NODE_AT(PrimitiveNode, firstCollision.hitIndex) == 0x320 &&
              VX_NODE_AT(PrimitiveNode, firstCollision.next) == 0x324);
static_assert(VX_NODE_AT(LightNode, autoAddPending) == 0x208 && VX_NODE_AT(CameraNode, autoAddPending) == 0x31C &&
              VX_NODE_AT(PrimitiveNode, autoAddPending) == 0x328 && VX_NODE_AT(BillboardNode, autoAddPending) == 0x324);
static_assert(VX_NODE_AT(LightNode, parentFixedValue) == 0x20C && VX_NODE_AT(CameraNode, parentFixedValue) == 0x320 &&
              VX_NODE_AT(PrimitiveNode, parentFixedValue) == 0x32C &&
              VX_NODE_AT(BillboardNode, parentFixedValue) == 0x2AC);
// The kind's own fields follow the node block directly in the light, camera and primitive, and
// the billboard's width follows its `AutoAddPending`.
static_assert(LightNode::kStateOffset + sizeof(NodeState) == 0x210 &&
              CameraNode::kStateOffset + sizeof(NodeState) == 0x324 &&
              PrimitiveNode::kStateOffset + sizeof(NodeState) == 0x330 &&
              BillboardNode::kStateOffset + sizeof(BillboardNodeState) == 0x328);
static_assert(LightNode::kLinkOffset + offsetof(NodeLink, attachedEngine) == 0x23C &&
              CameraNode::kLinkOffset + offsetof(NodeLink, attachedEngine) == 0x350 &&
              PrimitiveNode::kLinkOffset + offsetof(NodeLink, attachedEngine) == 0x388 &&
              BillboardNode::kLinkOffset + offsetof(NodeLink, attachedEngine) == 0x344);
static_assert(LightNode::kLinkOffset + offsetof(NodeLink, nodeHandle) == 0x240 &&
              CameraNode::kLinkOffset + offsetof(NodeLink, nodeHandle) == 0x354 &&
              PrimitiveNode::kLinkOffset + offsetof(NodeLink, nodeHandle) == 0x38C &&
              BillboardNode::kLinkOffset + offsetof(NodeLink, nodeHandle) == 0x348);
static_assert(LightNode::kLinkOffset + sizeof(NodeLink) <= LightNode::kRunDataSize &&
              CameraNode::kLinkOffset + sizeof(NodeLink) <= CameraNode::kRunDataSize &&
              PrimitiveNode::kLinkOffset + sizeof(NodeLink) <= PrimitiveNode::kRunDataSize &&
              BillboardNode::kTranspose2DModeOffset + sizeof(int16_t) <= BillboardNode::kRunDataSize);
// Transposition: the primitive keeps its mode between the reader and `Position`, the billboard
// right after `NodeHandle`.
static_assert(PrimitiveNode::kTranspose2DModeOffset == 0x27C + 4 &&
              PrimitiveNode::kTranspose2DModeOffset + sizeof(int16_t) <= PrimitiveNode::kStateOffset);
static_assert(BillboardNode::kTranspose2DModeOffset == BillboardNode::kLinkOffset + sizeof(NodeLink));
// Edit data: the node block, then the "Auto Add to Engine" byte, inside the record.
static_assert(LightNode::kEditBlockOffset + sizeof(NodeEditBlock) == 0x58 && LightNode::kEditAutoAddOffset == 0x82);
static_assert(CameraNode::kEditBlockOffset + sizeof(NodeEditBlock) == 0x5C && CameraNode::kEditAutoAddOffset == 0x85);
static_assert(PrimitiveNode::kEditBlockOffset + sizeof(NodeEditBlock) == 0xAC &&
              PrimitiveNode::kEditAutoAddOffset == 0xAC);
static_assert(BillboardNode::kEditBlockOffset + sizeof(NodeEditBlock) == 0x58 &&
              BillboardNode::kEditAutoAddOffset == 0x6E && BillboardNode::kEditTranspose2DModeOffset == 0x70);
static_assert(LightNode::kEditAutoAddOffset < LightNode::kEditDataSize &&
              CameraNode::kEditAutoAddOffset < CameraNode::kEditDataSize &&
              PrimitiveNode::kEditAutoAddOffset < PrimitiveNode::kEditDataSize &&
              BillboardNode::kEditTranspose2DModeOffset + sizeof(int16_t) <= BillboardNode::kEditDataSize);

#undef VX_NODE_AT

}  // namespace vx::node
