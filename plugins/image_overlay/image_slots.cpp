// The image slots: which slot is current, the size of each slot's image, and the destination
// rectangle following the image shown.
#include "plugins/image_overlay/image_slots.h"

#include <cstring>

#include "image_bank/image_bank.h"
#include "plugins/image_overlay/destination.h"

namespace vx::image_overlay {
namespace {

size_t SlotCount(const ImageOverlayRunData* self) {
  return self->ImageSlots != nullptr ? self->ImageSlots->size() : 0;
}

}  // namespace

bool SlotInList(const ImageOverlayRunData* self, int32_t slot) {
  return slot >= 0 && size_t(slot) < SlotCount(self);
}

ImageSize SizeOfImage(RunDataHeader* rd, uint16_t id) {
  TavrelImageInfo info;
  std::memset(&info, 0, sizeof info);
  const HostServices* services = HostServicesOf(rd);
  if (services != nullptr) GetImageInfo(services->imageBank, id, &info);
  return {info.width, info.height};
}

void FitRectToImage(RunDataHeader* rd, uint16_t id) {
  const ImageSize size = SizeOfImage(rd, id);
  DestinationRect& r = Data(rd)->Destination;
  r.right = Add(r.x, size.width);
  r.bottom = Add(r.y, size.height);
}

// The rectangle follows the new slot's image only while it still has the size of the image shown
// (or nothing was shown): a size the game set stays. A current slot outside the list, other than
// -1, holds the object where it is.
void VX_CDECL SetCurrentSlot(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t n = FetchInt(rd);
  ImageOverlayRunData* self = Data(rd);
  const int32_t c = self->CurrentSlot;
  bool follow = false;
  if (SlotInList(self, c)) {
    const ImageSize shown = SizeOfImage(rd, (*self->ImageSlots)[size_t(c)]);
    follow = RectWidth(self->Destination) == shown.width && RectHeight(self->Destination) == shown.height;
  } else if (c == kNoSlot) {
    follow = true;
  } else {
    return;
  }
  self->CurrentSlot = n;
  if (follow && SlotInList(self, n)) FitRectToImage(rd, (*self->ImageSlots)[size_t(n)]);
}

int32_t ImageWidth(RunDataHeader* rd, ExprParams& params) {
  const int32_t n = params.Int();
  if (!SlotInList(Data(rd), n)) return 0;
  return SizeOfImage(rd, (*Data(rd)->ImageSlots)[size_t(n)]).width;
}

int32_t ImageHeight(RunDataHeader* rd, ExprParams& params) {
  const int32_t n = params.Int();
  if (!SlotInList(Data(rd), n)) return 0;
  return SizeOfImage(rd, (*Data(rd)->ImageSlots)[size_t(n)]).height;
}

}  // namespace vx::image_overlay
