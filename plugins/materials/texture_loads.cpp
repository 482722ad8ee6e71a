// Texture loads into material slots: a new bank image from an image file, from one image of a
// Surface object, or from the current image of every Active object of a name; and the size of a
// slot's image. The object owns every bank image a load makes (image_bank/), deletes a slot's own
// image when the slot is loaded again, and tells the engine named by the latest load.
#include "plugins/materials/texture_loads.h"

#include <cstring>

#include "engine/lookup.h"
#include "image_bank/image_bank.h"
#include "image_bank/surface_object.h"
#include "plugins/materials/material_access.h"
#include "plugins/materials/materials_records.h"

namespace vx::materials {
namespace {

constexpr size_t kObjectInfoNameOffset = 90;

bool Owns(const OwnedImageList* owned, uint16_t id) {
  return owned != nullptr && id != 0 && owned->Contains(id);
}

// What every load does first, once its parameters are fetched: name the engine to tell (even when
// the load goes no further), check the material and the slot, and delete the slot's own image.
// False when the load stops here.
template <int Slot>
bool StartLoad(RunDataHeader* rd, int32_t index, int32_t engineFixedValue) {
  MaterialsRunData* d = Data(rd);
  d->TextureEngine = FindEngineByFixedValue(engineFixedValue, rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr || record->RenderTarget[Slot] != 0) return false;
  const uint16_t previous = record->ImageId[Slot];
  if (Owns(d->OwnedImages, previous)) {
    // The slot lets go of the id before the engine hears of the deletion: the bank may hand the
    // same id to another image, and a load that gets no new one must not leave the slot naming it.
    // An id the object did not make (one from the edit data) stays.
    record->ImageId[Slot] = 0;
    ReleaseOwnedImage(ImagesOf(rd), previous);
  }
  return true;
}

// Makes the bank image of `surface` and puts it into the slot. The material is looked up again: the
// engine may have run the game's events (and changed the list) while it was told of a deletion.
template <int Slot>
void FinishLoad(RunDataHeader* rd, int32_t index, TavrelSurface* surface) {
  const uint16_t id = MakeBankImage(rd, surface, 0, 0);
  if (id == 0) return;
  RememberOwnedImage(Data(rd)->OwnedImages, id);
  if (MaterialRecord* record = MaterialAt(rd, index)) record->ImageId[Slot] = id;
}

bool HasName(const RunDataHeader* object, const char* name) {
  if (object->objectInfo == nullptr) return false;
  const char* own = static_cast<const char*>(object->objectInfo) + kObjectInfoNameOffset;
  return std::strcmp(own, name) == 0;
}

// Copies the Active object's current image into `surface`; false when the image cannot be locked,
// so that nothing is made from a surface the lock did not fill.
bool CopyActiveImageToSurface(RunDataHeader* rd, const RunDataHeader* object, TavrelSurface* surface) {
  ScopedSurface locked;
  if (LockImageSurface(rd->runHeader->imageBank, uint32_t(object->currentImage), locked.get(), 0) == 0) return false;
  CloneSurface(surface, locked.get());
  UnlockImageSurface(locked.get());
  return true;
}

template <int Slot, bool Height>
int32_t TextureSize(RunDataHeader* rd, ExprParams& params) {
  const int32_t index = params.Int();
  const MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr || record->ImageId[Slot] == 0) return 0;
  const HostServices* services = HostServicesOf(rd);
  if (services == nullptr) return 0;
  TavrelImageInfo info;
  std::memset(&info, 0, sizeof info);
  GetImageInfo(services->imageBank, record->ImageId[Slot], &info);
  return Height ? info.height : info.width;
}

}  // namespace

template <int Slot>
void VX_CDECL LoadTextureFromFile(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const char* path = FetchText(rd);
  const int32_t engine = FetchInt(rd);
  if (!StartLoad<Slot>(rd, index, engine)) return;
  // Whatever the decode leaves in the surface goes to the bank: a file that cannot be read gives
  // an empty surface, which the bank may refuse.
  ScopedSurface surface;
  LoadFileIntoSurface(rd, surface.get(), path, 0);
  FinishLoad<Slot>(rd, index, surface.get());
}

template <int Slot>
void VX_CDECL LoadTextureFromSurfaceObject(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const int32_t objectFixedValue = FetchInt(rd);
  const int32_t n = FetchInt(rd);
  const int32_t engine = FetchInt(rd);
  if (!StartLoad<Slot>(rd, index, engine)) return;
  RunDataHeader* object = FindSurfaceObject(rd, objectFixedValue);
  if (object == nullptr || n < 0) return;
  const SurfaceImageCountFn count = SurfaceImageCountOf(object);
  const SurfaceImageFn image = SurfaceImageOf(object);
  if (n >= count(object)) return;
  // The image is asked for anew at each use, as the object may hand out a fresh surface each time.
  if (image(object, n) == nullptr) return;
  const TavrelSurface* checked = image(object, n);
  if (checked == nullptr || IsSurfaceValid(checked) != 1) return;
  FinishLoad<Slot>(rd, index, image(object, n));  // the object's own surface, read in place
}

template <int Slot>
void VX_CDECL LoadTextureFromActiveObject(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const char* name = FetchText(rd);
  if (Slot != 0) FetchInt(rd);  // the table's extra "Surface object's Image": fetched, not used
  const int32_t engine = FetchInt(rd);
  if (!StartLoad<Slot>(rd, index, engine)) return;
  // Every Active object of that name adds an image; the slot ends with the last one the bank
  // accepted, and the earlier ones stay owned until the object is destroyed.
  ForEachLiveObject(rd, [&](RunDataHeader* object) {
    if (object->kind != kActiveObjectKind || !HasName(object, name)) return true;
    ScopedSurface copy;
    if (!CopyActiveImageToSurface(rd, object, copy.get())) return true;
    FinishLoad<Slot>(rd, index, copy.get());
    return true;
  });
}

template <int Slot>
int32_t TextureWidth(RunDataHeader* rd, ExprParams& params) {
  return TextureSize<Slot, false>(rd, params);
}

template <int Slot>
int32_t TextureHeight(RunDataHeader* rd, ExprParams& params) {
  return TextureSize<Slot, true>(rd, params);
}

#define VX_TEXTURE_SLOT(s)                                                               \
  template void VX_CDECL LoadTextureFromFile<s>(RunDataHeader*, uint32_t, uint32_t);          \
  template void VX_CDECL LoadTextureFromSurfaceObject<s>(RunDataHeader*, uint32_t, uint32_t); \
  template void VX_CDECL LoadTextureFromActiveObject<s>(RunDataHeader*, uint32_t, uint32_t);  \
  template int32_t TextureWidth<s>(RunDataHeader*, ExprParams&);                              \
  template int32_t TextureHeight<s>(RunDataHeader*, ExprParams&);
VX_TEXTURE_SLOT(0)
VX_TEXTURE_SLOT(1)
VX_TEXTURE_SLOT(2)
VX_TEXTURE_SLOT(3)
#undef VX_TEXTURE_SLOT

}  // namespace vx::materials
