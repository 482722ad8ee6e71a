// Every target's inputs pass through here. The leak checker cannot run under the emulator, so a
// leak shows as a broken property instead: once a target has handled an input, the bytes the
// sanitizer's allocator holds live are back where they were before it. The check holds from the
// first input on, so that an input replayed alone is checked as in the run.
#include <sanitizer/allocator_interface.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t before = __sanitizer_get_current_allocated_bytes();
  const int result = vxf::TestOneInput(data, size);
  const size_t after = __sanitizer_get_current_allocated_bytes();
  if (after > before) {
    std::fprintf(stderr, "leak: %zu bytes allocated while the input was handled are still held after it (%zu live bytes before, %zu after)\n",
                 after - before, before, after);
    std::abort();
  }
  return result;
}
