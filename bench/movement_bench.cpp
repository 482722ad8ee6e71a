// The movement plug-in's frame step against the liveness walks that it must make in any case:
// 1,000 movements in a frame of 2,000 objects. Prints both times, their ratio and the heap
// allocations made during the measured steps. Not a test: tools/bench.sh runs it.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/records.h"
#include "platform/user32.h"

using vx::RunDataHeader;

// ---------------------------------------------------------------- counting allocations

namespace {
// Raised by the allocation hooks below only when VX_BENCH_COUNT_ALLOCATIONS is defined; otherwise
// it stays 0 and the differences taken around the measured steps are all 0.
volatile long g_allocations = 0;
}

#if defined(VX_BENCH_COUNT_ALLOCATIONS)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
// Each call counts one, whatever its size, before handing it to glibc's own allocator; free is not
// counted, so the total is allocation calls, not live blocks.
__attribute__((visibility("default"))) void* malloc(size_t n) {
  ++g_allocations;
  return __libc_malloc(n);
}
__attribute__((visibility("default"))) void* calloc(size_t n, size_t size) {
  ++g_allocations;
  return __libc_calloc(n, size);
}
__attribute__((visibility("default"))) void* realloc(void* p, size_t n) {
  ++g_allocations;
  return __libc_realloc(p, n);
}
}
#endif

// ---------------------------------------------------------------- a cursor that always answers

extern "C" {
// Every cursor and metric query succeeds with fixed answers: a 1024 by 768 clip rectangle, the
// cursor at (1, 2), 1024 for any metric.
__attribute__((visibility("default"))) int VX_STDCALL GetClipCursor(vx::RECT* r) {
  *r = vx::RECT{0, 0, 1024, 768};
  return 1;
}
__attribute__((visibility("default"))) int VX_STDCALL ClipCursor(const vx::RECT*) { return 1; }
__attribute__((visibility("default"))) int VX_STDCALL GetCursorPos(vx::POINT* p) {
  *p = vx::POINT{1, 2};
  return 1;
}
__attribute__((visibility("default"))) int VX_STDCALL SetCursorPos(int, int) { return 1; }
__attribute__((visibility("default"))) int VX_STDCALL GetSystemMetrics(int) { return 1024; }
}

namespace {

// ---------------------------------------------------------------- a minimal host and engine

constexpr int kObjects = 2000;
constexpr int kMovements = 1000;
// Size of the zeroed block every object in the frame gets, the movement object's included.
constexpr size_t kRecordSize = 0x300;

vx::RunHeader* g_header = nullptr;
// The words the next action call reads, in order: FetchActionParam takes them from the front, so
// they must be pushed just before each call.
std::deque<uint32_t> g_params;

uint32_t VX_STDCALL FetchActionParam(RunDataHeader*, uint32_t, uint32_t) {
  const uint32_t word = g_params.front();
  g_params.pop_front();
  return word;
}
int32_t VX_STDCALL RaiseOwnCondition(RunDataHeader*, int32_t, uint32_t) { return 0; }

// Returns 0 for every message; only a position query with a reply block gets its flag set.
int32_t VX_CDECL EngineProc(RunDataHeader*, int32_t code, vx::EngineMessageBlock*, vx::EngineMessageBlock* reply) {
  if (code == vx::MSG_GET_POSITION_XYZ && reply != nullptr) reply->flag = 1;  // every node at the origin
  return 0;
}

// The float's raw bits, as float parameters travel in the parameter words; memcpy avoids reading a
// float through an integer pointer.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The walks every step of every movement must make: is the engine in the frame, is the node.
uint8_t Alive(const RunDataHeader* object, RunDataHeader* self) {
  uint8_t alive = 0;
  // The callback returns false once the object is found, ending the search there, so the cost
  // grows with the object's slot.
  vx::ForEachLiveObject(self, [&](RunDataHeader* candidate) {
    if (candidate != object) return true;
    alive = 1;
    return false;
  });
  return alive;
}

}  // namespace

