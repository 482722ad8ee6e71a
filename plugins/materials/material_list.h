// The materials of one object, as one contiguous block of records in list order. The engine keeps
// a record's address and reads the record in place at every frame, so the block never moves: its
// address range is reserved once for the most materials an object can hold (at the first record),
// and it grows in place.
#pragma once

#include <cstdint>

#include "framework/heap.h"
#include "plugins/materials/materials_records.h"
#include "plugins/materials/reserved_block.h"

namespace vx::materials {

class MaterialList {
 public:
  // Room for this many materials; an add beyond it adds nothing.
  static constexpr int32_t kCapacity = 4096;

  // A new empty list, or null without memory for it.
  static MaterialList* Create();
  MaterialList() noexcept : block_(sizeof(MaterialRecord) * size_t(kCapacity)) {}
  ~MaterialList() = default;  // the records' own texts are the owner's to free first

  int32_t count() const { return count_; }
  // The record at `index`, or null when the index names no material (negative never counts from the end).
  MaterialRecord* At(int32_t index) const;
  MaterialRecord* begin() const { return records(); }
  MaterialRecord* end() const { return records() + count_; }

  // A new all-zero record at the end, or null when the list is full or memory is refused.
  MaterialRecord* Append();
  // Erases the record at `index` (its texts already freed by the caller): later records move down
  // one place, keeping their order; the vacated last place keeps no text pointers.
  void Erase(int32_t index);

 private:
  MaterialRecord* records() const { return reinterpret_cast<MaterialRecord*>(block_.base()); }

  ReservedBlock block_;
  int32_t count_ = 0;
};

}  // namespace vx::materials
