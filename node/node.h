// The scene-node core shared by the light, camera, primitive and billboard plug-ins.
//
// How a node plug-in uses it
// --------------------------
// 1. Records. The plug-in's run-data struct embeds the node block and the engine link, and the
//    plug-in describes its node kind in its own folder (plugins/primitive/primitive_node.h):
//    where its node fields lie, derived from its records, its attach message, its two collision
//    condition numbers and its listed variations; the members are those of `NodeKindDefaults`
//    (node/node_kinds.h) plus the layout members listed there. The absolute offsets that the
//    engine reads are checked beside the description:
//
//      struct PrimitiveRunData {
//        HostHeader636 Header;
//        ExprParamReader* ParamReader;  // 0x27C
//        int16_t Transpose2DMode;     // 0x280
//        uint8_t unused282[10];
//        node::NodeState node;        // 0x28C (the billboard embeds node::NodeStateWithoutRotationAndScale)
//        ... the kind's own fields ...
//        node::NodeLink link;         // 0x388: AttachedEngine, NodeHandle
//        ...
//      };
//      struct PrimitiveNode : node::NodeKindDefaults {
//        using State = node::NodeState;
//        static constexpr uint32_t kStateOffset = offsetof(PrimitiveRunData, node);
//        static constexpr uint32_t kLinkOffset = offsetof(PrimitiveRunData, link);
//        ...
//      };
//      static_assert(VX_NODE_AT(PrimitiveNode, Position) == 0x28C);
//
//    The core reaches the fields only through the kind (`StateOf<K>(rd)`, `LinkOf<K>(rd)`), so the
//    plug-in may also use those accessors instead of its own struct.
//
// 2. Entries. Every common node entry is a static routine of `NodeEntries<K>`, written once for
//    all kinds; an entry of one axis is a template on the axis (0 = X, 1 = Y, 2 = Z), as the
//    plug-ins' own axis entries are. The plug-in registers them in its one registration unit, in
//    its own host order, with the titles and prompts of its table, interleaved with its own entries:
//
//      using N = vx::node::NodeEntries<vx::primitive::PrimitiveNode>;
//      VX_CONDITION(kConditionFlags, "%o : Has Parent Node", N::HasParentNode);
//      VX_ACTION("Set X Coordinate to %0", N::SetPositionAxis<0>, PARAM_NUMBER, "Enter X Coordinate (decimal accepted)");
//      VX_EXPRESSION(EXPR_INT, "AutoCull(", N::AutoCull);   // the registered kind is the plug-in's
//
//    The listed variations come from the kind description, not from separate routines: chain
//    clearing on "Use Collisions: Off" (camera, primitive), the sync before the collision
//    conditions (primitive), the change-only position and visibility setters (billboard), the
//    orientation mark of the rotation setters (camera). Registration-only differences stay in
//    the plug-in: the condition flags, "AutoCull(" registered as integer, the billboard's
//    rotation and scale actions registered with VX_DO_NOTHING_ACTION (`NodeEntries<K>` refuses to
//    compile them for a kind without rotation), the camera leaving out the three engine entries.
//
// 3. Lifecycle, from the plug-in's `vx::plugin::Create/Handle/Destroy`:
//      Create:  `CreateNode<K>(rd, editData, creation)` copies the node block of the edit data
//               (with the 2D-to-3D transposition of `Position` for primitive and billboard) and
//               the "Auto Add to Engine" byte; nothing is sent.
//      Handle:  `AutoAttachOnce<K>(rd)` (the one-shot automatic attachment; returns the engine it
//               kept, so the camera can put itself on that engine's stack), then, for primitive
//               and billboard, `ApplyTranspose2DPerFrame<K>(rd)`.
//      Destroy: `DetachAtDestroy<K>(rd)` (detach message to a live engine; true when it was sent).
//    Setters of the kind's own fields store and then call `SyncIfAlive<K>(rd)`; `SyncNode<K>`
//    sends the attach message without the liveness test, for an engine the host just produced.
//    `EngineAlive<K>(rd)` is the test before any other message to the attached engine;
//    `NodeRequest<K>(rd)` + `SendNodeMessage<K>(rd, code, request, &reply)` make and send a
//    per-node message (+84 the engine, +88 the handle) with that test included. A routine that
//    sends twice gets the test again at the second send, since events may run in between.
//    Readers of other hit fields (the camera's target location) take their record from
//    `CollisionRecordFor<K>(rd, fixedValue)`, which already answers null for a node whose
//    collisions are off or whose engine has gone.
//
// Engine-owned memory: collision records after the first and the node records they point to
// belong to the engine. While the node's engine is not alive the collision readers answer as if
// there were no hit and nothing is written into those records.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/records.h"
#include "framework/services.h"
#include "node/node_kinds.h"
#include "node/node_state.h"

