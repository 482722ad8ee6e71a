// The sync and the lifecycle of a node: the node callback, the node part of creation, the
// adoption of an engine, the automatic attachment, the detach at destruction and the per-frame
// transposition. Included by node/node.h only.
#pragma once

#include "engine/attach.h"

namespace vx::node {

namespace detail {

inline void CopyVector(float to[3], const float from[3]) { std::memcpy(to, from, 3 * sizeof(float)); }

}  // namespace detail

template <typename K>
void VX_CDECL NodeCallback(int32_t phase, EngineMessageBlock* block) noexcept {
  try {
    if (phase != 0 || block == nullptr) return;  // only phase 0 means anything to a node
    RunDataHeader* rd = PointerFromWord<RunDataHeader>(block->addressee);
    if (rd == nullptr || StateOf<K>(rd).UseCollisions == 0) return;
    if (EngineAlive<K>(rd)) RunCollisionCheck<K>(rd);
  } catch (...) {
  }
}

template <typename K>
void CreateNode(RunDataHeader* rd, const void* editData, const CreationRecord* creation) {
  if (editData == nullptr) return;
  const auto* edit = static_cast<const uint8_t*>(editData);
  NodeEditBlock block;
  std::memcpy(&block, edit + K::kEditBlockOffset, sizeof block);
  auto& s = StateOf<K>(rd);

  if constexpr (K::kTranspose2DModeOffset != 0) {
    int16_t mode;
    std::memcpy(&mode, edit + K::kEditTranspose2DModeOffset, sizeof mode);
    *FieldAt<int16_t>(rd, K::kTranspose2DModeOffset) = mode;
    if (mode >= kNoTransposition && mode <= kTranspose2dxTo3dx2dyInvertedTo3dz) {
      detail::CopyVector(s.Position, block.Position);
      const int32_t x = creation != nullptr ? creation->x : rd->x;
      const int32_t y = creation != nullptr ? creation->y : rd->y;
      ApplyTranspose2D(s.Position, mode, x, y);
    }
    // Any other mode leaves `Position` at the host's zero fill.
  } else {
    detail::CopyVector(s.Position, block.Position);
  }
  if constexpr (K::kHasRotationAndScale) {
    detail::CopyVector(s.Rotation, block.Rotation);
    detail::CopyVector(s.Scale, block.Scale);
  }
  s.IsVisible = block.Visible;
  s.AutomaticCulling = block.AutomaticCulling;
  s.DrawDebugData = block.DrawDebugData;
  s.UseCollisions = block.UseCollisions;
  detail::CopyVector(s.CollisionRadius, block.CollisionRadius);
  detail::CopyVector(s.CollisionTranslation, block.CollisionTranslation);
  if constexpr (K::kZeroesFirstCollisionAtCreation) std::memset(&s.FirstCollision, 0, sizeof s.FirstCollision);
  if constexpr (K::kZeroesHandleAtCreation) LinkOf<K>(rd).NodeHandle = 0;
  s.AutoAddPending = edit[K::kEditAutoAddOffset];
}

// A node's collision chain points into the records of the engine that filled it. When another
// engine takes the node over while that one is no longer in the frame (or after the node was
// removed from it), those records may be gone: the node's own record forgets them, touching none.
template <typename K>
void AdoptEngine(RunDataHeader* rd, RunDataHeader* engine) {
  // The same test the collision readers make before they follow the chain. It walks the frame,
  // so it is made only when there is something to forget: the automatic attachment adopts every
  // engine of the frame in turn, and a walk per engine found would make its scan quadratic.
  CollisionRecord& first = StateOf<K>(rd).FirstCollision;
  const bool holdsResults = first.OtherNode != nullptr || first.Next != nullptr;
  if (holdsResults && LinkOf<K>(rd).AttachedEngine != engine && !EngineAlive<K>(rd)) {
    first.OtherNode = nullptr;
    first.Next = nullptr;
  }
  LinkOf<K>(rd).AttachedEngine = engine;
}

template <typename K>
RunDataHeader* AutoAttachOnce(RunDataHeader* rd) {
  return AttachToFrameEnginesOnce(rd, StateOf<K>(rd).AutoAddPending, [&](RunDataHeader* engine) {
    // Just found in the frame: no liveness test. A former engine is not told anything.
    AdoptEngine<K>(rd, engine);
    SyncNode<K>(rd, engine);
    return !K::kAutoAttachFirstEngineOnly;
  });
}

template <typename K>
bool DetachAtDestroy(RunDataHeader* rd) {
  NodeLink& link = LinkOf<K>(rd);
  RunDataHeader* engine = link.AttachedEngine;
  if (!EngineReachable(engine, rd)) return false;
  EngineMessageBlock request = NewRequest(engine);
  request.subject = uint32_t(link.NodeHandle);
  PostEngineMessage(engine, MSG_DETACH_NODE, request);
  link.NodeHandle = 0;  // `AttachedEngine` stays as it is
  return true;
}

template <typename K>
void ApplyTranspose2DPerFrame(RunDataHeader* rd) {
  static_assert(K::kTranspose2DModeOffset != 0, "only primitive and billboard follow their 2D position");
  const int16_t mode = *FieldAt<int16_t>(rd, K::kTranspose2DModeOffset);
  if (mode == kNoTransposition) return;
  ApplyTranspose2D(StateOf<K>(rd).Position, mode, rd->x, rd->y);
  rd->frameFlag = 1;
  RunDataHeader* engine = LinkOf<K>(rd).AttachedEngine;
  if (!EngineReachable(engine, rd)) return;
  if constexpr (K::kPerFrameSyncCarriesCallback) {
    SyncNode<K>(rd, engine);
  } else {
    EngineMessageBlock request = NewRequest(engine);
    request.extra = Word(rd);  // no callback address in this per-frame message
    PostEngineMessage(engine, K::kAttachMessage, request);
  }
}

}  // namespace vx::node
