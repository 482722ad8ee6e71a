// A target that breaks as VX_FUZZ_SELFTEST says, so that tools/fuzz-selftest.sh can see
// tools/fuzz.sh fail it, with the reason, for each way a target can go wrong. Each fault but the
// leak and the exit at start comes on the 50th input, once the run is under way.
//   none          a target that holds (the control)
//   property      a property does not hold
//   leak          every input leaves 64 bytes allocated
//   crash         a write to an address where nothing is mapped
//   ubsan         a signed overflow
//   exit0         the process exits with status 0
//   exit3         the process exits with status 3
//   sigusr1       the process sends itself SIGUSR1, which libFuzzer answers by exiting with 0
//   init-exit     LLVMFuzzerInitialize exits with status 0
//   heap-write    a stray write into one of libFuzzer's heap objects
//   saved-registers  a write over the registers that libFuzzer's routine which called the target
//                 saved on its frame for its own caller
// The last two make libFuzzer stop later, inside its own code, with nothing of ours on the stack.
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>

#include "fuzz/fuzz_support.h"

namespace {

const char* g_fault = "none";
int g_inputs = 0;

bool Is(const char* fault) { return std::strcmp(g_fault, fault) == 0; }

const char* const kFaults[] = {"none",    "property", "leak",      "crash",      "ubsan",          "exit0",
                               "exit3",   "sigusr1",  "init-exit", "heap-write", "saved-registers"};

// The frame of libFuzzer's routine that called the entry for an input (fuzz/one_input.cpp), which
// called this target, which called this: three links up the chain of frames.
__attribute__((noinline, no_sanitize("address"))) void** LibFuzzersFrame() {
  void** frame = static_cast<void**>(__builtin_frame_address(0));
  for (int link = 0; link < 3; ++link) frame = static_cast<void**>(frame[0]);
  return frame;
}

// One of libFuzzer's heap objects, found from its frames above this one: the block whose first
// word holds an address on the stack above this frame. That is its mutation dispatcher, whose first
// member refers to the random generator on the stack of libFuzzer's driver.
__attribute__((noinline, no_sanitize("address"))) uintptr_t* LibFuzzersObject() {
  void** frame = static_cast<void**>(__builtin_frame_address(0));
  const uintptr_t stackLow = reinterpret_cast<uintptr_t>(frame), stackHigh = stackLow + (1u << 20);
  for (int i = 0; i < 256; ++i) {
    const void* word = frame[i];
    if (!__sanitizer_get_ownership(word) || __sanitizer_get_allocated_size(word) < sizeof(uintptr_t)) continue;
    auto* object = static_cast<uintptr_t*>(const_cast<void*>(word));
    if (object[0] > stackLow && object[0] < stackHigh) return object;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* fault = std::getenv("VX_FUZZ_SELFTEST")) g_fault = fault;
  if (std::none_of(std::begin(kFaults), std::end(kFaults), Is)) {
    std::fprintf(stderr, "selftest: no fault \"%s\"\n", g_fault);
    std::exit(2);
  }
  if (Is("init-exit")) std::exit(0);
  return 0;
}

int vxf::TestOneInput(const uint8_t* data, size_t size) {
  // Some branches on the input, so that libFuzzer finds paths to follow.
  static volatile int digits;
  for (size_t i = 0; i < size; ++i)
    if (data[i] >= '0' && data[i] <= '9') digits = digits + 1;
  if (Is("leak")) {
    [[maybe_unused]] static char* volatile kept;
    kept = new char[64];
  }
  if (++g_inputs != 50) return 0;
  if (Is("property")) VX_FUZZ_CHECK(g_inputs != 50);
  if (Is("crash")) {
    int* volatile nowhere = reinterpret_cast<int*>(uintptr_t(16));
    *nowhere = 1;
  }
  if (Is("ubsan")) {
    volatile int most = INT_MAX;
    digits = most + g_inputs;
  }
  if (Is("exit0")) _exit(0);
  if (Is("exit3")) _exit(3);
  if (Is("sigusr1")) std::raise(SIGUSR1);
  if (Is("heap-write")) {
    if (uintptr_t* object = LibFuzzersObject()) object[0] = 0x24;
  }
  if (Is("saved-registers")) {
    void** frame = LibFuzzersFrame();
    frame[-1] = frame[-2] = frame[-3] = reinterpret_cast<void*>(0x20);
  }
  return 0;
}
