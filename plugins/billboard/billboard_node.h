// The billboard as a node kind: where the node core finds the billboard's node fields and its
// transposition mode, the message of its sync, the conditions its collision check raises and its
// variations of the common entries. The engine reads the run data in place at exactly these
// offsets, so each one is checked here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/messages.h"
#include "node/node_kinds.h"
#include "node/node_state.h"
#include "plugins/billboard/billboard_records.h"

namespace vx::billboard {

// The two conditions that the collision check raises, by their number in the billboard's
// registration list (plugin.cpp).
constexpr int32_t kHasCollidedWithANode = 11;  // "%o : Has collided with a node"
constexpr int32_t kHasCollidedWithNode = 12;   // "%o : Has collided with node: %0"

struct BillboardNode : node::NodeKindDefaults {
  using State = node::NodeStateWithoutRotationAndScale;
  static constexpr uint32_t kStateOffset = offsetof(BillboardRunData, node);
  static constexpr uint32_t kLinkOffset = offsetof(BillboardRunData, link);
  static constexpr uint32_t kRunDataSize = sizeof(BillboardRunData);
  // The node fields of the edit data keep the node block's layout from `Position` on.
  static constexpr uint32_t kEditBlockOffset = offsetof(BillboardEditData, Position);
  static constexpr uint32_t kEditAutoAddOffset = offsetof(BillboardEditData, AutoAddToEngine);
  static constexpr uint32_t kEditDataSize = sizeof(BillboardEditData);
  static constexpr int32_t kAttachMessage = MSG_ATTACH_BILLBOARD;
  static constexpr int32_t kCollidedCondition = kHasCollidedWithANode;
  static constexpr int32_t kCollidedWithNodeCondition = kHasCollidedWithNode;
  static constexpr bool kHasRotationAndScale = false;
  static constexpr uint32_t kTranspose2DModeOffset = offsetof(BillboardRunData, Transpose2DMode);
  static constexpr uint32_t kEditTranspose2DModeOffset = offsetof(BillboardEditData, Transpose2DMode);
  static constexpr bool kSetsOnlyChangedPositionAndVisibility = true;
};

// ---- where the engine reads the billboard's node fields ----
static_assert(VX_NODE_AT(BillboardNode, Position) == 0x280);
static_assert(VX_NODE_AT(BillboardNode, unused12) == 0x28C && VX_NODE_AT(BillboardNode, IsVisible) - 0x28C == 24,
              "the billboard keeps 24 untouched bytes where the others keep rotation and scale");
static_assert(VX_NODE_AT(BillboardNode, IsVisible) == 0x2A4);
static_assert(VX_NODE_AT(BillboardNode, AutomaticCulling) == 0x2A6);
static_assert(VX_NODE_AT(BillboardNode, DrawDebugData) == 0x2A8);
static_assert(VX_NODE_AT(BillboardNode, ParentFixedValue) == 0x2AC);
static_assert(VX_NODE_AT(BillboardNode, UseCollisions) == 0x2B0);
static_assert(VX_NODE_AT(BillboardNode, CollisionRadius) == 0x2B4);
static_assert(VX_NODE_AT(BillboardNode, CollisionTranslation) == 0x2C0);
static_assert(VX_NODE_AT(BillboardNode, FirstCollision) == 0x2CC);
static_assert(VX_NODE_AT(BillboardNode, AutoAddPending) == 0x324);
static_assert(BillboardNode::kLinkOffset + offsetof(node::NodeLink, AttachedEngine) == 0x344);
static_assert(BillboardNode::kLinkOffset + offsetof(node::NodeLink, NodeHandle) == 0x348);
static_assert(BillboardNode::kRunDataSize == 848);
// The transposition mode follows `NodeHandle`.
static_assert(BillboardNode::kTranspose2DModeOffset == 0x34C &&
              BillboardNode::kTranspose2DModeOffset == BillboardNode::kLinkOffset + sizeof(node::NodeLink));
// Edit data: the node fields, the "Auto Add to Engine" byte and the mode, inside the record.
static_assert(BillboardNode::kEditBlockOffset == 0x14 && BillboardNode::kEditAutoAddOffset == 0x6E &&
              BillboardNode::kEditTranspose2DModeOffset == 0x70);
static_assert(BillboardNode::kEditDataSize == 116);
// The node core reads the node fields through the node block's layout at these places.
constexpr size_t kNodeBlock = BillboardNode::kEditBlockOffset;
static_assert(offsetof(BillboardEditData, Visible) == kNodeBlock + offsetof(node::NodeEditBlock, Visible));
static_assert(offsetof(BillboardEditData, AutomaticCulling) ==
              kNodeBlock + offsetof(node::NodeEditBlock, AutomaticCulling));
static_assert(offsetof(BillboardEditData, DrawDebugData) == kNodeBlock + offsetof(node::NodeEditBlock, DrawDebugData));
static_assert(offsetof(BillboardEditData, UseCollisions) == kNodeBlock + offsetof(node::NodeEditBlock, UseCollisions));
static_assert(offsetof(BillboardEditData, CollisionRadius) ==
              kNodeBlock + offsetof(node::NodeEditBlock, CollisionRadius));
static_assert(offsetof(BillboardEditData, CollisionTranslation) ==
              kNodeBlock + offsetof(node::NodeEditBlock, CollisionTranslation));

}  // namespace vx::billboard
