/*
 * Gives a fixed-address memory block: the constructor only rounds the capacity up to whole 64 KiB
 * steps, the first EnsureUsable reserves the whole range, and each later call commits just the
 * pages between the committed size and the new target. Windows reserves and commits with
 * VirtualAlloc; elsewhere mmap maps inaccessible pages and mprotect opens them.
 */
#include "plugins/materials/reserved_block.h"

#if defined(_WIN32)
#include "platform/kernel32.h"
#else
#include <sys/mman.h>
#endif

namespace vx::materials {

namespace {

constexpr size_t kCommitStep = 64 * 1024;

// For example, 100000 bytes in 65536-byte steps gives 2 steps, 131072 bytes.
size_t RoundUp(size_t bytes, size_t step) { return (bytes + step - 1) / step * step; }

#if defined(_WIN32)
uint8_t* Reserve(size_t bytes) {
  return static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
}
bool Commit(uint8_t* at, size_t bytes) { return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr; }
// MEM_RELEASE takes size 0 and frees the whole reservation, so the size is unused here.
void ReleaseRange(uint8_t* base, size_t) { VirtualFree(base, 0, MEM_RELEASE); }
#else
uint8_t* Reserve(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}
bool Commit(uint8_t* at, size_t bytes) { return mprotect(at, bytes, PROT_READ | PROT_WRITE) == 0; }
void ReleaseRange(uint8_t* base, size_t bytes) { munmap(base, bytes); }
#endif

}  // namespace

ReservedBlock::ReservedBlock(size_t capacity) noexcept : capacity_(RoundUp(capacity, kCommitStep)) {}

void ReservedBlock::Release() {
  ReleaseRange(base_, capacity_);
  base_ = nullptr;
}

bool ReservedBlock::EnsureUsable(size_t bytes) {
  if (bytes > capacity_) return false;
  if (bytes <= committed_) return true;
  if (base_ == nullptr) {
    base_ = Reserve(capacity_);
    if (base_ == nullptr) return false;
  }
  // The target is capped at the capacity; the commit covers only the range past committed_, which
  // stays unchanged if the commit fails.
  const size_t target = RoundUp(bytes, kCommitStep) < capacity_ ? RoundUp(bytes, kCommitStep) : capacity_;
  if (!Commit(base_ + committed_, target - committed_)) return false;
  committed_ = target;
  return true;
}

}  // namespace vx::materials
