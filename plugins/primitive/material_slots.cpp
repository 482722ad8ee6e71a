#include "plugins/primitive/material_slots.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vx::primitive {

namespace {
// The largest slot count whose storage size fits in a size_t.
constexpr size_t kMaxSlots = SIZE_MAX / sizeof(int32_t);

size_t Reserved(const MaterialSlotList* list) { return size_t(list->reservedEnd - list->first); }
}  // namespace

MaterialSlotList* NewMaterialSlotList() {
  auto* list = static_cast<MaterialSlotList*>(std::malloc(sizeof(MaterialSlotList)));
  if (list != nullptr) *list = MaterialSlotList{nullptr, nullptr, nullptr};
  return list;
}

void FreeMaterialSlotList(MaterialSlotList* list) {
  if (list == nullptr) return;
  std::free(list->first);
  std::free(list);
}

int32_t SlotCount(const MaterialSlotList* list) {
  return list != nullptr ? int32_t(list->last - list->first) : 0;
}

bool HasSlot(const MaterialSlotList* list, int32_t index) { return index >= 0 && index < SlotCount(list); }

int32_t SlotValue(const MaterialSlotList* list, int32_t index) { return list->first[index]; }

void SetSlot(MaterialSlotList* list, int32_t index, int32_t value) { list->first[index] = value; }

bool GrowToHoldSlot(MaterialSlotList* list, int32_t index) {
  if (list == nullptr || index < 0) return false;
  const size_t count = size_t(SlotCount(list));
  const size_t needed = size_t(uint32_t(index)) + 1;  // index < 2^31, so this cannot wrap
  if (needed <= count) return true;
  if (needed > kMaxSlots) return false;

  if (needed > Reserved(list)) {
    // Doubling keeps a run of appends cheap; when the doubled block is not available, the exact
    // size may still be.
    size_t reserve = Reserved(list) <= kMaxSlots / 2 ? Reserved(list) * 2 : kMaxSlots;
    if (reserve < needed) reserve = needed;
    auto* storage = static_cast<int32_t*>(std::realloc(list->first, reserve * sizeof(int32_t)));
    if (storage == nullptr && reserve != needed) {
      reserve = needed;
      storage = static_cast<int32_t*>(std::realloc(list->first, reserve * sizeof(int32_t)));
    }
    if (storage == nullptr) return false;  // realloc left the old block and the list as they were
    list->first = storage;
    list->last = storage + count;
    list->reservedEnd = storage + reserve;
  }
  std::memset(list->last, 0, (needed - count) * sizeof(int32_t));
  list->last = list->first + needed;
  return true;
}

}  // namespace vx::primitive
