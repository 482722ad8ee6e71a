// The bodies of the common node entries, `NodeEntries<K>`, and their helpers. Included by
// node/node.h only.
#pragma once

namespace vx::node {

namespace detail {

// Picks at compile time which of the node's three vectors the shared setters and queries below
// work on; each entry instantiates them with one value.
enum class Transform { Position, Rotation, Scale };

// Position exists in every kind; rotation and scale only where the kind sets
// `kHasRotationAndScale`, so the query helpers fold to a constant 0.0 for the others.
template <typename K, Transform T>
constexpr bool HasTransform() {
  return T == Transform::Position || K::kHasRotationAndScale;
}

// Returns the first of three floats in the node state, indexed by the caller with axis 0 to 2
// unchecked; the discarded `if constexpr` branches let a state without `Rotation` or `Scale` still
// instantiate this for the position.
template <typename K, Transform T>
float* TransformOf(RunDataHeader* rd) {
  auto& s = StateOf<K>(rd);
  if constexpr (T == Transform::Position) {
    return s.Position;
  } else if constexpr (T == Transform::Rotation) {
    return s.Rotation;
  } else {
    return s.Scale;
  }
}

// Both code maps are resolved at compile time, so each query entry sends one fixed message code.
template <Transform T>
constexpr int32_t LocalQueryCode() {
  return T == Transform::Position ? MSG_GET_POSITION : T == Transform::Rotation ? MSG_GET_ROTATION : MSG_GET_SCALE;
}

template <Transform T>
constexpr int32_t AbsoluteQueryCode() {
  return T == Transform::Position   ? MSG_GET_ABS_POSITION
         : T == Transform::Rotation ? MSG_GET_ABS_ROTATION
                                    : MSG_GET_ABS_SCALE;
}

// The sync of the rotation setters: the kind may mark the orientation first, on the attached
// path only.
template <typename K>
void SyncRotation(RunDataHeader* rd) {
  RunDataHeader* engine = LinkOf<K>(rd).AttachedEngine;
  // The reachability test comes before the kind's hook so that the hook runs only when a sync
  // follows; with the engine unreachable the new rotation stays only in the node state.
  if (!EngineReachable(engine, rd)) return;
  K::BeforeRotationSync(rd);
  SyncNode<K>(rd, engine);
}

template <typename K, Transform T>
void SyncAfterTransform(RunDataHeader* rd) {
  // Rotation goes through `SyncRotation` so that the kind's `BeforeRotationSync` runs; position
  // and scale use the plain `SyncIfAlive`.
  if constexpr (T == Transform::Rotation) {
    SyncRotation<K>(rd);
  } else {
    SyncIfAlive<K>(rd);
  }
}

template <typename K, Transform T>
void SetAxis(RunDataHeader* rd, int axis) {
  // Only the position setters may be instantiated for every kind; rotation and scale setters must
  // never be instantiated for a kind whose `kHasRotationAndScale` is false.
  static_assert(HasTransform<K, T>(), "a node kind without rotation and scale registers do-nothing entries");
  // The float parameter is fetched before anything else, so it is consumed even when the value
  // turns out unchanged.
  const float value = FetchFloat(rd);
  float& component = TransformOf<K, T>(rd)[axis];
  // Only position setters of kinds with `kSetsOnlyChangedPositionAndVisibility` skip an unchanged
  // value; rotation and scale are always stored and synced, even when equal.
  if constexpr (T == Transform::Position && K::kSetsOnlyChangedPositionAndVisibility) {
    if (value == component) return;  // ordered comparison: a NaN always counts as a change
  }
  component = value;
  SyncAfterTransform<K, T>(rd);
}

template <typename K, Transform T>
void SetTriple(RunDataHeader* rd) {
  static_assert(HasTransform<K, T>(), "a node kind without rotation and scale registers do-nothing entries");
  // The three fetches must keep this order: each `FetchFloat` takes the next parameter, x then y
  // then z.
  const float x = FetchFloat(rd);
  const float y = FetchFloat(rd);
  const float z = FetchFloat(rd);
  float* v = TransformOf<K, T>(rd);
  if constexpr (T == Transform::Position && K::kSetsOnlyChangedPositionAndVisibility) {
    // The skip needs all three components equal: setting (1, 2, 3) to (1, 2, 4) stores all three
    // and syncs once; a NaN in any component always counts as a change.
    if (x == v[0] && y == v[1] && z == v[2]) return;
  }
  v[0] = x;
  v[1] = y;
  v[2] = z;
  SyncAfterTransform<K, T>(rd);
}

// The local transform as the engine holds it, stored back into the node; the stored value when
// the engine is not alive.
template <typename K, Transform T>
__attribute__((always_inline)) inline float LocalQuery(RunDataHeader* rd, int axis) {
  if constexpr (!HasTransform<K, T>()) {
    return 0.0f;
  } else {
    EngineMessageBlock request = NodeRequest<K>(rd);
    // The axis travels in `request.a` and the engine answers that component in `reply.x`, whatever
    // the axis.
    request.a = axis;
    EngineMessageBlock reply{};
    // On a successful send the engine's value is written back, so a later query without the engine
    // returns the last value it gave; on failure the stored value stands.
    if (SendNodeMessage<K>(rd, LocalQueryCode<T>(), request, &reply)) TransformOf<K, T>(rd)[axis] = reply.x;
    return TransformOf<K, T>(rd)[axis];
  }
}

// A node without a parent has its local transform as its absolute one: no message then.
template <typename K, Transform T>
__attribute__((always_inline)) inline float AbsoluteQuery(RunDataHeader* rd, int axis) {
  if constexpr (!HasTransform<K, T>()) {
    return 0.0f;
  } else {
    // With a parent the engine composes the absolute value; its answer is returned but not written
    // back, since the node's vector keeps the local value.
    if (StateOf<K>(rd).ParentFixedValue != 0) {
      EngineMessageBlock reply{};
      if (SendNodeMessage<K>(rd, AbsoluteQueryCode<T>(), NodeRequest<K>(rd), &reply)) return reply.Component(axis);
    }
    // Reached with no parent or when the send fails: the local stored value is returned as the
    // absolute one.
    return TransformOf<K, T>(rd)[axis];
  }
}

template <typename K>
void SetCollisionComponent(RunDataHeader* rd, float& component) {
  const float value = FetchFloat(rd);
  if (value == component) return;  // +0.0 equals -0.0; a NaN never equals anything
  component = value;
  // The check reruns at once, running the game's events of each hit inside this setter; with
  // collisions off or the engine gone the new value is only stored and is used by the next check.
  if (StateOf<K>(rd).UseCollisions != 0 && EngineAlive<K>(rd)) RunCollisionCheck<K>(rd);
}

template <typename K>
void SetCulling(RunDataHeader* rd, int16_t mode) {
  // The mode is stored as given: `SetCullingMode` clamps before calling, and `SetCullingTo` passes
  // a `CullingMode` constant.
  StateOf<K>(rd).AutomaticCulling = mode;
  SyncIfAlive<K>(rd);
}

template <typename K>
void SetUseCollisionsTo(RunDataHeader* rd, bool on) {
  StateOf<K>(rd).UseCollisions = on ? 1 : 0;
  // The results are dropped before the sync; kinds without `kClearsChainWhenCollisionsOff` leave
  // their records as they are.
  if constexpr (K::kClearsChainWhenCollisionsOff) {
    if (!on) DropCollisionResults<K>(rd);
  }
  SyncIfAlive<K>(rd);
}

template <typename K>
bool HasCollided(RunDataHeader* rd) {
  if (!CollisionResultsReadable<K>(rd)) return false;
  const CollisionRecord& first = StateOf<K>(rd).FirstCollision;
  // A first record that names a node counts as a hit by itself; the engine's chain is counted only
  // when it names none.
  return first.OtherNode != nullptr || (first.Next != nullptr && CountCollisionRecords(first.Next) > 0);
}

enum class HitPoint { Location, Intersection };

template <typename K, HitPoint P>
int32_t HitPointOf(RunDataHeader* rd, ExprParams& params, int axis) {
  // The other node's fixed value is the first parameter; when no record names it, the result is
  // 0.0, the same as a hit at the origin.
  const int32_t fixedValue = params.Int();
  const CollisionRecord* record = CollisionRecordFor<K>(rd, fixedValue);
  if (record == nullptr) return FloatResult(rd, 0.0f);
  return FloatResult(rd, P == HitPoint::Location ? record->Location[axis] : record->Intersection[axis]);
}

}  // namespace detail

// ---------------------------------------------------------------- entries: conditions

template <typename K>
int32_t NodeEntries<K>::AddedToEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* object = FindObjectByFixedValue(FetchInt(rd), rd);
  // True only when the object found is an engine and is the very one the node is linked to; an
  // engine that has left the frame is not found, so the answer is 0.
  return object != nullptr && object->identifier == kEngineId && object == LinkOf<K>(rd).AttachedEngine ? 1 : 0;
}

