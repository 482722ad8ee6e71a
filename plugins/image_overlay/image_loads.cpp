// The three loads into a slot: a new bank image from an image file, from one image of a Surface
// object, or from a capture of the frame window under an object. The object owns every bank image a
// load makes (image_bank/) and deletes a slot's own image when the slot is loaded again.
#include "plugins/image_overlay/image_loads.h"

#include <cstddef>
#include <cstring>

#include "image_bank/image_bank.h"
#include "image_bank/surface_object.h"
#include "platform/tavrel.h"
#include "plugins/image_overlay/destination.h"
#include "plugins/image_overlay/image_overlay_records.h"
#include "plugins/image_overlay/image_slots.h"

namespace vx::image_overlay {
namespace {

constexpr int32_t kCaptureBlitMode = 1;

ImageOwner OwnerOf(RunDataHeader* rd) {
  ImageOverlayRunData* self = Data(rd);
  return ImageOwner{rd, self->OwnedImages, self->AttachedEngine};
}

// The frame shared by the three loads. `makeImage` makes the new bank image from the load's
// source and gives its id, 0 for none; it runs after the slot's own image has been released.
template <typename MakeImage>
void LoadIntoSlot(RunDataHeader* rd, int32_t slot, MakeImage makeImage) {
  ImageOverlayRunData* self = Data(rd);
  if (slot < 0) return;
  ImageSlotList* slots = self->ImageSlots;
  OwnedImageList* owned = self->OwnedImages;
  if (slots == nullptr || owned == nullptr) return;
  // Both lists get their room first, so that a list that cannot grow stops the load before
  // anything is released, and a new image always finds its place in the owned list.
  if (!slots->GrowTo(size_t(slot) + 1, 0)) return;
  if (!owned->Reserve(owned->size() + 1)) return;

  const uint16_t previous = (*slots)[size_t(slot)];
  // The previous image's size is needed after the release, which may delete that image.
  const bool wasCurrent = slot == self->CurrentSlot;
  const ImageSize previousSize = wasCurrent ? SizeOfImage(rd, previous) : ImageSize{0, 0};
  const bool previousOwned = owned->Contains(previous);
  ReleaseOwnedImage(OwnerOf(rd), previous);

  const uint16_t id = makeImage();
  if (id == 0) {
    // A slot must not go on naming an image the object has just deleted: the bank may give that
    // id to another image. An id from the edit data is not the object's and stays.
    if (previousOwned) (*slots)[size_t(slot)] = 0;
    return;
  }
  if (wasCurrent && slot == self->CurrentSlot && RectWidth(self->Destination) == previousSize.width &&
      RectHeight(self->Destination) == previousSize.height) {
    FitRectToImage(rd, id);
  }
  (*slots)[size_t(slot)] = id;
  RememberOwnedImage(owned, id);  // room was reserved above
}

// The surface of image `n` of a Surface object, or null when there is none to use.
TavrelSurface* SurfaceObjectImage(RunDataHeader* rd, int32_t fixedValue, int32_t n) {
  RunDataHeader* object = FindSurfaceObject(rd, fixedValue);
  if (object == nullptr || n < 0) return nullptr;
  const int32_t count = SurfaceImageCountOf(object)(object);
  if (n >= count) return nullptr;
  TavrelSurface* surface = SurfaceImageOf(object)(object, n);
  if (surface == nullptr || IsSurfaceValid(surface) != 1) return nullptr;
  return surface;
}

// Copies the rectangle under `object` from the frame window's surface into the top-left corner of
// `local`, which gets the window surface's size; false when the window has no surface or `local`
// gets no usable pixels.
bool CaptureFrame(RunDataHeader* rd, const RunDataHeader* object, uint32_t colour, TavrelSurface* local) {
  if (rd->runHeader == nullptr) return false;
  auto* window = static_cast<TavrelSurface*>(GetWindowSurface(rd->runHeader->frameWindow, 0));
  if (window == nullptr) return false;
  void* prototype = nullptr;
  GetSurfacePrototype(&prototype, GetSurfaceDepth(window), 1, 0);
  CreateSurfacePixels(local, GetSurfaceWidth(window), GetSurfaceHeight(window), prototype);
  if (IsSurfaceValid(local) != 1) return false;
  BlitSurfaceRect(window, local, 0, 0, object->x, object->y, object->width, object->height, kCaptureBlitMode, 0,
                  0, 0);
  SetSurfaceTransparentColour(local, colour);
  return true;
}

}  // namespace

void VX_CDECL LoadFromFile(RunDataHeader* rd, uint32_t, uint32_t) {
  const char* path = FetchTextOrNull(rd);
  const int32_t slot = FetchInt(rd);
  const int32_t hotSpotX = FetchInt(rd);
  const int32_t hotSpotY = FetchInt(rd);
  if (path == nullptr) return;  // the host gave no text: there is nothing to load
  LoadIntoSlot(rd, slot, [&]() -> uint16_t {
    ScopedSurface surface;
    LoadFileIntoSurface(rd, surface.get(), path, 0);  // a failed decode leaves an empty surface
    return MakeBankImage(rd, surface.get(), hotSpotX, hotSpotY);
  });
}

// The surface stays the Surface object's: the bank image gets a copy.
void VX_CDECL LoadFromSurfaceObject(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t fixedValue = FetchInt(rd);
  const int32_t image = FetchInt(rd);
  const int32_t slot = FetchInt(rd);
  const int32_t hotSpotX = FetchInt(rd);
  const int32_t hotSpotY = FetchInt(rd);
  LoadIntoSlot(rd, slot, [&]() -> uint16_t {
    TavrelSurface* surface = SurfaceObjectImage(rd, fixedValue, image);
    return surface != nullptr ? MakeBankImage(rd, surface, hotSpotX, hotSpotY) : 0;
  });
}

// The new image has the window surface's size, with the captured rectangle in its top-left corner.
// The capture is taken before the slot changes, so a window without a surface or a surface without
// pixels leaves the object exactly as it was.
void VX_CDECL LoadFrameCapture(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t slot = FetchInt(rd);
  const RunDataHeader* object = FetchObject(rd);
  const uint32_t colour = uint32_t(FetchInt(rd));
  if (object == nullptr || slot < 0) return;
  ScopedSurface capture;
  if (!CaptureFrame(rd, object, colour, capture.get())) return;
  LoadIntoSlot(rd, slot, [&]() -> uint16_t { return MakeBankImage(rd, capture.get(), 0, 0); });
}

}  // namespace vx::image_overlay
