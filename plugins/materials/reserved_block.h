// A block of memory that grows in place: its whole address range is reserved once and pages are
// made usable as it grows, so that addresses inside it never change while it lives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx::materials {

class ReservedBlock {
 public:
  // Reserves `capacity` bytes of address space; usable() is false when the reservation failed.
  explicit ReservedBlock(size_t capacity);
  ~ReservedBlock();
  ReservedBlock(const ReservedBlock&) = delete;
  ReservedBlock& operator=(const ReservedBlock&) = delete;

  bool usable() const { return base_ != nullptr; }
  uint8_t* base() const { return base_; }
  // Makes the first `bytes` bytes usable (zero-filled when first made so); false when they lie
  // beyond the reservation or the system refuses.
  bool EnsureUsable(size_t bytes);

 private:
  uint8_t* base_ = nullptr;
  size_t capacity_ = 0;
  size_t committed_ = 0;
};

}  // namespace vx::materials
