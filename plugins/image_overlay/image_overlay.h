// The image overlay's routines that live outside its registration unit: the image ids of the stored
// edit data, the image slots and the three loads that fill them. The destination rectangle's
// routines are in destination.h. All of them work on `ImageOverlayRunData`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/services.h"
#include "plugins/image_overlay/image_overlay_records.h"

namespace vx::image_overlay {

constexpr int32_t kNoSlot = -1;

inline ImageOverlayRunData* Data(RunDataHeader* rd) { return reinterpret_cast<ImageOverlayRunData*>(rd); }

// ---- the edit data (stored_image_ids.cpp) ----

// The stored ids belong to the record only as far as its size field reaches.
size_t StoredIdCount(const ImageOverlayEditData& fixed);
// The ids run on past the fixed part, so they are reached by address, not through the 2-element field.
uint16_t* StoredIds(ImageOverlayEditData* edit);

// ---- slots and their images (image_slots.cpp) ----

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

// ---- the loads into a slot (image_loads.cpp) ----

void VX_CDECL LoadFromFile(RunDataHeader* rd, uint32_t, uint32_t);
void VX_CDECL LoadFromSurfaceObject(RunDataHeader* rd, uint32_t, uint32_t);
void VX_CDECL LoadFrameCapture(RunDataHeader* rd, uint32_t, uint32_t);

}  // namespace vx::image_overlay