namespace vx::node {

// ---------------------------------------------------------------- access

template <typename K>
typename K::State& StateOf(RunDataHeader* rd) {
  return *FieldAt<typename K::State>(rd, K::kStateOffset);
}

template <typename K>
NodeLink& LinkOf(RunDataHeader* rd) {
  return *FieldAt<NodeLink>(rd, K::kLinkOffset);
}

// The engine test: the attached engine is set and still in the frame.
template <typename K>
bool EngineAlive(RunDataHeader* rd) {
  return EngineReachable(LinkOf<K>(rd).AttachedEngine, rd);
}

// ---------------------------------------------------------------- collisions (non-kind parts)

// Unlinks every record from `r` to the end of the chain (`Next` and `OtherNode` := null).
void ClearCollisionChain(CollisionRecord* r);
// Records from `r` to the end of the chain that name a node.
int32_t CountCollisionRecords(const CollisionRecord* r);
// The first record from `r` on that names the node with fixed value `fixedValue`, or null.
CollisionRecord* FindCollisionRecord(CollisionRecord* r, int32_t fixedValue);
// Whether `r` names the node with fixed value `fixedValue`.
bool NamesNode(const CollisionRecord& r, int32_t fixedValue);

// ---------------------------------------------------------------- 2D-to-3D transposition

// Copies the object's 2D x and y into the components of `position` that `mode` names (modes 1
// to 7); the other component, and every component for any other mode, is left alone.
void ApplyTranspose2D(float position[3], int32_t mode, int32_t x, int32_t y);

// ---------------------------------------------------------------- sync

template <typename K>
void VX_CDECL NodeCallback(int32_t phase, EngineMessageBlock* block) noexcept;

// The kind's attach message: the engine re-reads the whole run data in place.
template <typename K>
void SyncNode(RunDataHeader* rd, const RunDataHeader* engine) {
  EngineMessageBlock request = NewRequest(engine);
  request.subject = Word(&NodeCallback<K>);
  request.extra = Word(rd);
  PostEngineMessage(engine, K::kAttachMessage, request);
}

// The second half of every node setter: after the store, sync when the engine is alive.
template <typename K>
void SyncIfAlive(RunDataHeader* rd) {
  RunDataHeader* engine = LinkOf<K>(rd).AttachedEngine;
  if (EngineReachable(engine, rd)) SyncNode<K>(rd, engine);
}

// A per-node request to the attached engine: +84 the engine, +88 the node's handle.
template <typename K>
EngineMessageBlock NodeRequest(RunDataHeader* rd) {
  EngineMessageBlock request = NewRequest(LinkOf<K>(rd).AttachedEngine);
  request.subject = uint32_t(LinkOf<K>(rd).NodeHandle);
  return request;
}

// Sends a per-node message to the attached engine when it is alive; false when nothing was sent.
// `reply` (zeroed by the caller, presets allowed) receives the engine's answer.
template <typename K>
bool SendNodeMessage(RunDataHeader* rd, int32_t code, EngineMessageBlock& request, EngineMessageBlock* reply = nullptr) {
  return SendToRememberedEngine(LinkOf<K>(rd).AttachedEngine, rd, code, request, reply);
}
template <typename K>
bool SendNodeMessage(RunDataHeader* rd, int32_t code, EngineMessageBlock&& request, EngineMessageBlock* reply = nullptr) {
  return SendToRememberedEngine(LinkOf<K>(rd).AttachedEngine, rd, code, request, reply);
}

// ---------------------------------------------------------------- lifecycle

// The node part of `CreateRunObject`.
template <typename K>
void CreateNode(RunDataHeader* rd, const void* editData, const CreationRecord* creation);

// The one-shot automatic attachment of `HandleRunObject`. Returns the engine kept in
// `AttachedEngine` by this scan, or null when the scan did not run or found no engine.
template <typename K>
RunDataHeader* AutoAttachOnce(RunDataHeader* rd);

// The node part of `DestroyRunObject`; true when the detach message was sent.
template <typename K>
bool DetachAtDestroy(RunDataHeader* rd);

// The per-frame transposition of primitive and billboard (after `AutoAttachOnce`).
template <typename K>
void ApplyTranspose2DPerFrame(RunDataHeader* rd);

// ---------------------------------------------------------------- collisions (per kind)

// The collision check: asks the engine for hits and raises the kind's two conditions per hit.
// The caller has made sure that the engine is alive.
template <typename K>
void RunCollisionCheck(RunDataHeader* rd);

// Whether the collision readers may look at the records: collisions on and the engine alive.
template <typename K>
bool CollisionResultsReadable(RunDataHeader* rd) {
  return StateOf<K>(rd).UseCollisions != 0 && EngineAlive<K>(rd);
}

// The record of the last check that names the node `fixedValue` (the first record when it does,
// else the first chained one that does), or null; null too while the results are not readable.
template <typename K>
const CollisionRecord* CollisionRecordFor(RunDataHeader* rd, int32_t fixedValue);

// Drops the results of the last check (camera and primitive, when collisions go off).
template <typename K>
void DropCollisionResults(RunDataHeader* rd);

// ---------------------------------------------------------------- the common entries

template <typename K>
struct NodeEntries {
  // conditions
  static int32_t AddedToEngine(RunDataHeader* rd, uint32_t, uint32_t);
  static int32_t HasParentNode(RunDataHeader* rd, uint32_t, uint32_t);
  template <int Axis> static int32_t PositionCompare(RunDataHeader* rd, uint32_t, uint32_t);
  static int32_t IsVisible(RunDataHeader* rd, uint32_t, uint32_t);
  static int32_t IsDrawingDebugData(RunDataHeader* rd, uint32_t, uint32_t);
  static int32_t IsTrulyVisible(RunDataHeader* rd, uint32_t, uint32_t);
  static int32_t UsesCollisions(RunDataHeader* rd, uint32_t, uint32_t);
  static int32_t HasCollidedWithANode(RunDataHeader* rd, uint32_t, uint32_t);
  static int32_t HasCollidedWithNode(RunDataHeader* rd, uint32_t, uint32_t);

