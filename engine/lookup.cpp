#include "engine/lookup.h"

#include "engine/messages.h"

namespace vx {

// The two walks, like the scan below, are aligned so that neither crosses a page (see there).
extern "C" __attribute__((aligned(128))) RunDataHeader* VX_CDECL FindObjectByFixedValue(int32_t fixedValue, RunDataHeader* self) noexcept {
  RunDataHeader* found = nullptr;
  ForEachLiveObject(self, [&](RunDataHeader* object) {
    if (FixedValueOf(object) != fixedValue) return true;
    found = object;
    return false;
  });
  return found;
}

extern "C" __attribute__((aligned(128))) uint8_t VX_CDECL IsObjectAlive(const RunDataHeader* object, RunDataHeader* self) noexcept {
  uint8_t alive = 0;
  ForEachLiveObject(self, [&](RunDataHeader* candidate) {
    if (candidate != object) return true;
    alive = 1;
    return false;
  });
  return alive;
}

// Small and aligned so that it lies within one page: an emulator links a loop's blocks directly
// only within a page, and this loop runs once per object of the frame.
__attribute__((aligned(128))) RunDataHeader* NextAutoAttachEngine(EngineScan& scan) noexcept {
  const ObjectSlot* slot = scan.slot;
  int32_t seen = scan.seen;
  RunDataHeader* found = nullptr;
  for (; seen < scan.count; ++slot) {
    RunDataHeader* object = slot->object;
    if (object == nullptr) continue;
    ++seen;
    if (IsAutoAttachEngine(object)) {
      found = object;
      ++slot;
      break;
    }
  }
  scan.slot = slot;
  scan.seen = seen;
  return found;
}

RunDataHeader* EngineFromObjectParam(RunDataHeader* object) {
  return object != nullptr && object->identifier == kEngineId ? object : nullptr;
}

RunDataHeader* FindEngineByFixedValue(int32_t fixedValue, RunDataHeader* self) {
  return EngineFromObjectParam(FindObjectByFixedValue(fixedValue, self));
}

}  // namespace vx
