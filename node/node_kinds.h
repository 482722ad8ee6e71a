// What a node kind describes: where its node fields lie in its run data and edit data, which
// attach message it sends, which collision conditions it raises, and the few ways in which its
// node entries differ from the common ones. Each node plug-in describes its own kind in its
// folder (plugins/<name>/<name>_node.h), derived from its records, and checks there every
// placement that the engine reads in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/messages.h"
#include "framework/records.h"
#include "node/node_state.h"

namespace vx::node {

// A kind derives from `NodeKindDefaults` and states, from its records:
//   `State`                     NodeState, or NodeStateWithoutRotationAndScale
//   `kStateOffset`, `kLinkOffset`, `kRunDataSize`            in the run data
//   `kEditBlockOffset`, `kEditAutoAddOffset`, `kEditDataSize` in the edit data
//   `kAttachMessage`            the message of its sync
//   `kCollidedCondition`, `kCollidedWithNodeCondition`       the numbers its collision check raises
// What a kind inherits unless it says otherwise:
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

// ---- placement checks ----
// The absolute run-data offset of a node field of kind K; each kind checks every offset the
// engine reads beside its description, in its plug-in's folder.
template <typename K>
constexpr uint32_t At(size_t fieldOffset) {
  return K::kStateOffset + uint32_t(fieldOffset);
}
#define VX_NODE_AT(K, field) ::vx::node::At<K>(offsetof(K::State, field))

}  // namespace vx::node
