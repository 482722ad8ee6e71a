// The image ids of the stored edit data: how many of them the record holds, where they lie, and the
// host's visit of every one of them.
#include "plugins/image_overlay/stored_image_ids.h"

#include <cstddef>

#include "framework/services.h"
#include "framework/stored_edit_data.h"

namespace vx::image_overlay {

size_t StoredIdCount(const ImageOverlayEditData& fixed) {
  if (fixed.ImageCount <= 0) return 0;
  constexpr size_t kIdsOffset = offsetof(ImageOverlayEditData, ImageIds);
  const size_t held = fixed.Header.size >= kIdsOffset ? (fixed.Header.size - kIdsOffset) / sizeof(uint16_t) : 0;
  return size_t(fixed.ImageCount) < held ? size_t(fixed.ImageCount) : held;
}

uint16_t* StoredIds(ImageOverlayEditData* edit) {
  return FieldAt<uint16_t>(edit, offsetof(ImageOverlayEditData, ImageIds));
}

}  // namespace vx::image_overlay

using namespace vx;
using namespace vx::image_overlay;

extern "C" {

// Lets the host visit, and rewrite in place, every image id the edit data holds. When one visit
// fails, the ids visited before it are undone, last first, and the failure is returned.
VX_EXPORT int32_t VX_STDCALL EnumElts(uint32_t, ImageOverlayEditData* edit, HostEnumImageFn enumerate,
                                      HostEnumImageFn undo, uint32_t wordA, uint32_t wordB) noexcept {
  if (edit == nullptr || enumerate == nullptr) return 0;
  const size_t count = StoredIdCount(ReadStoredEditData<ImageOverlayEditData>(edit));
  uint16_t* ids = StoredIds(edit);
  for (size_t i = 0; i < count; ++i) {
    const int32_t result = enumerate(&ids[i], 0, wordA, wordB);
    if (result == 0) continue;
    if (undo != nullptr) {
      for (size_t j = i; j-- > 0;) undo(&ids[j], 0, wordA, wordB);
    }
    return result;
  }
  return 0;
}

}  // extern "C"
