// The heap balance of a window in which plug-in objects are created, run and destroyed: the bytes
// allocated inside it must all have been freed by its end, or the plug-in kept memory it
// allocated (new, malloc, a container) past its objects' destruction. The leak checker does not
// run under the emulator; this is what finds such memory.
//
// The bytes are those the test's own thread allocated and freed (alloc_counter.h): memory another
// thread allocates or frees meanwhile is not the window's. Only the plug-in's memory may differ
// between the two readings, so the window is laid out so:
//   - a first object of the plug-in is made, run and destroyed before the first reading, so that
//     whatever is allocated once (by the plug-in or the test kit on first use) is already there;
//   - the records the platform stand-ins keep (images, files, calls, fonts, blocks, ...) are
//     released at both readings: each stand-in starts afresh, its containers' capacity freed;
//   - whatever the test makes inside the window (frames, engines, their recorded messages and
//     handlers) is gone by the second reading: a fixture declares its balance before its frame and
//     engines, so that they are destroyed before it, and a function scopes them inside it;
//   - gtest's per-thread trace stack is grown beforehand, so that a SCOPED_TRACE inside the window
//     finds room; a failure or skip recorded inside the window is kept by gtest on the heap, so the
//     balance of such a window is not judged (the test has failed, or did not run, anyway).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/standins/alloc_counter.h"

namespace vxt {

class PluginLibrary;

// Empties a record of the test's own and frees its capacity (clear() keeps it): a record that
// outlives a balance's window, such as a global that a plug-in's callbacks fill, is released so
// before the window ends.
template <typename Container>
void ReleaseRecord(Container& record) {
  Container().swap(record);
}

class HeapBalance {
 public:
  // Makes, runs (one frame) and destroys an object of `lib` from `editData` in a frame of its own,
  // releases the stand-ins' records and takes the first reading. `what` names the window in the
  // failure message. `editData` is the caller's and stays as it is until the second reading.
  HeapBalance(PluginLibrary& lib, const void* editData, std::string what);
  // The same from edit data of its own, which it frees before the first reading (a temporary of
  // the caller's would be freed inside the window).
  HeapBalance(PluginLibrary& lib, std::vector<uint8_t> editData, std::string what);
  // Releases the stand-ins' records and takes the second reading: a failure "leak: N bytes ..."
  // when the heap holds more than at the first, and one when it holds less.
  ~HeapBalance();
  HeapBalance(const HeapBalance&) = delete;
  HeapBalance& operator=(const HeapBalance&) = delete;

 private:
  void TakeFirstReading();

  std::string what_;
  HeapBytes before_;
  int partsBefore_ = 0;
  bool readable_ = false;
};

}  // namespace vxt
