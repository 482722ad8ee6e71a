#include "engine/lookup.h"

#include "engine/messages.h"

namespace vx {

extern "C" RunDataHeader* VX_CDECL FindObjectByFixedValue(int32_t fixedValue, RunDataHeader* self) {
  RunDataHeader* found = nullptr;
  ForEachLiveObject(self, [&](RunDataHeader* object) {
    if (FixedValueOf(object) != fixedValue) return true;
    found = object;
    return false;
  });
  return found;
}

extern "C" uint8_t VX_CDECL IsObjectAlive(const RunDataHeader* object, RunDataHeader* self) {
  uint8_t alive = 0;
  ForEachLiveObject(self, [&](RunDataHeader* candidate) {
    if (candidate != object) return true;
    alive = 1;
    return false;
  });
  return alive;
}

RunDataHeader* EngineFromObjectParam(RunDataHeader* object) {
  return object != nullptr && object->identifier == kEngineId ? object : nullptr;
}

RunDataHeader* FindEngineByFixedValue(int32_t fixedValue, RunDataHeader* self) {
  return EngineFromObjectParam(FindObjectByFixedValue(fixedValue, self));
}

bool EngineReachable(const RunDataHeader* engine, RunDataHeader* self) {
  if (engine == nullptr || IsObjectAlive(engine, self) != 1) return false;
  if (!IsAutoAttachEngine(engine)) return false;  // the record now belongs to another kind of object
  return MessageProcOf(engine) != nullptr;
}

}  // namespace vx
