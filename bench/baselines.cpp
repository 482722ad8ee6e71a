// The baseline routines: each does what the rules in bench/baselines.h require of its kind.
#include "bench/baselines.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/records.h"
#include "framework/services.h"
#include "platform/gdi32.h"
#include "platform/tavrel.h"
#include "platform/user32.h"

namespace vxb {
namespace {

// ---------------------------------------------------------------- walks and
// messages

// The liveness walk: the object list up to `object`.
__attribute__((noinline)) bool WalkTo(const RunDataHeader* object, RunDataHeader* self) {
  // The walk reads the run header through the caller's own record, so any object of the frame can
  // start it. `seen` counts only live slots. Example: slots [A, null, B, E] with count 3 and E
  // sought: A makes seen 1, the null slot is passed over, B makes seen 2, E makes seen 3 and
  // matches, so four slots are read.
  const RunHeader* header = self->runHeader;
  const int32_t count = header->objectCount;
  const ObjectSlot* slot = header->ObjectList;
  for (int32_t seen = 0; seen < count; ++slot) {
    // A free slot moves the pointer through the loop's increment but leaves `seen` alone, so the
    // loop ends only after `count` live objects have been compared.
    if (slot->object == nullptr) continue;
    ++seen;
    if (slot->object == object) return true;
  }
  // The run header's count of live objects was used up with no match. The engine has left the
  // frame, and callers then send nothing.
  return false;
}

// A message to a remembered engine: the walk to it, one zero-filled block (two
// for a query: the reply), one call of its message routine.
__attribute__((noinline)) void BaselineSend(RunDataHeader* self, RunDataHeader* engine, bool query) {
  // The guard comes first, so a vanished engine costs only the walk and no block is zeroed.
  if (!WalkTo(engine, self)) return;
  EngineMessageBlock request;
  std::memset(&request, 0, sizeof request);
  request.addressee = vx::Word(engine);
  EngineMessageBlock reply;
  // The reply block is zeroed only for a query and is handed over only then. A plain message
  // passes null instead.
  if (query) std::memset(&reply, 0, sizeof reply);
  // The message routine is read from the engine's record at each send rather than kept between
  // calls, as the rules require.
  vx::MessageProcOf(engine)(engine, vx::MSG_ATTACH_LIGHT, &request, query ? &reply : nullptr);
  // Keeps the compiler from discarding the send as having no visible effect.
  benchmark::DoNotOptimize(reply.x);
}

// An object named by its fixed value: the walk that reads every object's fixed
// value up to the one found.
__attribute__((noinline)) RunDataHeader* FindByFixedValue(int32_t fixedValue, RunDataHeader* self) {
  // This is the same walk as WalkTo, but each live object's fixed value is computed before the
  // comparison. A lookup therefore costs one FixedValueOf per live object up to the match.
  const RunHeader* header = self->runHeader;
  const int32_t count = header->objectCount;
  const ObjectSlot* slot = header->ObjectList;
  for (int32_t seen = 0; seen < count; ++slot) {
    if (slot->object == nullptr) continue;
    ++seen;
    if (vx::FixedValueOf(slot->object) == fixedValue) return slot->object;
  }
  // No live object has that fixed value. Callers treat null as not found.
  return nullptr;
}

// ---------------------------------------------------------------- setter,
// expression, query

// The baseline object keeps its value at +0x200, its remembered engine at
// +0x204 (set by the rows) and its reader's step at +0x208.
struct BaselineObject {
  // Each accessor returns a reference into the record, so callers read and write the field in
  // place. The record must reach at least 0x20C bytes for all three fields.
  static float& Value(RunDataHeader* rd) { return *reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(rd) + 0x200); }
  static RunDataHeader*& Engine(RunDataHeader* rd) {
    return *reinterpret_cast<RunDataHeader**>(reinterpret_cast<uint8_t*>(rd) + 0x204);
  }
  static uint32_t& ReaderStep(RunDataHeader* rd) {
    return *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(rd) + 0x208);
  }
};