template <typename K>
int32_t NodeEntries<K>::HasParentNode(RunDataHeader* rd, uint32_t, uint32_t) {
  EngineMessageBlock reply{};
  // An engine answer of "no parent" clears the stored parent; a failed send keeps it, and it is
  // then checked only against the objects of the frame.
  if (SendNodeMessage<K>(rd, MSG_HAS_PARENT, NodeRequest<K>(rd), &reply) && reply.flag == 0)
    StateOf<K>(rd).ParentFixedValue = 0;
  auto& s = StateOf<K>(rd);
  if (s.ParentFixedValue == 0) return 0;
  if (FindObjectByFixedValue(s.ParentFixedValue, rd) == nullptr) {
    s.ParentFixedValue = 0;  // the parent object has left the frame
    return 0;
  }
  return 1;
}

template <typename K>
template <int Axis>
int32_t NodeEntries<K>::PositionCompare(RunDataHeader* rd, uint32_t, uint32_t) {
  // The comparison works on the integer `TruncToInt32` makes from the float, after `LocalQuery`
  // has stored the engine's value back.
  return TruncToInt32(detail::LocalQuery<K, detail::Transform::Position>(rd, Axis));
}

template <typename K>
int32_t NodeEntries<K>::IsVisible(RunDataHeader* rd, uint32_t, uint32_t) {
  // The node's own flag; `IsTrulyVisible` asks the engine instead when the node has a parent.
  return StateOf<K>(rd).IsVisible;
}
template <typename K>
int32_t NodeEntries<K>::IsDrawingDebugData(RunDataHeader* rd, uint32_t, uint32_t) {
  return StateOf<K>(rd).DrawDebugData;
}