int main(int argc, char** argv) {
  // An argument that atoi reads as 0 or less, such as "abc", is raised to 1 frame.
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const std::string path = std::string(VX_PLUGIN_DIR) + "/VorlanxMO.so";
  // RTLD_NOW resolves every symbol of the library at load, so an unresolved one fails here rather
  // than during the measured steps.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    return 1;
  }
  auto dllMain = reinterpret_cast<int(VX_STDCALL*)(void*, uint32_t, void*)>(dlsym(lib, "DllMain"));
  auto getInfos = reinterpret_cast<int32_t(VX_STDCALL*)(uint32_t, vx::RunObjectInfos*)>(dlsym(lib, "GetRunObjectInfos"));
  auto create = reinterpret_cast<int32_t(VX_STDCALL*)(RunDataHeader*, const void*, vx::CreationRecord*)>(
      dlsym(lib, "CreateRunObject"));
  auto handle = reinterpret_cast<int32_t(VX_STDCALL*)(RunDataHeader*)>(dlsym(lib, "HandleRunObject"));
  auto destroy = reinterpret_cast<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>(dlsym(lib, "DestroyRunObject"));
  // DllMain runs before GetRunObjectInfos so that the routine arrays it builds are there when
  // infos is filled.
  dllMain(lib, 1, nullptr);
  vx::RunObjectInfos infos{};
  getInfos(0, &infos);

  // The frame: the movement object first, the engine in the middle, nodes in every other slot.
  g_header = static_cast<vx::RunHeader*>(std::calloc(1, sizeof(vx::RunHeader)));
  std::vector<vx::ObjectSlot> slots(kObjects);
  g_header->objectList = slots.data();
  g_header->objectCount = kObjects;
  g_header->fetchActionParam = &FetchActionParam;
  g_header->raiseOwnCondition = &RaiseOwnCondition;
  std::vector<RunDataHeader*> objects;
  for (int i = 0; i < kObjects; ++i) {
    auto* rd = static_cast<RunDataHeader*>(std::calloc(1, kRecordSize));
    rd->objectNumber = int16_t(i);
    rd->creationId = 1;
    rd->runHeader = g_header;
    // Every object starts with the same ordinary identifier; only the movement object and the
    // engine are given their own below.
    rd->identifier = vx::FourCC('V', 'X', 'L', 'I');
    slots[i].object = rd;
    objects.push_back(rd);
  }
  RunDataHeader* self = objects[0];
  self->identifier = vx::FourCC('V', 'X', 'M', 'O');
  RunDataHeader* engine = objects[kObjects / 2];
  engine->identifier = vx::kEngineId;
  reinterpret_cast<vx::EngineRunData*>(engine)->messageProc = &EngineProc;
  vx::CreationRecord creation{};
  create(self, nullptr, &creation);

  std::vector<RunDataHeader*> nodes;
  // Odd slots 1, 3, ..., 1999 give exactly 1000 nodes; the engine sits at slot 1000, which is
  // even, so none of them is skipped.
  for (int i = 1; i < kObjects && int(nodes.size()) < kMovements; i += 2)
    if (objects[i] != engine) nodes.push_back(objects[i]);
  // Path movements towards far targets, so that none completes while it is measured.
  const long beforeStarts = g_allocations;
  for (RunDataHeader* node : nodes) {
    // Node, x 0, y 0, z 1e6, speed 1, engine: six words per movement, in the order the action
    // fetches them.
    for (uint32_t w : {uint32_t(vx::FixedValueOf(node)), Bits(0), Bits(0), Bits(1e6f), Bits(1),
                       uint32_t(vx::FixedValueOf(engine))})
      g_params.push_back(w);
    infos.actions[0](self, 0, 0);
  }

  const long startAllocations = g_allocations - beforeStarts;
  // Its allocations fall outside every round's count.
  handle(self);  // warm up
  double best = 1e30, bestBaseline = 1e30;
  long allocations = 0;
  volatile unsigned sink = 0;
  // Each timing keeps its own best over the 5 rounds, but allocations add up over all of them, 5 ×
  // frames steps.
  for (int round = 0; round < 5; ++round) {
    const long before = g_allocations;
    auto t0 = Clock::now();
    for (int f = 0; f < frames; ++f) handle(self);
    auto t1 = Clock::now();
    allocations += g_allocations - before;
    for (int f = 0; f < frames; ++f)
      for (RunDataHeader* node : nodes) sink = sink + Alive(engine, self) + Alive(node, self);
    auto t2 = Clock::now();
    best = std::min(best, Seconds(t1 - t0));
    bestBaseline = std::min(bestBaseline, Seconds(t2 - t1));
  }

  std::printf("%d movements, %d objects, %d frames per round, best of 5 rounds\n", int(nodes.size()), kObjects, frames);
  std::printf("step:     %.3f ms per frame\n", best * 1000 / frames);
  std::printf("baseline: %.3f ms per frame (two liveness walks per movement)\n", bestBaseline * 1000 / frames);
  // Above 1 means the step costs more than the two liveness walks per movement.
  std::printf("ratio:    %.3f\n", best / bestBaseline);
#if defined(VX_BENCH_COUNT_ALLOCATIONS)
  std::printf("heap allocations during the measured steps: %ld (while starting the movements: %ld)\n",
              allocations, startAllocations);
#else
  (void)allocations;
  (void)startAllocations;
  std::printf("heap allocations: not counted in a sanitized build\n");
#endif
  destroy(self, 0);
  return 0;
}
