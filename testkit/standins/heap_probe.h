// Asks the sanitizer's allocator about a block a plug-in allocated: whether it is still held and
// how large it is. Ownership of plug-in texts is checked this way, since the leak checker does not
// run under the emulator. Without the sanitizers the probe is unavailable and callers skip.
#pragma once

#include <cstddef>

extern "C" {
int __sanitizer_get_ownership(const volatile void* p) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));
}

namespace vxt {

inline bool HeapProbeAvailable() {
  return &__sanitizer_get_ownership != nullptr && &__sanitizer_get_allocated_size != nullptr;
}
// True while `p` is a live heap block (false once freed, and for memory the heap did not give).
inline bool HeapHolds(const void* p) { return p != nullptr && __sanitizer_get_ownership(p) != 0; }
inline size_t HeapBlockSize(const void* p) { return __sanitizer_get_allocated_size(p); }

}  // namespace vxt