template <typename K>
int32_t NodeEntries<K>::IsTrulyVisible(RunDataHeader* rd, uint32_t, uint32_t) {
  if (StateOf<K>(rd).ParentFixedValue != 0) {
    EngineMessageBlock reply{};
    // The engine's answer takes the parent's visibility into account; without a parent, or when
    // the send fails, the node's own flag is returned.
    if (SendNodeMessage<K>(rd, MSG_IS_TRULY_VISIBLE, NodeRequest<K>(rd), &reply)) return reply.flag;
  }
  return StateOf<K>(rd).IsVisible;
}

template <typename K>
int32_t NodeEntries<K>::UsesCollisions(RunDataHeader* rd, uint32_t, uint32_t) {
  return StateOf<K>(rd).UseCollisions;
}

template <typename K>
int32_t NodeEntries<K>::HasCollidedWithANode(RunDataHeader* rd, uint32_t, uint32_t) {
  // Kinds with `kSyncsBeforeCollisionTest` push their state to the engine before the results are
  // read.
  if constexpr (K::kSyncsBeforeCollisionTest) SyncIfAlive<K>(rd);
  return detail::HasCollided<K>(rd) ? 1 : 0;
}

template <typename K>
int32_t NodeEntries<K>::HasCollidedWithNode(RunDataHeader* rd, uint32_t, uint32_t) {
  // The fixed value is fetched before any sync, so the parameter is consumed the same way in every
  // kind.
  const int32_t fixedValue = FetchInt(rd);
  if constexpr (K::kSyncsBeforeCollisionTest) SyncIfAlive<K>(rd);
  return CollisionRecordFor<K>(rd, fixedValue) != nullptr ? 1 : 0;
}

