#include "testkit/standins/alloc_counter.h"

#include <cstddef>

namespace {
// Programs here are single-threaded; a plain counter is enough.
long g_allocations = 0;
}  // namespace

namespace vxt {
long AllocationCount() { return g_allocations; }
}  // namespace vxt

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer owns malloc in a sanitized build; it reports every allocation to a hook instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t) { ++g_allocations; }
void OnFree(const volatile void*) {}
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
}  // namespace

#else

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