int32_t VX_STDCALL BaselineSetter(RunDataHeader* rd, uint32_t, uint32_t) {
  // One fetch for the one float parameter. The host hands over the float's bits as a word, and
  // memcpy stores those bits unchanged rather than converting the integer.
  const uint32_t bits = rd->runHeader->FetchActionParam(rd, vx::kFetchFloat, 0);
  std::memcpy(&BaselineObject::Value(rd), &bits, 4);
  RunDataHeader* engine = BaselineObject::Engine(rd);
  // With no remembered engine, or one that has left the frame, no message goes out, but the value
  // is still stored.
  if (engine == nullptr || !WalkTo(engine, rd)) return 0;
  EngineMessageBlock request;
  std::memset(&request, 0, sizeof request);
  request.addressee = vx::Word(engine);
  // Unlike the bare send, the request also carries the setter's own record as its extra word.
  request.extra = vx::Word(rd);
  vx::MessageProcOf(engine)(engine, vx::MSG_ATTACH_LIGHT, &request, nullptr);
  return 0;
}

// `Fetches` is the number of expression parameters read: 0 for the plain expression, 1 for
// kBaselineExpression1.
template <int Fetches>
int32_t VX_STDCALL BaselineExpression(RunDataHeader* rd, uint32_t param) {
  // The reader's step is saved and set to 1 before any fetch, then put back before return. The
  // host may evaluate another expression of this object inside this one.
  const uint32_t saved = BaselineObject::ReaderStep(rd);
  BaselineObject::ReaderStep(rd) = 1;
  for (int i = 0; i < Fetches; ++i) {
    // The first parameter goes through the host's first-fetch routine, which rewinds the host's
    // sequence. Later ones go through the next-fetch routine.
    const auto fetch = i == 0 ? rd->runHeader->HostFetchFirstExprParam : rd->runHeader->HostFetchNextExprParam;
    // The int16_t cast keeps the low 16 bits of the param word and sign-extends them. For example,
    // 0x0001FFFF is passed on as -1.
    benchmark::DoNotOptimize(fetch(rd, vx::kExprInt, int32_t(int16_t(param))));
  }
  const float value = BaselineObject::Value(rd);
  BaselineObject::ReaderStep(rd) = saved;
  // The flag tells the host that the returned word holds a float's bits rather than an integer.
  rd->flags = uint16_t(rd->flags | vx::kFloatResultFlag);
  return int32_t(vx::FloatBits(value));
}

int32_t VX_STDCALL BaselineLookupExpression(RunDataHeader* rd, uint32_t param) {
  const uint32_t saved = BaselineObject::ReaderStep(rd);
  BaselineObject::ReaderStep(rd) = 1;
  // The one parameter is a fixed value, as the Node argument word supplies it.
  const int32_t value = int32_t(rd->runHeader->HostFetchFirstExprParam(rd, vx::kExprInt, int32_t(int16_t(param))));
  RunDataHeader* node = FindByFixedValue(value, rd);
  // A miss answers 0.0 instead of the stored value.
  const float answer = node != nullptr ? BaselineObject::Value(rd) : 0.0f;
  BaselineObject::ReaderStep(rd) = saved;
  rd->flags = uint16_t(rd->flags | vx::kFloatResultFlag);
  return int32_t(vx::FloatBits(answer));
}

// A guarded send with a reply block whose x is stored. Without a reachable engine, the query
// returns the value stored last.
int32_t VX_STDCALL BaselineQuery(RunDataHeader* rd, uint32_t) {
  const uint32_t saved = BaselineObject::ReaderStep(rd);
  BaselineObject::ReaderStep(rd) = 1;
  RunDataHeader* engine = BaselineObject::Engine(rd);
  if (engine != nullptr && WalkTo(engine, rd)) {
    EngineMessageBlock request;
    std::memset(&request, 0, sizeof request);
    request.addressee = vx::Word(engine);
    request.a = 0;
    EngineMessageBlock reply;
    std::memset(&reply, 0, sizeof reply);
    // With the bench's EngineProc, every query's reply has x set to 1.0.
    vx::MessageProcOf(engine)(engine, vx::MSG_GET_POSITION, &request, &reply);
    BaselineObject::Value(rd) = reply.x;
  }
  BaselineObject::ReaderStep(rd) = saved;
  rd->flags = uint16_t(rd->flags | vx::kFloatResultFlag);
  return int32_t(vx::FloatBits(BaselineObject::Value(rd)));
}

