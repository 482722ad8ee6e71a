#include "image_bank/surface_object.h"

#include "engine/lookup.h"

namespace vx {

RunDataHeader* FindSurfaceObject(RunDataHeader* self, int32_t fixedValue) {
  static constexpr uint32_t kOwnIdentifiers[] = {
      kEngineId,
      kEngineSideId,
      FourCC('V', 'X', 'M', 'A'),
      FourCC('V', 'X', 'C', 'A'),
      FourCC('V', 'X', 'M', 'O'),
      FourCC('V', 'X', 'P', 'R'),
      FourCC('V', 'X', 'L', 'I'),
      FourCC('V', 'X', 'B', 'I'),
      FourCC('V', 'X', 'I', 'M'),
      FourCC('V', 'X', '2', 'T'),
  };
  if (self == nullptr || self->runHeader == nullptr) return nullptr;
  const int16_t number = int16_t(uint32_t(fixedValue) & 0xFFFFu);
  RunDataHeader* found = nullptr;
  ForEachLiveObject(self, [&](RunDataHeader* object) {
    if (object->objectNumber != number) return true;
    found = object;
    return false;
  });
  if (found == nullptr || found->kind == kActiveObjectKind) return nullptr;
  for (uint32_t identifier : kOwnIdentifiers)
    if (found->identifier == identifier) return nullptr;
  if (SurfaceImageCountOf(found) == nullptr || SurfaceImageOf(found) == nullptr) return nullptr;
  return found;
}

}  // namespace vx
