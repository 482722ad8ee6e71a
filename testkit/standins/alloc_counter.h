// Counts the heap allocations of the whole process (malloc, calloc, realloc, and operator new,
// which allocates through malloc), including those a loaded plug-in makes. A window reads how many
// were made between two points: routines that must not allocate are checked with it.
#pragma once

namespace vxt {

// Allocations made by the process since it started.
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
