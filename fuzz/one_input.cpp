// Every target's inputs pass through here. The leak checker cannot run under the emulator, so a
// leak shows as a broken property instead: once a target has handled an input, the bytes it
// allocated while doing so have all been freed, as the test kit's allocation counter tells. It
// counts the bytes of the thread that handles the input alone: what another thread allocates in the
// meantime (libFuzzer's memory watch, the sanitizer setting that thread up, a thread a target
// starts) is not the input's. The check holds from the first input on, so that an input replayed
// alone is checked as in the run.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "testkit/standins/alloc_counter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!vxt::HeapBytesCounted()) {
    std::fprintf(stderr, "leak: the allocator's hooks are not installed, so no leak can be seen\n");
    std::abort();
  }
  const vxt::HeapBytes before = vxt::HeapBytesSoFar();
  const int result = vxf::TestOneInput(data, size);
  const vxt::HeapBytes after = vxt::HeapBytesSoFar();
  const unsigned long long allocated = after.allocated - before.allocated, freed = after.freed - before.freed;
  if (allocated > freed) {
    std::fprintf(stderr, "leak: %llu bytes allocated while the input was handled are still held after it (%llu allocated, %llu freed)\n",
                 allocated - freed, allocated, freed);
    std::abort();
  }
  return result;
}
