/*
 * Keeps the records packed from the reserved block's base, with count_ marking the used prefix.
 * Append asks the block for room for count_ + 1 records and zeroes the new one; Erase shifts later
 * records down.
 */
#include "plugins/materials/material_list.h"

#include <cstring>
#include <new>

namespace vx::materials {

MaterialList* MaterialList::Create() { return HeapNew<MaterialList>(); }

MaterialRecord* MaterialList::At(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  return records() + index;
}

MaterialRecord* MaterialList::Append() {
  if (count_ >= kCapacity) return nullptr;
  if (!block_.EnsureUsable(sizeof(MaterialRecord) * size_t(count_ + 1))) return nullptr;
  MaterialRecord* record = records() + count_;
  std::memset(record, 0, sizeof *record);
  ++count_;
  return record;
}

void MaterialList::Erase(int32_t index) {
  if (index < 0 || index >= count_) return;
  MaterialRecord* first = records();
  std::memmove(first + index, first + index + 1, sizeof(MaterialRecord) * size_t(count_ - index - 1));
  --count_;
  // The vacated slot still holds the moved last record's text pointers; clearing them leaves each
  // text with one owner.
  first[count_].VertexShaderSource = nullptr;
  first[count_].PixelShaderSource = nullptr;
}

}  // namespace vx::materials
