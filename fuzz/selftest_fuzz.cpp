// A target that breaks as VX_FUZZ_SELFTEST says, so that tools/fuzz-selftest.sh can see
// tools/fuzz.sh fail it, with the reason, for each way a target can go wrong, and pass it where it
// holds. Each fault but the leak and those at start comes on the 50th input, once the run is under
// way.
//   none          a target that holds (the control)
//   thread        a target that holds while a thread of its own, started in LLVMFuzzerInitialize,
//                 keeps allocating and never frees: that memory is not an input's
//   property      a property does not hold
//   leak          every input leaves 64 bytes allocated
//   crash         a write to an address where nothing is mapped
//   ubsan         a signed overflow
//   exit0         the process exits with status 0
//   exit3         the process exits with status 3
//   sigusr1       the process sends itself SIGUSR1, which libFuzzer answers by exiting with 0
//   sigterm       the process sends itself SIGTERM, which libFuzzer answers by exiting with 72
//   slow          the input takes two seconds
//   unloaded      LLVMFuzzerInitialize hands libFuzzer a list of inputs in which the first name
//                 points nowhere (its folder misspelt), so that one input is not loaded
//   unloaded-all  the same with every name
//   init-exit     LLVMFuzzerInitialize exits with status 0
//   heap-write    a stray write into one of libFuzzer's heap objects
//   saved-registers  a write over the registers that libFuzzer's routine which called the target
//                 saved on its frame for its own caller
// The last two make libFuzzer stop later, inside its own code, with nothing of ours on the stack.
#include <pthread.h>
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"

namespace {

const char* g_fault = "none";
int g_inputs = 0;

bool Is(const char* fault) { return std::strcmp(g_fault, fault) == 0; }

const char* const kFaults[] = {"none",   "thread",  "property",  "leak",     "crash",        "ubsan",
                               "exit0",  "exit3",   "sigusr1",   "sigterm",  "slow",         "unloaded",
                               "unloaded-all",      "init-exit", "heap-write", "saved-registers"};

// Allocates a block each millisecond and keeps every one (up to 100,000 of them).
void* AllocateAndKeep(void*) {
  static char* kept[100000];
  for (char*& block : kept) {
    block = new char[32];
    usleep(1000);
  }
  return nullptr;
}

// Replaces libFuzzer's switch -seed_inputs=@LIST by one naming a list of its own, LIST.unloaded:
// the same names, the first (or each) with a folder that does not exist in front of its own.
void MisspellInputList(int argc, char** argv, bool every) {
  static const char kSwitch[] = "-seed_inputs=@";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kSwitch, sizeof kSwitch - 1) != 0) continue;
    const std::string list = argv[i] + sizeof kSwitch - 1;
    std::ifstream names(list);
    std::string misspelt;
    for (std::string name; std::getline(names, name, ',');)
      misspelt += (misspelt.empty() ? "" : ",") + ((every || misspelt.empty() ? "misspelt-folder/" : "") + name);
    std::ofstream(list + ".unloaded") << misspelt;
    static std::string replaced;
    replaced = kSwitch + list + ".unloaded";
    argv[i] = &replaced[0];
    return;
  }
}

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

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (const char* fault = std::getenv("VX_FUZZ_SELFTEST")) g_fault = fault;
  if (std::none_of(std::begin(kFaults), std::end(kFaults), Is)) {
    std::fprintf(stderr, "selftest: no fault \"%s\"\n", g_fault);
    std::exit(2);
  }
  if (Is("init-exit")) std::exit(0);
  if (Is("unloaded") || Is("unloaded-all")) MisspellInputList(*argc, *argv, Is("unloaded-all"));
  if (Is("thread")) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &AllocateAndKeep, nullptr) != 0 || pthread_detach(thread) != 0) std::exit(2);
  }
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
  if (Is("sigterm")) std::raise(SIGTERM);
  if (Is("slow")) sleep(2);
  if (Is("heap-write")) {
    if (uintptr_t* object = LibFuzzersObject()) object[0] = 0x24;
  }
  if (Is("saved-registers")) {
    void** frame = LibFuzzersFrame();
    frame[-1] = frame[-2] = frame[-3] = reinterpret_cast<void*>(0x20);
  }
  return 0;
}
