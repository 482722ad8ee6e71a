// The light as a node kind: where the node core finds the light's node fields, the message of its
// sync and the conditions its collision check raises. The engine reads the run data in place at
// exactly these offsets, so each one is checked here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/messages.h"
#include "node/node_kinds.h"
#include "node/node_state.h"
#include "plugins/light/light_records.h"

namespace vx::light {

// The two conditions that the collision check raises, by their number in the light's
// registration list (plugin.cpp).
constexpr int32_t kHasCollidedWithANode = 9;  // "%o : Has collided with a node"
constexpr int32_t kHasCollidedWithNode = 10;  // "%o : Has collided with node: %0"

struct LightNode : node::NodeKindDefaults {
  using State = node::NodeState;
  static constexpr uint32_t kStateOffset = offsetof(LightRunData, node);
  static constexpr uint32_t kLinkOffset = offsetof(LightRunData, link);
  static constexpr uint32_t kRunDataSize = sizeof(LightRunData);
  static constexpr uint32_t kEditBlockOffset = offsetof(LightEditData, node);
  static constexpr uint32_t kEditAutoAddOffset = offsetof(LightEditData, AutoAdd);
  static constexpr uint32_t kEditDataSize = sizeof(LightEditData);
  static constexpr int32_t kAttachMessage = MSG_ATTACH_LIGHT;
  static constexpr int32_t kCollidedCondition = kHasCollidedWithANode;
  static constexpr int32_t kCollidedWithNodeCondition = kHasCollidedWithNode;
  static constexpr bool kZeroesHandleAtCreation = true;
};

// ---- where the engine reads the light's node fields ----
static_assert(VX_NODE_AT(LightNode, Position) == 0x16C);
static_assert(VX_NODE_AT(LightNode, Rotation) == 0x178);
static_assert(VX_NODE_AT(LightNode, Scale) == 0x184);
static_assert(VX_NODE_AT(LightNode, IsVisible) == 0x190);
static_assert(VX_NODE_AT(LightNode, AutomaticCulling) == 0x192);
static_assert(VX_NODE_AT(LightNode, DrawDebugData) == 0x194);
static_assert(VX_NODE_AT(LightNode, UseCollisions) == 0x195);
static_assert(VX_NODE_AT(LightNode, CollisionRadius) == 0x198);
static_assert(VX_NODE_AT(LightNode, CollisionTranslation) == 0x1A4);
static_assert(VX_NODE_AT(LightNode, FirstCollision) == 0x1B0);
static_assert(VX_NODE_AT(LightNode, AutoAddPending) == 0x208);
static_assert(VX_NODE_AT(LightNode, ParentFixedValue) == 0x20C);
static_assert(LightNode::kLinkOffset + offsetof(node::NodeLink, AttachedEngine) == 0x23C);
static_assert(LightNode::kLinkOffset + offsetof(node::NodeLink, NodeHandle) == 0x240);
static_assert(LightNode::kRunDataSize == 580);
// Edit data: the node block, then the "Auto Add to Engine" byte, inside the record.
static_assert(LightNode::kEditBlockOffset == 0x14 && LightNode::kEditAutoAddOffset == 0x82);
static_assert(LightNode::kEditDataSize == 132);

}  // namespace vx::light
