// The image ids of the stored edit data (stored_image_ids.cpp): how many the record holds and where
// they lie.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/image_overlay/image_overlay_records.h"

namespace vx::image_overlay {

// The stored ids belong to the record only as far as its size field reaches.
size_t StoredIdCount(const ImageOverlayEditData& fixed);
// The ids run on past the fixed part, so they are reached by address, not through the 2-element field.
uint16_t* StoredIds(ImageOverlayEditData* edit);

}  // namespace vx::image_overlay
