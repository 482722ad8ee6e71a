/*
 * Returns the live frame object numbered by the low 16 bits of a game's value, only when it is no
 * Active object, no system object, and has both surface routine words set.
 */
#include "image_bank/surface_object.h"

#include "engine/identifiers.h"
#include "engine/lookup.h"

namespace vx {

RunDataHeader* FindSurfaceObject(RunDataHeader* self, int32_t fixedValue) {
  if (self == nullptr || self->runHeader == nullptr) return nullptr;
  // For example, 0x00010005 names object number 5.
  const int16_t number = int16_t(uint32_t(fixedValue) & 0xFFFFu);
  RunDataHeader* found = nullptr;
  ForEachLiveObject(self, [&](RunDataHeader* object) {
    if (object->objectNumber != number) return true;
    found = object;
    return false;
  });
  if (found == nullptr || found->kind == kActiveObjectKind) return nullptr;
  for (uint32_t identifier : kSystemIdentifiers)
    if (found->identifier == identifier) return nullptr;
  if (SurfaceImageCountOf(found) == nullptr || SurfaceImageOf(found) == nullptr) return nullptr;
  return found;
}

}  // namespace vx
