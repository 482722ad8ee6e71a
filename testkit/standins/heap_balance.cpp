#include "testkit/standins/heap_balance.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "testkit/standins/gdi32_standin.h"
#include "testkit/standins/host.h"
#include "testkit/standins/kernel32_standin.h"
#include "testkit/standins/tavrel_standin.h"
#include "testkit/standins/user32_standin.h"

namespace vxt {

namespace {

// Deeper than any nesting of SCOPED_TRACE inside a window.
constexpr int kTraceDepth = 16;

// Pushes `depth` traces and pops them again: gtest's per-thread trace stack is made (on first use)
// and keeps its grown capacity.
void GrowTraceStack(int depth) {
  if (depth == 0) return;
  ::testing::ScopedTrace trace(__FILE__, __LINE__, "growing gtest's trace stack before a heap reading");
  GrowTraceStack(depth - 1);
}

// The results (failures, skips) gtest has recorded for the running test.
int RecordedParts() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test != nullptr ? test->result()->total_part_count() : 0;
}

// The bytes allocated and freed so far (testkit/standins/alloc_counter.h). A build without
// AddressSanitizer does not count them: the reading fails the test (a balance that cannot be read
// must not pass) and answers zeros.
HeapBytes ReadHeapBytes() {
  if (!HeapBytesCounted()) {
    ADD_FAILURE() << "the heap balance reads the bytes the sanitizer's allocator reports to its hooks, which this "
                     "build does not have: build the tests with AddressSanitizer (VX_SANITIZE=ON)";
  }
  return HeapBytesSoFar();
}

// Releases every record the platform stand-ins keep: the runtime library, GDI, KERNEL32 and USER32
// stand-ins each start afresh.
void ReleaseStandInRecords() {
  ResetTavrel();
  ResetGdi();
  ResetKernel32();
  ResetUser32();
}

}  // namespace


namespace {
void MakeRunAndDestroy(PluginLibrary& lib, const void* editData) {
  Frame frame;
  InstallTavrel(frame);
  RunDataHeader* rd = frame.Create(lib, editData);
  frame.Handle(lib, rd);
  frame.Destroy(lib, rd);
}
}  // namespace

HeapBalance::HeapBalance(PluginLibrary& lib, const void* editData, std::string what) : what_(std::move(what)) {
  MakeRunAndDestroy(lib, editData);
  TakeFirstReading();
}

HeapBalance::HeapBalance(PluginLibrary& lib, std::vector<uint8_t> editData, std::string what)
    : what_(std::move(what)) {
  MakeRunAndDestroy(lib, editData.data());
  std::vector<uint8_t>().swap(editData);
  TakeFirstReading();
}

void HeapBalance::TakeFirstReading() {
  GrowTraceStack(kTraceDepth);
  ReleaseStandInRecords();
  readable_ = HeapBytesCounted();
  partsBefore_ = RecordedParts();
  before_ = ReadHeapBytes();
}

HeapBalance::~HeapBalance() {
  ReleaseStandInRecords();
  const HeapBytes after = ReadHeapBytes();
  const unsigned long long allocated = after.allocated - before_.allocated, freed = after.freed - before_.freed;
  if (!readable_) return;  // reported at the reading
  if (RecordedParts() != partsBefore_) {
    std::printf("heap balance of %s not judged: gtest holds the records of what the test reported inside it\n",
                what_.c_str());
    return;
  }
  if (allocated > freed) {
    ADD_FAILURE() << "leak: " << allocated - freed << " bytes still allocated after " << what_ << " (" << allocated
                  << " allocated, " << freed << " freed in it)";
  } else if (allocated < freed) {
    ADD_FAILURE() << "the heap holds " << freed - allocated << " bytes fewer after " << what_ << " (" << allocated
                  << " allocated, " << freed << " freed in it): memory allocated before it was freed";
  }
}

}  // namespace vxt
