// The engine's camera stack. The camera attaches to an engine through its stack instead of the
// plain add and remove of the other node kinds. The stack messages name the camera by the address of
// its run data, the positions query by its node handle. Every entry uses the engine that the host
// has just selected or that a fixed value has just found, not necessarily the attached one.
#include "plugins/camera/stack.h"

#include <cstdlib>
#include <cstring>

#include "engine/attach.h"
#include "engine/lookup.h"
#include "engine/messages.h"
#include "node/node.h"
#include "plugins/camera/camera_node.h"
#include "plugins/camera/camera_records.h"

namespace vx::camera {

namespace {

// The first message to an engine the host has just produced goes out without the liveness test.
// A message after it is sent only if the engine is still in the frame: the first one may have let
// the engine call the node callback, whose collision events can take the engine away.
void SendIfStillInFrame(RunDataHeader* rd, const RunDataHeader* engine, int32_t code, EngineMessageBlock& request) {
  SendToRememberedEngine(engine, rd, code, request);
}
void SendIfStillInFrame(RunDataHeader* rd, const RunDataHeader* engine, int32_t code, EngineMessageBlock&& request) {
  SendToRememberedEngine(engine, rd, code, request);
}

void DetachFrom(RunDataHeader* rd, const RunDataHeader* engine) {
  node::NodeLink& link = node::LinkOf<CameraNode>(rd);
  EngineMessageBlock request = NewRequest(engine);
  request.subject = uint32_t(link.NodeHandle);
  PostEngineMessage(engine, MSG_DETACH_NODE, request);
  link.NodeHandle = 0;
}

// Characters of `chars` before its first zero, looking at no more than `limit` bytes.
size_t BoundedLength(const char* chars, size_t limit) {
  if (chars == nullptr || limit == 0) return 0;
  const void* zero = std::memchr(chars, 0, limit);
  return zero != nullptr ? size_t(static_cast<const char*>(zero) - chars) : limit;
}

}  // namespace

void AppendToStackOf(RunDataHeader* rd, RunDataHeader* engine) {
  EngineMessageBlock request = RunDataRequest(engine, rd);
  request.a = -1;  // at the end
  SendIfStillInFrame(rd, engine, MSG_CAMERA_STACK_ADD, request);
}

void RemoveFromStackOf(RunDataHeader* rd, RunDataHeader* engine) {
  SendIfStillInFrame(rd, engine, MSG_CAMERA_STACK_REMOVE, RunDataRequest(engine, rd));
}

// ---------------------------------------------------------------- entries

int32_t AddedToEngineStack(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = FindEngineByFixedValue(FetchInt(rd), rd);
  if (engine == nullptr) return 0;
  // Whichever engine the fixed value names is asked, attached or not.
  const EngineMessageBlock reply = SendEngineMessage(engine, MSG_CAMERA_IN_STACK, RunDataRequest(engine, rd));
  return reply.flag;
}

void AddToEngineStack(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  // A former engine keeps the camera on its stack: it is not told.
  node::AdoptEngine<CameraNode>(rd, engine);
  SyncCameraNode(rd, engine);
  AppendToStackOf(rd, engine);
}

void InsertInEngineStack(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* object = FetchObject(rd);
  const int32_t position = FetchInt(rd);  // passed on as it is: the stack is the engine's
  RunDataHeader* engine = EngineFromObjectParam(object);
  if (engine == nullptr) return;
  SyncCameraNode(rd, engine);
  EngineMessageBlock request = RunDataRequest(engine, rd);
  request.a = position;
  SendIfStillInFrame(rd, engine, MSG_CAMERA_STACK_ADD, request);
  // Only now does the camera count as attached to it.
  node::AdoptEngine<CameraNode>(rd, engine);
}

void RemoveFromEngineStackAt(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* object = FetchObject(rd);
  const int32_t position = FetchInt(rd);
  RunDataHeader* engine = EngineFromObjectParam(object);
  if (engine == nullptr) return;
  DetachFrom(rd, engine);
  EngineMessageBlock request = RunDataRequest(engine, rd);
  request.a = position;
  SendIfStillInFrame(rd, engine, MSG_CAMERA_STACK_REMOVE_AT, request);
  // `AttachedEngine` stays: the next setter attaches the camera to that engine again.
}

void RemoveAllFromEngineStack(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  DetachFrom(rd, engine);
  SendIfStillInFrame(rd, engine, MSG_CAMERA_STACK_REMOVE, RunDataRequest(engine, rd));
  // Cleared even when the named engine is not the attached one.
  node::LinkOf<CameraNode>(rd).AttachedEngine = nullptr;
}

int32_t CameraEngineStackIndices(RunDataHeader* rd, ExprParams& params) {
  RunDataHeader* engine = FindEngineByFixedValue(params.Int(), rd);

  StackIndicesText text;
  std::memset(&text, 0, sizeof text);
  text.capacity = StackIndicesText::kInlineCapacity;
  if (engine != nullptr) {
    EngineMessageBlock request = NewRequest(engine);
    request.subject = uint32_t(node::LinkOf<CameraNode>(rd).NodeHandle);
    request.extra = Word(&text);
    PostEngineMessage(engine, MSG_CAMERA_STACK_INDICES, request);
  }

  // The engine's text is read within the object it filled: at most the inline buffer, or the
  // heap buffer's capacity and its terminator, and never past the length it reports.
  const char* chars = text.buffer;
  uint64_t limit = sizeof text.buffer;
  if (text.OnHeap()) {
    chars = text.HeapBuffer();
    limit = chars != nullptr ? uint64_t(text.capacity) + 1 : 0;
  }
  if (limit > text.length) limit = text.length;
  const int32_t result = BoundedTextResult(rd, chars, BoundedLength(chars, size_t(limit)));

  // The heap buffer is the camera's now; the engine allocated it with the C runtime's malloc.
  if (text.OnHeap() && text.HeapBuffer() != nullptr) std::free(text.HeapBuffer());
  return result;
}

}  // namespace vx::camera