// ---------------------------------------------------------------- entries: actions

template <typename K>
void NodeEntries<K>::AddToEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  // A parameter that is not an engine changes nothing: the current link and its results stay.
  if (engine == nullptr) return;
  // The host has just produced the object, so it is in the frame. A former engine keeps its
  // registration of the node: it is not told.
  AdoptEngine<K>(rd, engine);
  SyncNode<K>(rd, engine);
}

template <typename K>
void NodeEntries<K>::RemoveFromEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  // The detach goes to the engine named by the parameter, with the node's current handle, and the
  // link is cleared afterwards whichever engine it pointed to.
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  NodeLink& link = LinkOf<K>(rd);
  EngineMessageBlock request = NewRequest(engine);
  request.subject = uint32_t(link.NodeHandle);
  PostEngineMessage(engine, MSG_DETACH_NODE, request);
  // The collision records are not dropped here; `AdoptEngine` forgets them when a later engine
  // takes the node over.
  link.NodeHandle = 0;
  link.AttachedEngine = nullptr;
}

template <typename K>
void NodeEntries<K>::SetParentNode(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t fixedValue = FetchInt(rd);
  // A fixed value of 0 sends a null parent, asking the engine to unparent; a fixed value that is
  // not in the frame also sends null but keeps the number for storing.
  RunDataHeader* parent = fixedValue != 0 ? FindObjectByFixedValue(fixedValue, rd) : nullptr;
  EngineMessageBlock request = NodeRequest<K>(rd);
  request.extra = Word(parent);
  EngineMessageBlock reply{};
  // Starts at 0 so that a failed send clears the stored parent as well.
  uint8_t accepted = 0;
  if (SendNodeMessage<K>(rd, MSG_SET_PARENT, request, &reply)) accepted = reply.flag;
  // Only the engine can make a parent: without one the stored parent is cleared.
  StateOf<K>(rd).ParentFixedValue = accepted != 0 ? fixedValue : 0;
}

template <typename K>
template <int Axis>
void NodeEntries<K>::SetPositionAxis(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetAxis<K, detail::Transform::Position>(rd, Axis);
}
template <typename K>
template <int Axis>
void NodeEntries<K>::SetRotationAxis(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetAxis<K, detail::Transform::Rotation>(rd, Axis);
}
template <typename K>
template <int Axis>
void NodeEntries<K>::SetScaleAxis(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetAxis<K, detail::Transform::Scale>(rd, Axis);
}

template <typename K>
void NodeEntries<K>::Show(RunDataHeader* rd, uint32_t, uint32_t) {
  // Show and Hide store and sync unconditionally, even in kinds that skip unchanged visibility in
  // `SetVisibility`.
  StateOf<K>(rd).IsVisible = 1;
  SyncIfAlive<K>(rd);
}
template <typename K>
void NodeEntries<K>::Hide(RunDataHeader* rd, uint32_t, uint32_t) {
  StateOf<K>(rd).IsVisible = 0;
  SyncIfAlive<K>(rd);
}

