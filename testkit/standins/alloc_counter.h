// Counts the heap allocations (malloc, calloc, realloc, and operator new, which allocates through
// malloc) of each thread, including those a loaded plug-in makes on it: every figure here is the
// calling thread's own. A window reads how many were made between two points: routines that must
// not allocate are checked with it. In a build with AddressSanitizer it also counts the bytes
// allocated and freed, which the heap balance of the tests and the fuzz targets' check for leaks
// compare.
#pragma once

namespace vxt {

// The bytes of the heap blocks the calling thread allocated and freed since it started, in 64-bit
// totals. The sanitizer's own figure of live bytes is the difference of two 32-bit running totals,
// which wrap after 4 GiB in a 32-bit process and then read 1.
struct HeapBytes {
  unsigned long long allocated = 0;
  unsigned long long freed = 0;
};
// False in a build without AddressSanitizer, where the bytes are not counted.
bool HeapBytesCounted();
HeapBytes HeapBytesSoFar();

// Allocations made by the calling thread since it started.
long AllocationCount();

// The allocations made since the window was opened.
class AllocationWindow {
 public:
  AllocationWindow() : start_(AllocationCount()) {}
  long count() const { return AllocationCount() - start_; }

 private:
  long start_;
};

}  // namespace vxt
