// The primitive's editor entry point: the editor position kept in the edit data.
#include <cstring>

#include "engine/messages.h"
#include "framework/plugin.h"
#include "framework/services.h"
#include "plugins/primitive/primitive_records.h"

// The editor's position of the placed object, kept in the edit data; the run time never reads it.
extern "C" VX_EXPORT void VX_STDCALL EditorDisplay(uint32_t, uint32_t, uint32_t placedObject, uint32_t editData,
                                                   uint32_t) {
  const auto* placed = vx::PointerFromWord<const uint8_t>(placedObject);
  auto* edit = vx::PointerFromWord<vx::primitive::PrimitiveEditData>(editData);
  if (placed == nullptr || edit == nullptr) return;
  int32_t x, y;
  std::memcpy(&x, placed + 4, sizeof x);
  std::memcpy(&y, placed + 8, sizeof y);
  edit->EditorX = float(x);
  edit->EditorY = float(y);
}