template <typename K>
void NodeEntries<K>::SetVisibility(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t value = FetchInt(rd);
  // Any nonzero value shows the node: -1 and 5 both store 1, and in the other kinds -1 also sends
  // `MSG_VISIBILITY_SPECIAL` before the sync.
  const uint8_t visible = value != 0 ? 1 : 0;
  auto& s = StateOf<K>(rd);
  if constexpr (K::kSetsOnlyChangedPositionAndVisibility) {
    // An unchanged visibility returns before the sync, so no message is sent at all.
    if (visible == s.IsVisible) return;
    s.IsVisible = visible;
  } else {
    s.IsVisible = visible;
    if (value == -1) SendNodeMessage<K>(rd, MSG_VISIBILITY_SPECIAL, NodeRequest<K>(rd));
  }
  SyncIfAlive<K>(rd);
}

template <typename K>
template <CullingMode Mode>
void NodeEntries<K>::SetCullingTo(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetCulling<K>(rd, Mode);
}
template <typename K>
void NodeEntries<K>::SetCullingMode(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t value = FetchInt(rd);
  // Clamps into the `CullingMode` range: -5 and 0 give off, 1 and 2 are kept, 3 and 7 give the
  // frustum sphere.
  int16_t mode = kCullFrustumSphere;
  if (value <= kCullOff) {
    mode = kCullOff;
  } else if (value < kCullFrustumSphere) {
    mode = int16_t(value);
  }
  detail::SetCulling<K>(rd, mode);
}

template <typename K>
void NodeEntries<K>::DrawDebugDataOff(RunDataHeader* rd, uint32_t, uint32_t) {
  StateOf<K>(rd).DrawDebugData = 0;
  SyncIfAlive<K>(rd);
}
template <typename K>
void NodeEntries<K>::DrawDebugDataOn(RunDataHeader* rd, uint32_t, uint32_t) {
  StateOf<K>(rd).DrawDebugData = 1;
  SyncIfAlive<K>(rd);
}
template <typename K>
void NodeEntries<K>::SetDrawDebugData(RunDataHeader* rd, uint32_t, uint32_t) {
  StateOf<K>(rd).DrawDebugData = FetchInt(rd) != 0 ? 1 : 0;
  SyncIfAlive<K>(rd);
}

template <typename K>
void NodeEntries<K>::UseCollisionsOn(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetUseCollisionsTo<K>(rd, true);
}
template <typename K>
void NodeEntries<K>::UseCollisionsOff(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetUseCollisionsTo<K>(rd, false);
}
template <typename K>
void NodeEntries<K>::SetUseCollisions(RunDataHeader* rd, uint32_t, uint32_t) {
  // Any nonzero parameter switches collisions on; switching on starts no check itself.
  detail::SetUseCollisionsTo<K>(rd, FetchInt(rd) != 0);
}

template <typename K>
template <int Axis>
void NodeEntries<K>::SetCollisionRadiusAxis(RunDataHeader* rd, uint32_t, uint32_t) {
  // A reference into the node state is passed so that the helper compares, stores and reruns the
  // check on the right component.
  detail::SetCollisionComponent<K>(rd, StateOf<K>(rd).CollisionRadius[Axis]);
}
template <typename K>
template <int Axis>
void NodeEntries<K>::SetCollisionTranslationAxis(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetCollisionComponent<K>(rd, StateOf<K>(rd).CollisionTranslation[Axis]);
}

template <typename K>
void NodeEntries<K>::SetPosition(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetTriple<K, detail::Transform::Position>(rd);
}
template <typename K>
void NodeEntries<K>::SetRotation(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetTriple<K, detail::Transform::Rotation>(rd);
}
template <typename K>
void NodeEntries<K>::SetScale(RunDataHeader* rd, uint32_t, uint32_t) {
  detail::SetTriple<K, detail::Transform::Scale>(rd);
}

// ---------------------------------------------------------------- entries: expressions