  // actions
  static void AddToEngine(RunDataHeader* rd, uint32_t, uint32_t);
  static void RemoveFromEngine(RunDataHeader* rd, uint32_t, uint32_t);
  static void SetParentNode(RunDataHeader* rd, uint32_t, uint32_t);
  template <int Axis> static void SetPositionAxis(RunDataHeader* rd, uint32_t, uint32_t);
  template <int Axis> static void SetRotationAxis(RunDataHeader* rd, uint32_t, uint32_t);
  template <int Axis> static void SetScaleAxis(RunDataHeader* rd, uint32_t, uint32_t);
  static void Show(RunDataHeader* rd, uint32_t, uint32_t);
  static void Hide(RunDataHeader* rd, uint32_t, uint32_t);
  static void SetVisibility(RunDataHeader* rd, uint32_t, uint32_t);
  template <CullingMode Mode> static void SetCullingTo(RunDataHeader* rd, uint32_t, uint32_t);
  static void SetCullingMode(RunDataHeader* rd, uint32_t, uint32_t);
  static void DrawDebugDataOff(RunDataHeader* rd, uint32_t, uint32_t);
  static void DrawDebugDataOn(RunDataHeader* rd, uint32_t, uint32_t);
  static void SetDrawDebugData(RunDataHeader* rd, uint32_t, uint32_t);
  static void UseCollisionsOn(RunDataHeader* rd, uint32_t, uint32_t);
  static void UseCollisionsOff(RunDataHeader* rd, uint32_t, uint32_t);
  static void SetUseCollisions(RunDataHeader* rd, uint32_t, uint32_t);
  template <int Axis> static void SetCollisionRadiusAxis(RunDataHeader* rd, uint32_t, uint32_t);
  template <int Axis> static void SetCollisionTranslationAxis(RunDataHeader* rd, uint32_t, uint32_t);
  static void SetPosition(RunDataHeader* rd, uint32_t, uint32_t);
  static void SetRotation(RunDataHeader* rd, uint32_t, uint32_t);
  static void SetScale(RunDataHeader* rd, uint32_t, uint32_t);

  // expressions
  static int32_t ParentNode(RunDataHeader* rd, ExprParams&);
  template <int Axis> static int32_t PositionOf(RunDataHeader* rd, ExprParams&);
  template <int Axis> static int32_t RotationOf(RunDataHeader* rd, ExprParams&);
  template <int Axis> static int32_t ScaleOf(RunDataHeader* rd, ExprParams&);
  static int32_t AutoCull(RunDataHeader* rd, ExprParams&);
  template <int Axis> static int32_t AbsolutePositionOf(RunDataHeader* rd, ExprParams&);
  template <int Axis> static int32_t AbsoluteRotationOf(RunDataHeader* rd, ExprParams&);
  template <int Axis> static int32_t AbsoluteScaleOf(RunDataHeader* rd, ExprParams&);
  template <int Axis> static int32_t CollisionRadiusOf(RunDataHeader* rd, ExprParams&);
  template <int Axis> static int32_t CollisionTranslationOf(RunDataHeader* rd, ExprParams&);
  template <int Axis> static int32_t CollisionIntersectionOf(RunDataHeader* rd, ExprParams& params);
  template <int Axis> static int32_t CollisionLocationOf(RunDataHeader* rd, ExprParams& params);
  static int32_t FVLastCollision(RunDataHeader* rd, ExprParams&);
};

}  // namespace vx::node

#include "node/node_sync.h"
#include "node/node_collisions.h"
#include "node/node_entries.h"
