// The image overlay's records: the edit data the host stores for each placed object, and the run
// data that the engine reads in place while the object is attached to it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"
#include "image_bank/image_bank.h"
#include "image_bank/image_id_list.h"

namespace vx::image_overlay {

// 40 bytes as registered; the ids run on past the fixed part when there are more than two, and the
// header's size field holds the record's actual size.
struct ImageOverlayEditData {
  EditDataHeader Header;    // 0x00
  uint8_t AutoAddToEngine;  // 0x14
  uint8_t pad15;
  int16_t ObjectWidth;      // 0x16
  int16_t ObjectHeight;     // 0x18
  uint8_t pad1A[2];
  int32_t InitialImage;     // 0x1C: slot shown first, -1 for none
  int32_t ImageCount;       // 0x20
  uint16_t ImageIds[2];     // 0x24: ImageCount ids, may continue past the fixed part
};
static_assert(offsetof(ImageOverlayEditData, Header) == 0x00);
static_assert(offsetof(ImageOverlayEditData, AutoAddToEngine) == 0x14);
static_assert(offsetof(ImageOverlayEditData, ObjectWidth) == 0x16);
static_assert(offsetof(ImageOverlayEditData, ObjectHeight) == 0x18);
static_assert(offsetof(ImageOverlayEditData, InitialImage) == 0x1C);
static_assert(offsetof(ImageOverlayEditData, ImageCount) == 0x20);
static_assert(offsetof(ImageOverlayEditData, ImageIds) == 0x24);
static_assert(sizeof(ImageOverlayEditData) == 40);

// Where the engine draws the current image, held as edges; nothing keeps right >= x or bottom >= y.
struct DestinationRect {
  int32_t x;       // 0x0
  int32_t y;       // 0x4
  int32_t right;   // 0x8: x + width
  int32_t bottom;  // 0xC: y + height
};
static_assert(offsetof(DestinationRect, x) == 0x0);
static_assert(offsetof(DestinationRect, y) == 0x4);
static_assert(offsetof(DestinationRect, right) == 0x8);
static_assert(offsetof(DestinationRect, bottom) == 0xC);
static_assert(sizeof(DestinationRect) == 16);

// Slot n holds the bank id of entry n; id 0 means no image.
using ImageSlotList = ImageIdList;

// The current slot when no image is shown.
constexpr int32_t kNoSlot = -1;

struct ImageOverlayRunData {
  HostHeader672 Header;            // 0x000
  ExprParamReader* ParamReader;    // 0x2A0
  ImageSlotList* ImageSlots;       // 0x2A4
  OwnedImageList* OwnedImages;     // 0x2A8
  DestinationRect Destination;     // 0x2AC
  int32_t CurrentSlot;             // 0x2BC: -1 for none; not bounded by the list
  RunDataHeader* AttachedEngine;   // 0x2C0: the engine last attached to
  uint8_t AutoAddPending;          // 0x2C4
  uint8_t pad2C5[3];
};
static_assert(offsetof(ImageOverlayRunData, ParamReader) == 0x2A0);
static_assert(offsetof(ImageOverlayRunData, ImageSlots) == 0x2A4);
static_assert(offsetof(ImageOverlayRunData, OwnedImages) == 0x2A8);
static_assert(offsetof(ImageOverlayRunData, Destination) == 0x2AC);
static_assert(offsetof(ImageOverlayRunData, Destination) + offsetof(DestinationRect, y) == 0x2B0);
static_assert(offsetof(ImageOverlayRunData, Destination) + offsetof(DestinationRect, right) == 0x2B4);
static_assert(offsetof(ImageOverlayRunData, Destination) + offsetof(DestinationRect, bottom) == 0x2B8);
static_assert(offsetof(ImageOverlayRunData, CurrentSlot) == 0x2BC);
static_assert(offsetof(ImageOverlayRunData, AttachedEngine) == 0x2C0);
static_assert(offsetof(ImageOverlayRunData, AutoAddPending) == 0x2C4);
static_assert(sizeof(ImageOverlayRunData) == 712);

inline ImageOverlayRunData* Data(RunDataHeader* rd) { return reinterpret_cast<ImageOverlayRunData*>(rd); }

}  // namespace vx::image_overlay
