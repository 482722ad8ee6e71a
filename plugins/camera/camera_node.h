// The camera as a node kind: where the node core finds the camera's node fields, the message of
// its sync, the conditions its collision check raises and its variations of the common entries.
// The engine reads the run data in place at exactly these offsets, so each one is checked here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/messages.h"
#include "framework/records.h"
#include "node/node_kinds.h"
#include "node/node_state.h"
#include "plugins/camera/camera_records.h"

namespace vx::camera {

// The two conditions that the collision check raises, by their number in the camera's
// registration list (plugin.cpp).
constexpr int32_t kHasCollidedWithANode = 9;  // "%o : Has collided with a node"
constexpr int32_t kHasCollidedWithNode = 11;  // "%o : Has collided with node: %0"

struct CameraNode : node::NodeKindDefaults {
  using State = node::NodeState;
  static constexpr uint32_t kStateOffset = offsetof(CameraRunData, node);
  static constexpr uint32_t kLinkOffset = offsetof(CameraRunData, link);
  static constexpr uint32_t kRunDataSize = sizeof(CameraRunData);
  static constexpr uint32_t kEditBlockOffset = offsetof(CameraEditData, node);
  static constexpr uint32_t kEditAutoAddOffset = offsetof(CameraEditData, AutoAdd);
  static constexpr uint32_t kEditDataSize = sizeof(CameraEditData);
  static constexpr int32_t kAttachMessage = MSG_ATTACH_CAMERA;
  static constexpr int32_t kCollidedCondition = kHasCollidedWithANode;
  static constexpr int32_t kCollidedWithNodeCondition = kHasCollidedWithNode;
  static constexpr bool kAutoAttachFirstEngineOnly = true;
  static constexpr bool kClearsChainWhenCollisionsOff = true;
  static constexpr bool kZeroesFirstCollisionAtCreation = true;
  static constexpr uint32_t kOrientationSourceOffset = offsetof(CameraRunData, OrientationSource);
  static void BeforeRotationSync(RunDataHeader* rd) {
    *FieldAt<int16_t>(rd, kOrientationSourceOffset) = kOrientationFromRotation;
  }
};

// The camera's instance of the node sync: `MSG_ATTACH_CAMERA`, after which the engine re-reads the
// whole record, settings and picking requests included. Made once, in the registration unit.
void SyncCameraNode(RunDataHeader* rd, const RunDataHeader* engine);

// ---- where the engine reads the camera's node fields ----
static_assert(VX_NODE_AT(CameraNode, Position) == 0x280);
static_assert(VX_NODE_AT(CameraNode, Rotation) == 0x28C);
static_assert(VX_NODE_AT(CameraNode, Scale) == 0x298);
static_assert(VX_NODE_AT(CameraNode, IsVisible) == 0x2A4);
static_assert(VX_NODE_AT(CameraNode, AutomaticCulling) == 0x2A6);
static_assert(VX_NODE_AT(CameraNode, DrawDebugData) == 0x2A8);
static_assert(VX_NODE_AT(CameraNode, UseCollisions) == 0x2A9);
static_assert(VX_NODE_AT(CameraNode, CollisionRadius) == 0x2AC);
static_assert(VX_NODE_AT(CameraNode, CollisionTranslation) == 0x2B8);
static_assert(VX_NODE_AT(CameraNode, FirstCollision) == 0x2C4);
static_assert(VX_NODE_AT(CameraNode, AutoAddPending) == 0x31C);
static_assert(VX_NODE_AT(CameraNode, ParentFixedValue) == 0x320);
static_assert(CameraNode::kLinkOffset + offsetof(node::NodeLink, AttachedEngine) == 0x350);
static_assert(CameraNode::kLinkOffset + offsetof(node::NodeLink, NodeHandle) == 0x354);
static_assert(CameraNode::kRunDataSize == 1056);
// Edit data: the node block, then the "Auto Add to Engine" byte, inside the record.
static_assert(CameraNode::kEditBlockOffset == 0x18 && CameraNode::kEditAutoAddOffset == 0x85);
static_assert(CameraNode::kEditDataSize == 136);

}  // namespace vx::camera
