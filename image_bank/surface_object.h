// Surfaces the loads work with: a library surface scoped to a block, and the images of another
// object of the frame that offers them (a Surface object).
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"
#include "platform/tavrel.h"

namespace vx {

// A surface of the library, destroyed on every path out of the scope that made it.
class ScopedSurface {
 public:
  ScopedSurface() { ConstructSurface(&surface_); }
  ~ScopedSurface() { DestroySurface(&surface_); }
  ScopedSurface(const ScopedSurface&) = delete;
  ScopedSurface& operator=(const ScopedSurface&) = delete;
  TavrelSurface* get() { return &surface_; }

 private:
  TavrelSurface surface_{};
};

// The two routines a Surface object's run data offers (cdecl): its image count, and the surface of
// one of its images (null when it has none).
using SurfaceImageCountFn = int32_t(VX_CDECL*)(RunDataHeader* object);
using SurfaceImageFn = TavrelSurface*(VX_CDECL*)(RunDataHeader* object, int32_t image);
constexpr size_t kSurfaceImageFnOffset = 0x2B8;
constexpr size_t kSurfaceImageCountFnOffset = 0x2BC;

// The host's kind of an Active object (RunDataHeader::kind).
constexpr uint16_t kActiveObjectKind = 2;

// The Surface object that a game's number names, or null. Nothing in the host's header says that an
// object offers the two routines, so they are called only on an object that passes what can be
// checked without calling into it:
//   - it is a live object of the frame whose object number is the low 16 bits of the number (the
//     list is walked, never indexed, so a number beyond its end finds nothing);
//   - it is not an Active object (the host keeps its own data at those offsets);
//   - it is neither an engine object nor one of this system's own objects (their records hold
//     other fields at those offsets);
//   - both routine words are set.
RunDataHeader* FindSurfaceObject(RunDataHeader* self, int32_t fixedValue);

// The routines of an object that FindSurfaceObject accepted.
inline SurfaceImageCountFn SurfaceImageCountOf(RunDataHeader* object) {
  return *FieldAt<SurfaceImageCountFn>(object, kSurfaceImageCountFnOffset);
}
inline SurfaceImageFn SurfaceImageOf(RunDataHeader* object) {
  return *FieldAt<SurfaceImageFn>(object, kSurfaceImageFnOffset);
}

}  // namespace vx