template <typename K>
int32_t NodeEntries<K>::ParentNode(RunDataHeader* rd, ExprParams&) {
  EngineMessageBlock reply{};
  // Only an engine that answers "has a parent" returns the stored value; no parent or a failed
  // send clears it and returns 0, unlike `HasParentNode`, which keeps it on a failed send.
  if (SendNodeMessage<K>(rd, MSG_HAS_PARENT, NodeRequest<K>(rd), &reply) && reply.flag != 0)
    return StateOf<K>(rd).ParentFixedValue;
  StateOf<K>(rd).ParentFixedValue = 0;
  return 0;
}

template <typename K>
template <int Axis>
int32_t NodeEntries<K>::PositionOf(RunDataHeader* rd, ExprParams&) {
  // The engine's value is written back into the node before it is returned.
  return FloatResult(rd, detail::LocalQuery<K, detail::Transform::Position>(rd, Axis));
}
template <typename K>
template <int Axis>
int32_t NodeEntries<K>::RotationOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, detail::LocalQuery<K, detail::Transform::Rotation>(rd, Axis));
}
template <typename K>
template <int Axis>
int32_t NodeEntries<K>::ScaleOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, detail::LocalQuery<K, detail::Transform::Scale>(rd, Axis));
}

// An integer in every kind, whatever kind of result the plug-in registers.
template <typename K>
int32_t NodeEntries<K>::AutoCull(RunDataHeader* rd, ExprParams&) {
  return StateOf<K>(rd).AutomaticCulling;
}

template <typename K>
template <int Axis>
int32_t NodeEntries<K>::AbsolutePositionOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, detail::AbsoluteQuery<K, detail::Transform::Position>(rd, Axis));
}
template <typename K>
template <int Axis>
int32_t NodeEntries<K>::AbsoluteRotationOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, detail::AbsoluteQuery<K, detail::Transform::Rotation>(rd, Axis));
}
template <typename K>
template <int Axis>
int32_t NodeEntries<K>::AbsoluteScaleOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, detail::AbsoluteQuery<K, detail::Transform::Scale>(rd, Axis));
}

template <typename K>
template <int Axis>
int32_t NodeEntries<K>::CollisionRadiusOf(RunDataHeader* rd, ExprParams&) {
  // Stored values only: the engine is not asked, and the last setter value is returned.
  return FloatResult(rd, StateOf<K>(rd).CollisionRadius[Axis]);
}
template <typename K>
template <int Axis>
int32_t NodeEntries<K>::CollisionTranslationOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, StateOf<K>(rd).CollisionTranslation[Axis]);
}

template <typename K>
template <int Axis>
int32_t NodeEntries<K>::CollisionIntersectionOf(RunDataHeader* rd, ExprParams& params) {
  // The other node's fixed value comes from the expression's parameters, read in `HitPointOf`.
  return detail::HitPointOf<K, detail::HitPoint::Intersection>(rd, params, Axis);
}
template <typename K>
template <int Axis>
int32_t NodeEntries<K>::CollisionLocationOf(RunDataHeader* rd, ExprParams& params) {
  return detail::HitPointOf<K, detail::HitPoint::Location>(rd, params, Axis);
}

// The node of the hit being reported (during a check) or of the last hit (after it).
template <typename K>
int32_t NodeEntries<K>::FVLastCollision(RunDataHeader* rd, ExprParams&) {
  if (!CollisionResultsReadable<K>(rd)) return 0;
  const CollisionRecord* record = &StateOf<K>(rd).FirstCollision;
  // `RunCollisionCheck` sets `HitIndex` before raising each hit's conditions and leaves it at the
  // last hit: after a check with 3 hits it is 2, and the loop follows two `Next` links.
  const int32_t hitIndex = record->HitIndex;
  for (int32_t i = 0; i < hitIndex; ++i) {
    record = record->Next;
    if (record == nullptr) return 0;  // the chain is shorter: a nested check may have refilled it
  }
  // A record that names no node yields 0, the same as no record at all.
  return record->OtherNode != nullptr ? record->OtherNode->fixedValue : 0;
}

}  // namespace vx::node
