// The heap balance's own verdict: it fails a window that keeps memory it allocated and one that frees
// memory allocated before it, passes one that frees what it allocated, and counts only the memory of
// the thread that opened it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>

#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"

using namespace vxt;

namespace {

// The plug-in whose object each window makes, runs and destroys first (the test plug-in).
PluginLibrary& Library() {
  static PluginLibrary lib("VorlanxTF");
  return lib;
}

char* volatile g_kept = nullptr;

void WindowKeeping64Bytes() {
  HeapBalance balance(Library(), nullptr, "a window that keeps 64 bytes");
  g_kept = static_cast<char*>(std::malloc(64));
}

void WindowFreeingEarlierMemory(char* earlier) {
  HeapBalance balance(Library(), nullptr, "a window that frees 48 bytes allocated before it");
  std::free(earlier);
}

TEST(HeapBalanceVerdict, FailsAWindowThatKeepsWhatItAllocated) {
  EXPECT_NONFATAL_FAILURE(WindowKeeping64Bytes(),
                          "leak: 64 bytes still allocated after a window that keeps 64 bytes (");
  std::free(g_kept);
}

TEST(HeapBalanceVerdict, FailsAWindowThatFreesMemoryAllocatedBeforeIt) {
  char* earlier = static_cast<char*>(std::malloc(48));
  EXPECT_NONFATAL_FAILURE(WindowFreeingEarlierMemory(earlier),
                          "the heap holds 48 bytes fewer after a window that frees 48 bytes allocated before it (");
}

TEST(HeapBalanceVerdict, PassesAWindowThatFreesWhatItAllocated) {
  HeapBalance balance(Library(), nullptr, "a window that frees what it allocates");
  Frame frame;
  vx::RunDataHeader* rd = frame.Create(Library(), nullptr);
  frame.Handle(Library(), rd);
  frame.Destroy(Library(), rd);
  std::free(std::malloc(100));
}

// Another thread, started before the window, allocates 64 bytes while the window is open and keeps
// them past its end: that memory is not the window's.
struct OtherThread {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
  bool asked = false, done = false;
  char* kept = nullptr;

  static void* Run(void* self) {
    auto* t = static_cast<OtherThread*>(self);
    pthread_mutex_lock(&t->lock);
    while (!t->asked) pthread_cond_wait(&t->changed, &t->lock);
    t->kept = static_cast<char*>(std::malloc(64));
    t->done = true;
    pthread_cond_broadcast(&t->changed);
    pthread_mutex_unlock(&t->lock);
    return nullptr;
  }
  void AllocateAndWait() {
    pthread_mutex_lock(&lock);
    asked = true;
    pthread_cond_broadcast(&changed);
    while (!done) pthread_cond_wait(&changed, &lock);
    pthread_mutex_unlock(&lock);
  }
};

TEST(HeapBalanceVerdict, CountsOnlyTheMemoryOfItsOwnThread) {
  OtherThread other;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, &OtherThread::Run, &other), 0);
  {
    HeapBalance balance(Library(), nullptr, "a window while another thread allocates");
    other.AllocateAndWait();
    ASSERT_NE(other.kept, nullptr);
  }
  pthread_join(thread, nullptr);
  std::free(other.kept);
}

}  // namespace
