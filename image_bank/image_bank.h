// Putting images into the host's image bank: decoding a file into a surface, making a bank image
// from a surface, and the list of the images an object made, which it deletes when it replaces one
// and all of when it is destroyed, telling its engine each time.
//
// The materials and the image overlay plug-ins share these routines; they differ only in where
// their run data keeps the owned list and the engine to tell, which each passes in as an ImageOwner.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"
#include "image_bank/image_id_list.h"
#include "platform/tavrel.h"

namespace vx {

// The host record reached through RunHeader::HostServices; only the fields the plug-ins use.
struct HostServices {
  uint8_t pad00[4];
  uint32_t imageBank;          // 0x04: passed to every bank operation
  uint8_t pad08[0x1C - 0x08];
  uint16_t imageMode;          // 0x1C: its low 4 bits are the mode of every new bank image
  uint8_t pad1E[0x28 - 0x1E];
  uint32_t filterManager;      // 0x28: passed to DecodeImageFile
  uint8_t pad2C[0x140 - 0x2C];
  HostOpenFileFn openFile;     // 0x140
  HostCloseFileFn closeFile;   // 0x144
};
static_assert(offsetof(HostServices, imageBank) == 0x04);
static_assert(offsetof(HostServices, imageMode) == 0x1C);
static_assert(offsetof(HostServices, filterManager) == 0x28);
static_assert(offsetof(HostServices, openFile) == 0x140);
static_assert(offsetof(HostServices, closeFile) == 0x144);
static_assert(sizeof(HostServices) == 0x148);

// The host's services record of the object's frame, or null.
HostServices* HostServicesOf(const RunDataHeader* rd);

// The ids of the bank images an object made and has not deleted yet, in the order it made them.
// Held by the object through a pointer in its run data; the image overlay's engine may read it in
// place, so it is the plain control record of an id list.
using OwnedImageList = ImageIdList;

// Where an object keeps what the routines below work on.
struct ImageOwner {
  RunDataHeader* runData;
  OwnedImageList* owned;        // may be null: nothing owned
  const RunDataHeader* engine;  // the engine to tell about deletions; may be null or gone
};

// The longest path the host's open routine accepts, with its terminator.
constexpr size_t kPathBufferSize = 260;

// Decodes the image file at `path` into the constructed `surface`: 1 on success, else 0. A null or
// empty path, or one too long for the path buffer, opens nothing.
int32_t LoadFileIntoSurface(RunDataHeader* rd, TavrelSurface* surface, const char* path, uint32_t flags);

// Adds a bank image holding a copy of `surface`; its id, or 0 when the bank made none.
uint16_t MakeBankImage(RunDataHeader* rd, TavrelSurface* surface, int32_t hotSpotX, int32_t hotSpotY);
// How a hot-spot coordinate reaches the bank: its low 16 bits below 110000, else 110000's.
uint32_t EncodeHotSpot(int32_t value);

// Appends a non-zero id that MakeBankImage returned; false when the list could not grow.
bool RememberOwnedImage(OwnedImageList* owned, uint16_t id);
// Deletes every owned entry equal to `id` from the bank (telling the engine each time); an id the
// object does not own, 0 included, is left alone.
void ReleaseOwnedImage(const ImageOwner& owner, uint16_t id);
// Deletes every owned image in list order, telling the engine if it is still in the frame, and
// empties the list.
void ReleaseAllOwnedImages(const ImageOwner& owner);

}  // namespace vx
