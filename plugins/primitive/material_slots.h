// The primitive's material slots: a list of int32 values that only grows while the object lives.
// Every routine accepts a null list (creation could not allocate one) and treats it as empty.
#pragma once

#include <cstdint>

#include "plugins/primitive/primitive_records.h"

namespace vx::primitive {

// A new empty list, or null when there is no memory for it.
MaterialSlotList* NewMaterialSlotList();
// Frees the storage and the list record.
void FreeMaterialSlotList(MaterialSlotList* list);

int32_t SlotCount(const MaterialSlotList* list);
// Whether `index` names a slot of the list (0 <= index < count).
bool HasSlot(const MaterialSlotList* list, int32_t index);
// The slot's value; `index` must name a slot.
int32_t SlotValue(const MaterialSlotList* list, int32_t index);

// Appends 0 entries until slot `index` exists (index >= 0). False, with the list unchanged, when
// the list cannot grow that far: no list, a slot count beyond what a 32-bit address space can
// hold, or no memory.
bool GrowToHoldSlot(MaterialSlotList* list, int32_t index);
// Stores a value in an existing slot.
void SetSlot(MaterialSlotList* list, int32_t index, int32_t value);

}  // namespace vx::primitive
