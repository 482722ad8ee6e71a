// Reaching a materials object's own fields and its materials from the run data every routine gets.
#pragma once

#include <cstdint>

#include "image_bank/image_bank.h"
#include "plugins/materials/material_list.h"
#include "plugins/materials/materials_records.h"

namespace vx::materials {

inline MaterialsRunData* Data(RunDataHeader* rd) { return reinterpret_cast<MaterialsRunData*>(rd); }

// The material at `index`, or null when the index names none (index rule: 0 <= index < count;
// negative indices never count from the end) or the object has no list.
inline MaterialRecord* MaterialAt(RunDataHeader* rd, int32_t index) {
  const MaterialList* list = Data(rd)->Materials;
  return list != nullptr ? list->At(index) : nullptr;
}

// The number of materials; 0 for an object without a list.
inline int32_t MaterialCountOf(RunDataHeader* rd) {
  const MaterialList* list = Data(rd)->Materials;
  return list != nullptr ? list->count() : 0;
}

// The object's images for the image-bank routines: its owned list and the engine to tell, which
// is the engine of the last texture load.
inline ImageOwner ImagesOf(RunDataHeader* rd) {
  MaterialsRunData* d = Data(rd);
  return ImageOwner{rd, d->OwnedImages, d->TextureEngine};
}

}  // namespace vx::materials
