// The primitive as a node kind: where the node core finds the primitive's node fields and its
// transposition mode, the message of its sync, the conditions its collision check raises and its
// variations of the common entries. The engine reads the run data in place at exactly these
// offsets, so each one is checked here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/messages.h"
#include "node/node_kinds.h"
#include "node/node_state.h"
#include "plugins/primitive/primitive_records.h"

namespace vx::primitive {

// The two conditions that the collision check raises, by their number in the primitive's
// registration list (plugin.cpp).
constexpr int32_t kHasCollidedWithANode = 10;  // "%o : Has collided with a node"
constexpr int32_t kHasCollidedWithNode = 12;   // "%o : Has collided with node: %0"

struct PrimitiveNode : node::NodeKindDefaults {
  using State = node::NodeState;
  static constexpr uint32_t kStateOffset = offsetof(PrimitiveRunData, node);
  static constexpr uint32_t kLinkOffset = offsetof(PrimitiveRunData, link);
  static constexpr uint32_t kRunDataSize = sizeof(PrimitiveRunData);
  static constexpr uint32_t kEditBlockOffset = offsetof(PrimitiveEditData, node);
  static constexpr uint32_t kEditAutoAddOffset = offsetof(PrimitiveEditData, AutoAdd);
  static constexpr uint32_t kEditDataSize = sizeof(PrimitiveEditData);
  static constexpr int32_t kAttachMessage = MSG_ATTACH_PRIMITIVE;
  static constexpr int32_t kCollidedCondition = kHasCollidedWithANode;
  static constexpr int32_t kCollidedWithNodeCondition = kHasCollidedWithNode;
  static constexpr uint32_t kTranspose2DModeOffset = offsetof(PrimitiveRunData, Transpose2DMode);
  static constexpr uint32_t kEditTranspose2DModeOffset = offsetof(PrimitiveEditData, Transpose2DMode);
  static constexpr bool kPerFrameSyncCarriesCallback = false;
  static constexpr bool kClearsChainWhenCollisionsOff = true;
  static constexpr bool kSyncsBeforeCollisionTest = true;
};

// ---- where the engine reads the primitive's node fields ----
static_assert(VX_NODE_AT(PrimitiveNode, Position) == 0x28C);
static_assert(VX_NODE_AT(PrimitiveNode, Rotation) == 0x298);
static_assert(VX_NODE_AT(PrimitiveNode, Scale) == 0x2A4);
static_assert(VX_NODE_AT(PrimitiveNode, IsVisible) == 0x2B0);
static_assert(VX_NODE_AT(PrimitiveNode, AutomaticCulling) == 0x2B2);
static_assert(VX_NODE_AT(PrimitiveNode, DrawDebugData) == 0x2B4);
static_assert(VX_NODE_AT(PrimitiveNode, UseCollisions) == 0x2B5);
static_assert(VX_NODE_AT(PrimitiveNode, CollisionRadius) == 0x2B8);
static_assert(VX_NODE_AT(PrimitiveNode, CollisionTranslation) == 0x2C4);
static_assert(VX_NODE_AT(PrimitiveNode, FirstCollision) == 0x2D0);
static_assert(VX_NODE_AT(PrimitiveNode, FirstCollision.OtherNode) == 0x31C &&
              VX_NODE_AT(PrimitiveNode, FirstCollision.HitIndex) == 0x320 &&
              VX_NODE_AT(PrimitiveNode, FirstCollision.Next) == 0x324);
static_assert(VX_NODE_AT(PrimitiveNode, AutoAddPending) == 0x328);
static_assert(VX_NODE_AT(PrimitiveNode, ParentFixedValue) == 0x32C);
static_assert(PrimitiveNode::kLinkOffset + offsetof(node::NodeLink, AttachedEngine) == 0x388);
static_assert(PrimitiveNode::kLinkOffset + offsetof(node::NodeLink, NodeHandle) == 0x38C);
static_assert(PrimitiveNode::kRunDataSize == 1172, "the file name ends the record");
// The transposition mode lies between the reader and `Position`.
static_assert(PrimitiveNode::kTranspose2DModeOffset == 0x280);
// Edit data: the mode, the node block, then the "Auto Add to Engine" byte, inside the record.
static_assert(PrimitiveNode::kEditTranspose2DModeOffset == 0x5E);
static_assert(PrimitiveNode::kEditBlockOffset == 0x68 && PrimitiveNode::kEditAutoAddOffset == 0xAC);
static_assert(PrimitiveNode::kEditDataSize == 176);

}  // namespace vx::primitive
