// Every target's inputs pass through here. The leak checker cannot run under the emulator, so a
// leak shows as a broken property instead: once a target has handled an input, the bytes it
// allocated while doing so have all been freed. The check holds from the first input on, so that
// an input replayed alone is checked as in the run.
//
// The bytes are counted here, by hooks the sanitizer's allocator calls on every allocation and
// release, in 64-bit counters: the allocator's own figure of live bytes is the difference of two
// 32-bit running totals, which wrap after 4 GiB in a 32-bit process and make it meaningless in a
// long run.
#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"

namespace {

std::atomic<unsigned long long> g_allocated{0};
std::atomic<unsigned long long> g_freed{0};

void CountAllocation(const volatile void*, size_t size) { g_allocated += size; }

void CountRelease(const volatile void* block) {
  // A block the allocator does not hold (freed twice, never allocated) is left to its report.
  const void* p = const_cast<const void*>(block);
  if (__sanitizer_get_ownership(p)) g_freed += __sanitizer_get_allocated_size(p);
}

const bool g_counting = __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease) != 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_counting) {
    std::fprintf(stderr, "leak: the allocator's hooks could not be installed, so no leak can be seen\n");
    std::abort();
  }
  const unsigned long long allocatedBefore = g_allocated, freedBefore = g_freed;
  const int result = vxf::TestOneInput(data, size);
  const unsigned long long allocated = g_allocated - allocatedBefore, freed = g_freed - freedBefore;
  if (allocated > freed) {
    std::fprintf(stderr, "leak: %llu bytes allocated while the input was handled are still held after it (%llu allocated, %llu freed)\n",
                 allocated - freed, allocated, freed);
    std::abort();
  }
  return result;
}
