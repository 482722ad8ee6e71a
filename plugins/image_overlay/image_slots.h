// The image slots and their images (image_slots.cpp): which slot is current, the size of each
// slot's image, and the destination rectangle following the image shown.
#pragma once

#include <cstdint>

#include "framework/services.h"
#include "plugins/image_overlay/image_overlay_records.h"

namespace vx::image_overlay {

bool SlotInList(const ImageOverlayRunData* self, int32_t slot);

struct ImageSize {
  int32_t width;
  int32_t height;
};

// The size the bank reports for an image, with the record zero-filled first: an id the bank does
// not know reads as whatever it leaves there.
ImageSize SizeOfImage(RunDataHeader* rd, uint16_t id);
// The rectangle keeps its top-left corner and takes the image's size.
void FitRectToImage(RunDataHeader* rd, uint16_t id);

void VX_CDECL SetCurrentSlot(RunDataHeader* rd, uint32_t, uint32_t);
int32_t ImageWidth(RunDataHeader* rd, ExprParams& params);
int32_t ImageHeight(RunDataHeader* rd, ExprParams& params);

}  // namespace vx::image_overlay
