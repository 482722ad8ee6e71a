#include "testkit/standins/alloc_counter.h"

#include <cstddef>

#include "testkit/standins/heap_probe.h"

namespace {
// Each thread counts its own: what another thread allocates or frees (libFuzzer's memory watch,
// the sanitizer setting a thread up, a thread a target starts) is not what the code under test did
// on the thread that runs it. A block freed on another thread than the one that allocated it counts
// as freed on the thread that frees it. Static thread-local storage of the program itself, so that
// the hooks reach it without allocating.
__attribute__((tls_model("initial-exec"))) thread_local long g_allocations = 0;
__attribute__((tls_model("initial-exec"))) thread_local vxt::HeapBytes g_bytes;
}  // namespace

namespace vxt {
long AllocationCount() { return g_allocations; }
HeapBytes HeapBytesSoFar() { return g_bytes; }
}  // namespace vxt

// gcc says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define VX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(VX_ADDRESS_SANITIZER)

// The sanitizer owns malloc in a sanitized build; it reports every allocation and release to hooks
// instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t size) {
  ++g_allocations;
  g_bytes.allocated += size;
}
void OnFree(const volatile void* block) {
  // A block the allocator does not hold (freed twice, never allocated) is left to its report.
  if (vxt::HeapHolds(const_cast<const void*>(block))) g_bytes.freed += vxt::HeapBlockSize(const_cast<const void*>(block));
}
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
}  // namespace

namespace vxt {
bool HeapBytesCounted() { return g_hooksInstalled != 0; }
}  // namespace vxt

#else

namespace vxt {
bool HeapBytesCounted() { return false; }
}  // namespace vxt

// Without the sanitizers the program's own malloc family counts and hands over to the C library's.
// Programs that link the test kit export their symbols, so the plug-ins they load (and the C++
// runtime's operator new) bind to these.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

__attribute__((visibility("default"))) void* malloc(size_t size) {
  ++g_allocations;
  return __libc_malloc(size);
}
__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
  ++g_allocations;
  return __libc_calloc(count, size);
}
__attribute__((visibility("default"))) void* realloc(void* block, size_t size) {
  ++g_allocations;
  return __libc_realloc(block, size);
}
}

#endif