int32_t VX_STDCALL BaselineLookupQuery(RunDataHeader* rd, uint32_t, uint32_t) {
  // Two fetches in order, the node's fixed value and then the engine's, matching Args(Arg::Node,
  // Arg::Engine).
  const int32_t nodeValue = int32_t(rd->runHeader->FetchActionParam(rd, vx::kFetchInt, 0));
  const int32_t engineValue = int32_t(rd->runHeader->FetchActionParam(rd, vx::kFetchInt, 0));
  RunDataHeader* node = FindByFixedValue(nodeValue, rd);
  RunDataHeader* engine = FindByFixedValue(engineValue, rd);
  // An engine just found by fixed value is sent to without a liveness walk. Its identifier is
  // checked so that a matching object of another kind is not addressed as an engine.
  if (node == nullptr || engine == nullptr || engine->identifier != vx::kEngineId) return 0;
  EngineMessageBlock request;
  std::memset(&request, 0, sizeof request);
  request.addressee = vx::Word(engine);
  request.subject = vx::Word(node);
  EngineMessageBlock reply;
  std::memset(&reply, 0, sizeof reply);
  vx::MessageProcOf(engine)(engine, vx::MSG_GET_FALL_STATE, &request, &reply);
  // The condition's result is the reply's flag, which the bench engine sets to 1.
  return reply.flag;
}

// ---------------------------------------------------------------- creation,
// first frame, destruction

__attribute__((noinline)) void SendTo(RunDataHeader* engine, int32_t code) {
  // The unguarded send, used right after the first frame's scan has found the engine in the frame.
  EngineMessageBlock request;
  std::memset(&request, 0, sizeof request);
  request.addressee = vx::Word(engine);
  vx::MessageProcOf(engine)(engine, code, &request, nullptr);
}

// The cursor read as the movement's frame must make it: the clip saved,
// widened to the whole screen, the position read, the clip restored.
__attribute__((noinline)) void ReadCursor() {
  // If the current clip cannot be read, nothing is widened or read.
  vx::RECT saved{};
  if (::GetClipCursor(&saved) == 0) return;
  // The widened rectangle runs from the origin to the system's maximum tracking size.
  const vx::RECT wide{0, 0, ::GetSystemMetrics(vx::SM_CXMAXTRACK), ::GetSystemMetrics(vx::SM_CYMAXTRACK)};
  vx::POINT p{};
  // The position is read only if widening succeeded, but the saved clip is restored either way.
  if (::ClipCursor(&wide) != 0) ::GetCursorPos(&p);
  ::ClipCursor(&saved);
  benchmark::DoNotOptimize(p);
}

// The baseline object's own fields: what its creation made, for its first frame
// and destruction.
struct BaselineLifecycleState {
  // SetBaselineLifecycle must run before BaselineCreate, or `needs` is dereferenced as null.
  const LifecycleNeeds* needs = nullptr;
  size_t editBytes = 0;
  void* reader = nullptr;
  // There is room for two owned blocks, so needs.ownedBlocks must not exceed 2.
  void* blocks[2] = {nullptr, nullptr};
  vx::HFONT font = nullptr;
  RunDataHeader* engine = nullptr;
};
// One global shared by the baseline object's create, handle and destroy, not stored in the record.
BaselineLifecycleState g_baselineObject;

}  // namespace

const BaselineCall kBaselineSetter = {"baseline setter", {vx::AceKind::Action, &BaselineSetter}, Args(Arg::Float)};
const BaselineCall kBaselineExpression = {"baseline expression", {&BaselineExpression<0>}, Args()};
const BaselineCall kBaselineExpression1 = {"baseline expression 1", {&BaselineExpression<1>}, Args(Arg::Zero)};
const BaselineCall kBaselineLookupExpression = {"baseline lookup expression", {&BaselineLookupExpression},
                                                Args(Arg::Node)};
const BaselineCall kBaselineQuery = {"baseline query", {&BaselineQuery}, Args()};
const BaselineCall kBaselineLookupQuery = {"baseline lookup query", {vx::AceKind::Condition, &BaselineLookupQuery},
                                           Args(Arg::Node, Arg::Engine)};

// Writes the record's +0x204 field, which the setter and the query read.
void RememberEngine(RunDataHeader* self, RunDataHeader* engine) { BaselineObject::Engine(self) = engine; }

