// Naming other objects of the frame by fixed value, telling whether an object is still in the
// frame, and recognising engine objects.
#pragma once

#include <cstdint>

#include "engine/identifiers.h"
#include "framework/records.h"

// Defined in the plug-in itself: a call from position-independent code needs no GOT address.
#if !defined(_WIN32)
#pragma GCC visibility push(hidden)
#endif

namespace vx {

// (creationId << 16) + sign-extended objectNumber, in wrapping 32-bit arithmetic.
inline int32_t FixedValueOf(const RunDataHeader* object) {
  return int32_t((uint32_t(object->creationId) << 16) + uint32_t(int32_t(object->objectNumber)));
}

extern "C" {
// The frame object whose fixed value equals `fixedValue`, or null.
RunDataHeader* VX_CDECL FindObjectByFixedValue(int32_t fixedValue, RunDataHeader* self) noexcept;
// 1 when `object` is the run data of a live object of the frame, else 0.
uint8_t VX_CDECL IsObjectAlive(const RunDataHeader* object, RunDataHeader* self) noexcept;
}

// Calls `visit(object)` for every live object of the frame in list order, skipping free slots.
template <typename Visit>
void ForEachLiveObject(RunDataHeader* self, Visit visit) {
  const RunHeader* header = self->runHeader;
  const int32_t count = header->objectCount;
  if (count <= 0) return;
  const ObjectSlot* slot = header->ObjectList;
  for (int32_t seen = 0; seen < count; ++slot) {
    if (slot->object == nullptr) continue;
    ++seen;
    if (!visit(slot->object)) return;
  }
}

// An engine named by an object parameter: used only when it is set and is a `VXEN`.
RunDataHeader* EngineFromObjectParam(RunDataHeader* object);
// An engine named by fixed value: found in the frame and a `VXEN`, else null.
RunDataHeader* FindEngineByFixedValue(int32_t fixedValue, RunDataHeader* self);
// Whether an object found by the automatic attachment scan counts as an engine (`VXEN`, `VXME`).
// Inline: the scan asks it of every object of the frame.
inline bool IsAutoAttachEngine(const RunDataHeader* object) {
  return object->identifier == kEngineId || object->identifier == kEngineSideId;
}

// A place in the frame's object list, for a walk that stops at every object the automatic
// attachment takes for an engine.
struct EngineScan {
  const ObjectSlot* slot;
  int32_t seen;   // live objects passed so far
  int32_t count;  // live objects in the frame when the scan began
};
// The next engine of the scan (`VXEN` or `VXME`), the scan moved past it; null at the end.
RunDataHeader* NextAutoAttachEngine(EngineScan& scan) noexcept;

// Calls `visit(engine)` for every object of the frame that the automatic attachment takes for an
// engine, in list order, until it returns false. The walk over the other objects stays in one
// small routine of its own: the scan visits every object of the frame.
template <typename Visit>
void ForEachAutoAttachEngine(RunDataHeader* self, Visit visit) {
  const RunHeader* header = self->runHeader;
  EngineScan scan{header->ObjectList, 0, header->objectCount};
  while (RunDataHeader* engine = NextAutoAttachEngine(scan)) {
    if (!visit(engine)) return;
  }
}

}  // namespace vx

#if !defined(_WIN32)
#pragma GCC visibility pop
#endif
