// The collision check of a node and the readers and the clearing of its results. Included by
// node/node.h only.
#pragma once

namespace vx::node {

template <typename K>
const CollisionRecord* CollisionRecordFor(RunDataHeader* rd, int32_t fixedValue) {
  if (!CollisionResultsReadable<K>(rd)) return nullptr;
  CollisionRecord& first = StateOf<K>(rd).FirstCollision;
  if (NamesNode(first, fixedValue)) return &first;
  return first.Next != nullptr ? FindCollisionRecord(first.Next, fixedValue) : nullptr;
}

template <typename K>
void DropCollisionResults(RunDataHeader* rd) {
  CollisionRecord& first = StateOf<K>(rd).FirstCollision;
  // The chained records are the engine's: they are only touched while the engine is there.
  if (first.Next != nullptr && EngineAlive<K>(rd)) ClearCollisionChain(first.Next);
  first.OtherNode = nullptr;
  first.Next = nullptr;
}

template <typename K>
void RunCollisionCheck(RunDataHeader* rd) {
  auto& s = StateOf<K>(rd);
  RunDataHeader* engine = LinkOf<K>(rd).AttachedEngine;
  const int32_t handle = LinkOf<K>(rd).NodeHandle;

  EngineMessageBlock request = NewRequest(engine);
  request.subject = uint32_t(handle);
  EngineMessageBlock position{};
  if (!SendToRememberedEngine(engine, rd, MSG_GET_ABS_POSITION, request, &position)) return;

  // The translation is added along the world axes, whatever the node's rotation.
  const float centre[3] = {s.CollisionTranslation[0] + position.x, s.CollisionTranslation[1] + position.y,
                           s.CollisionTranslation[2] + position.z};
  EngineMessageBlock radii{};
  radii.x = s.CollisionRadius[0];
  radii.y = s.CollisionRadius[1];
  radii.z = s.CollisionRadius[2];

  // The previous result goes before every check. The engine may have left the frame during the
  // position query (its callback runs the game's events): its chained records may be gone with
  // it, so only the node's own record is unlinked then, and the guarded send below sends nothing.
  CollisionRecord& first = s.FirstCollision;
  if (first.Next != nullptr && EngineReachable(engine, rd)) ClearCollisionChain(first.Next);
  first.OtherNode = nullptr;
  first.Next = nullptr;

  EngineMessageBlock collide = NewRequest(engine);
  collide.x = centre[0];
  collide.y = centre[1];
  collide.z = centre[2];
  collide.subject = uint32_t(handle);
  collide.extra = 0;
  collide.second = Word(&radii);
  EngineMessageBlock hits{};
  hits.addressee = Word(&first);  // where the engine writes the first hit
  if (!SendToRememberedEngine(engine, rd, MSG_COLLIDE, collide, &hits)) return;

  // The events of each hit run here; a nested check may shorten the chain under this loop,
  // which keeps its own count.
  const int32_t count = hits.a;
  for (int32_t i = 0; i < count; ++i) {
    first.HitIndex = i;
    RaiseOwnCondition(rd, K::kCollidedCondition);
    RaiseOwnCondition(rd, K::kCollidedWithNodeCondition);
  }
}

}  // namespace vx::node
