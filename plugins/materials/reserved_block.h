// A block of memory that grows in place: its whole address range is reserved once, when it is first
// needed, and pages are made usable as it grows, so that addresses inside it never change while it
// lives. The reservation waits for the first use: an object that never holds a record makes no
// system call for it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx::materials {

class ReservedBlock {
 public:
  // Room for `capacity` bytes of address space, reserved by the first EnsureUsable.
  explicit ReservedBlock(size_t capacity) noexcept;
  ~ReservedBlock() {
    if (base_ != nullptr) Release();  // most blocks were never reserved: no call then
  }
  ReservedBlock(const ReservedBlock&) = delete;
  ReservedBlock& operator=(const ReservedBlock&) = delete;

  // Null until the first EnsureUsable that succeeds.
  uint8_t* base() const { return base_; }
  // Makes the first `bytes` bytes usable (zero-filled when first made so), reserving the range
  // first if needed; false when they lie beyond the capacity or the system refuses.
  bool EnsureUsable(size_t bytes);

 private:
  void Release();
  uint8_t* base_ = nullptr;
  size_t capacity_ = 0;
  size_t committed_ = 0;
};

}  // namespace vx::materials