// Keeps the address of `needs`, so the caller's LifecycleNeeds must outlive every later create,
// handle and destroy.
void SetBaselineLifecycle(const LifecycleNeeds& needs, size_t editBytes) {
  g_baselineObject.needs = &needs;
  g_baselineObject.editBytes = editBytes;
}

int32_t VX_STDCALL BaselineCreate(RunDataHeader* self, const void* edit, const vx::CreationRecord*) {
  BaselineLifecycleState& o = g_baselineObject;
  const LifecycleNeeds& needs = *o.needs;
  // The 8-byte parameter reader every kind makes at creation. BaselineDestroy frees it.
  o.reader = std::malloc(8);
  // The edit data lands just past the header, and its length is the editBytes given to
  // SetBaselineLifecycle.
  std::memcpy(reinterpret_cast<uint8_t*>(self) + sizeof(RunDataHeader), edit, o.editBytes);
  for (int i = 0; i < needs.ownedBlocks; ++i) o.blocks[i] = std::malloc(16);
  if (needs.font) {
    vx::LOGFONTA description{};
    o.font = ::CreateFontIndirectA(&description);
  }
  // rand's result is kept only so that the call is not removed and its cost counts.
  if (needs.randomKey) benchmark::DoNotOptimize(std::rand());
  if (needs.windowRect) {
    vx::TavrelRect client{0, 0, 0, 0};
    ::GetWindowClientRect(self->runHeader->frameWindow, &client);
    benchmark::DoNotOptimize(client);
  }
  return 0;
}

int32_t VX_STDCALL BaselineHandle(RunDataHeader* self) {
  BaselineLifecycleState& o = g_baselineObject;
  const LifecycleNeeds& needs = *o.needs;
  // The scan reads each live slot's identifier and sends an attach to every engine or engine-side
  // object. It remembers the last one found, or the first one when firstEngineOnly is set.
  if (needs.autoAttach) {
    const RunHeader* header = self->runHeader;
    const ObjectSlot* slot = header->ObjectList;
    for (int32_t seen = 0; seen < header->objectCount; ++slot) {
      if (slot->object == nullptr) continue;
      ++seen;
      const uint32_t id = slot->object->identifier;
      if (id != vx::kEngineId && id != vx::kEngineSideId) continue;
      o.engine = slot->object;
      SendTo(o.engine, vx::MSG_ATTACH_LIGHT);
      if (needs.firstEngineOnly) break;
    }
    // The stack add, one guarded send, goes out when stackMessages is at least 1. BaselineDestroy
    // sends the matching remove when it is at least 2.
    if (needs.stackMessages > 0) BaselineSend(self, o.engine, false);
  }
  if (needs.cursor) ReadCursor();
  return 0;
}

int32_t VX_STDCALL BaselineDestroy(RunDataHeader* self, uint32_t) {
  BaselineLifecycleState& o = g_baselineObject;
  const LifecycleNeeds& needs = *o.needs;
  // The detach is guarded by the walk, since the engine may have left the frame after the first
  // frame.
  if (needs.autoAttach) BaselineSend(self, o.engine, false);
  if (needs.stackMessages > 1) BaselineSend(self, o.engine, false);
  // Clearing the handle after deletion means a later destroy with no new font skips DeleteObject.
  if (o.font != nullptr) ::DeleteObject(o.font);
  o.font = nullptr;
  // Frees as many blocks as creation made, since both read the same needs.
  for (int i = 0; i < needs.ownedBlocks; ++i) std::free(o.blocks[i]);
  std::free(o.reader);
  return 0;
}

void MeasureBaselineSend(benchmark::State& state, const BenchFrame& frame) {
  // Sends from slot 0's record to the engine in the last slot, so each iteration walks the whole
  // frame.
  for (auto _ : state) BaselineSend(frame.own(), frame.engine(), false);
}

void MeasureMovementWalks(benchmark::State& state, RunDataHeader* self, RunDataHeader* engine,
                          const std::vector<RunDataHeader*>& nodes) {
  for (auto _ : state) {
    for (RunDataHeader* node : nodes) {
      // Both walks start at the frame's head. The engine is last, so the first walk compares every
      // live object.
      benchmark::DoNotOptimize(WalkTo(engine, self));
      benchmark::DoNotOptimize(WalkTo(node, self));
    }
  }
}

}  // namespace vxb
