#include "image_bank/image_bank.h"

#include <cstring>
#include <new>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "image_bank/surface_object.h"

namespace vx {

namespace {

constexpr uint32_t kDecodeFlags = 0x10;
constexpr uint32_t kModeMask = 0x000F;
constexpr uint32_t kAlphaMode = 0x1000;
constexpr int32_t kHotSpotLimit = 110000;
constexpr int32_t kNoFile = -1;

// Tells the engine that a bank image is gone: the id at +50, no reply block.
void SendImageDeleted(const RunDataHeader* engine, uint16_t id) {
  EngineMessageBlock request = NewRequest(engine);
  request.id = id;
  PostEngineMessage(engine, MSG_IMAGE_DELETED, request);
}

uint32_t BankOf(const RunDataHeader* rd) {
  const HostServices* services = HostServicesOf(rd);
  return services != nullptr ? services->imageBank : 0;
}

}  // namespace

HostServices* HostServicesOf(const RunDataHeader* rd) {
  if (rd == nullptr || rd->runHeader == nullptr) return nullptr;
  return static_cast<HostServices*>(rd->runHeader->HostServices);
}

int32_t LoadFileIntoSurface(RunDataHeader* rd, TavrelSurface* surface, const char* path, uint32_t flags) {
  if (path == nullptr || path[0] == '\0' || surface == nullptr) return 0;
  // The open routine gets a buffer of its own size; a path that does not fit it is refused
  // rather than cut, which would open another file.
  const size_t length = strnlen(path, kPathBufferSize);
  if (length >= kPathBufferSize) return 0;
  HostServices* services = HostServicesOf(rd);
  if (services == nullptr || services->openFile == nullptr) return 0;
  char buffer[kPathBufferSize];
  std::memcpy(buffer, path, length + 1);

  uint32_t size = 0;
  const int32_t handle = services->openFile(buffer, &size, 0);
  if (handle == kNoFile) return 0;
  const uint32_t offset = GetFileOffset(handle);

  TavrelFileReader reader{};
  ConstructFileReader(&reader);
  int32_t decoded = 0;
  if (OpenFileReader(&reader, handle, offset, size) == 0) {
    decoded = DecodeImageFile(services->filterManager, &reader, surface, 0, flags | kDecodeFlags) != 0 ? 1 : 0;
  }
  DestroyFileReader(&reader);
  if (services->closeFile != nullptr) services->closeFile(handle);
  return decoded;
}

uint32_t EncodeHotSpot(int32_t value) {
  return uint32_t(value < kHotSpotLimit ? value : kHotSpotLimit) & 0xFFFFu;
}

uint16_t MakeBankImage(RunDataHeader* rd, TavrelSurface* surface, int32_t hotSpotX, int32_t hotSpotY) {
  const HostServices* services = HostServicesOf(rd);
  if (services == nullptr || surface == nullptr) return 0;
  uint32_t mode = services->imageMode & kModeMask;
  if (SurfaceHasAlpha(surface) != 0) mode |= kAlphaMode;
  const uint32_t bank = services->imageBank;
  const uint16_t id = uint16_t(AddImage(bank, GetSurfaceWidth(surface), GetSurfaceHeight(surface),
                                        EncodeHotSpot(hotSpotX), EncodeHotSpot(hotSpotY), 0, 0,
                                        GetSurfaceTransparentColour(surface), mode, 0, 0));
  if (id == 0) return 0;
  // The new image gets the surface's pixels when the bank lets us at them; without the lock the
  // image stays as the bank made it and is still the object's.
  ScopedSurface image;
  if (LockImageSurface(bank, id, image.get(), 0) != 0) {
    BlitSurface(surface, image.get());
    UnlockImageSurface(image.get());
  }
  return id;
}

bool RememberOwnedImage(OwnedImageList* owned, uint16_t id) {
  if (owned == nullptr || id == 0) return false;
  return owned->Append(id);
}

void ReleaseOwnedImage(const ImageOwner& owner, uint16_t id) {
  if (owner.owned == nullptr || id == 0) return;
  OwnedImageList& ids = *owner.owned;
  const uint32_t bank = BankOf(owner.runData);
  // The length is read afresh at every step: the engine answers inside the send.
  for (size_t i = 0; i < ids.size();) {
    if (ids[i] != id) {
      ++i;
      continue;
    }
    DeleteImage(bank, id);
    ids.EraseAt(i);
    if (owner.engine != nullptr && EngineReachable(owner.engine, owner.runData)) {
      SendImageDeleted(owner.engine, id);
    }
  }
}

void ReleaseAllOwnedImages(const ImageOwner& owner) {
  if (owner.owned == nullptr || owner.owned->size() == 0) return;  // nothing to delete, nobody to tell
  const bool tell = owner.engine != nullptr && EngineReachable(owner.engine, owner.runData);
  const uint32_t bank = BankOf(owner.runData);
  // Taken out first, so that an engine answering inside a send sees the list already empty.
  OwnedImageList ids;
  ids.Swap(*owner.owned);
  for (size_t i = 0; i < ids.size(); ++i) {
    DeleteImage(bank, ids[i]);
    if (tell) SendImageDeleted(owner.engine, ids[i]);
  }
}

}  // namespace vx
