// The image overlay: 2D images from the host's image bank that the engine draws over the scene
// from this object's run data. The object keeps a list of image slots, a current slot and a
// destination rectangle; it fills slots from the edit data and from three loads (an image file, a
// Surface object's image, a capture of the frame window) and owns the bank images its loads made.
#include <cstddef>
#include <cstring>
#include <new>

#include "engine/identifiers.h"
#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/edit_data.h"
#include "framework/heap.h"
#include "framework/plugin.h"
#include "framework/services.h"
#include "image_bank/image_bank.h"
#include "image_bank/surface_object.h"
#include "image_bank/tavrel.h"
#include "plugins/image_overlay/image_overlay_records.h"

namespace vx {
namespace {

constexpr int32_t kNoSlot = -1;
constexpr int32_t kCaptureBlitMode = 1;

ImageOverlayRunData* Data(RunDataHeader* rd) { return reinterpret_cast<ImageOverlayRunData*>(rd); }

// Edges move in the 32-bit arithmetic of the host's records: sums and differences wrap.
int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

int32_t RectWidth(const DestinationRect& r) { return Sub(r.right, r.x); }
int32_t RectHeight(const DestinationRect& r) { return Sub(r.bottom, r.y); }

// ---- the edit data ----

// The stored ids belong to the record only as far as its size field reaches.
size_t StoredIdCount(const ImageOverlayEditData& fixed) {
  if (fixed.ImageCount <= 0) return 0;
  constexpr size_t kIdsOffset = offsetof(ImageOverlayEditData, ImageIds);
  const size_t held = fixed.Header.size >= kIdsOffset ? (fixed.Header.size - kIdsOffset) / sizeof(uint16_t) : 0;
  return size_t(fixed.ImageCount) < held ? size_t(fixed.ImageCount) : held;
}

// The ids run on past the fixed part, so they are reached by address, not through the 2-element field.
uint16_t* StoredIds(ImageOverlayEditData* edit) {
  return FieldAt<uint16_t>(edit, offsetof(ImageOverlayEditData, ImageIds));
}

// ---- slots and images ----

size_t SlotCount(const ImageOverlayRunData* self) {
  return self->ImageSlots != nullptr ? self->ImageSlots->size() : 0;
}

bool SlotInList(const ImageOverlayRunData* self, int32_t slot) {
  return slot >= 0 && size_t(slot) < SlotCount(self);
}

struct ImageSize {
  int32_t width;
  int32_t height;
};

// The size the bank reports for an image, with the record zero-filled first: an id the bank does
// not know reads as whatever it leaves there.
ImageSize SizeOfImage(RunDataHeader* rd, uint16_t id) {
  TavrelImageInfo info;
  std::memset(&info, 0, sizeof info);
  const HostServices* services = HostServicesOf(rd);
  if (services != nullptr) GetImageInfo(services->imageBank, id, &info);
  return {info.width, info.height};
}

// The rectangle keeps its top-left corner and takes the image's size.
void FitRectToImage(RunDataHeader* rd, uint16_t id) {
  const ImageSize size = SizeOfImage(rd, id);
  DestinationRect& r = Data(rd)->Destination;
  r.right = Add(r.x, size.width);
  r.bottom = Add(r.y, size.height);
}

ImageOwner OwnerOf(RunDataHeader* rd) {
  ImageOverlayRunData* self = Data(rd);
  return ImageOwner{rd, self->OwnedImages, self->AttachedEngine};
}

EngineMessageBlock ImageRequest(const RunDataHeader* engine, RunDataHeader* rd) {
  EngineMessageBlock request = NewRequest(engine);
  request.subject = Word(rd);
  return request;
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

// ---- conditions ----

int32_t IsAddedToEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = FindEngineByFixedValue(FetchInt(rd), rd);
  return engine != nullptr && engine == Data(rd)->AttachedEngine ? 1 : 0;
}

int32_t CurrentDisplayedImage(RunDataHeader* rd, uint32_t, uint32_t) { return Data(rd)->CurrentSlot; }

// ---- actions ----

void AddToEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  PostEngineMessage(engine, MSG_ATTACH_IMAGE, ImageRequest(engine, rd));
  Data(rd)->AttachedEngine = engine;
}

// The engine stays remembered: the condition still names it, deletions are still reported to it
// and destruction detaches again.
void RemoveFromEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  PostEngineMessage(engine, MSG_DETACH_IMAGE, ImageRequest(engine, rd));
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

void SetObjectWidth(RunDataHeader* rd, uint32_t, uint32_t) { rd->width = FetchInt(rd); }
void SetObjectHeight(RunDataHeader* rd, uint32_t, uint32_t) { rd->height = FetchInt(rd); }

void SetDestinationX(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t value = FetchInt(rd);
  DestinationRect& r = Data(rd)->Destination;
  r.right = Add(Sub(r.right, r.x), value);
  r.x = value;
}

void SetDestinationY(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t value = FetchInt(rd);
  DestinationRect& r = Data(rd)->Destination;
  r.bottom = Add(Sub(r.bottom, r.y), value);
  r.y = value;
}

void SetDestinationWidth(RunDataHeader* rd, uint32_t, uint32_t) {
  DestinationRect& r = Data(rd)->Destination;
  r.right = Add(r.x, FetchInt(rd));
}

void SetDestinationHeight(RunDataHeader* rd, uint32_t, uint32_t) {
  DestinationRect& r = Data(rd)->Destination;
  r.bottom = Add(r.y, FetchInt(rd));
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

// ---- expressions ----

int32_t DisplayedImage(RunDataHeader* rd, ExprParams&) { return Data(rd)->CurrentSlot; }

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

int32_t ObjectWidthOf(RunDataHeader* rd, ExprParams&) { return rd->width; }
int32_t ObjectHeightOf(RunDataHeader* rd, ExprParams&) { return rd->height; }
int32_t DestinationXOf(RunDataHeader* rd, ExprParams&) { return Data(rd)->Destination.x; }
int32_t DestinationYOf(RunDataHeader* rd, ExprParams&) { return Data(rd)->Destination.y; }
int32_t DestinationWidthOf(RunDataHeader* rd, ExprParams&) { return RectWidth(Data(rd)->Destination); }
int32_t DestinationHeightOf(RunDataHeader* rd, ExprParams&) { return RectHeight(Data(rd)->Destination); }

}  // namespace
}  // namespace vx

using namespace vx;

// Host numbering: the conditions, then the actions, then the expressions, each in this order.
VX_CONDITION(kConditionFlags, "%o : Added to Vorlanx Engine (%0)", IsAddedToEngine,
             PARAM_NUMBER, "Enter Vorlanx Engine Fixed Value");
VX_CONDITION(kConditionFlags, "%o : Current displayed image %0", CurrentDisplayedImage,
             PARAM_COMPARISON, "Compare Current Displayed Image to a value");

VX_ACTION("Add to Vorlanx Engine (%0)", AddToEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
VX_ACTION("Remove from Vorlanx Engine (%0)", RemoveFromEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
VX_FORWARDING_ACTION("Set Current Image to %0", SetCurrentSlot,
                     PARAM_NUMBER, "Enter Index of Image to display (-1 for none)");
VX_FORWARDING_ACTION("Load image from %0 into index %1", LoadFromFile,
                     PARAM_FILE_TEXT, "Enter filename",
                     PARAM_NUMBER, "Enter Index of Image to replace",
                     PARAM_NUMBER, "X Coordinate of hot spot (100000 for centre, 110000 for right)",
                     PARAM_NUMBER, "Y Coordinate of hot spot (100000 for centre, 110000 for bottom)");
VX_DO_NOTHING_ACTION("(Deprecated) Load image from Overlay object %0 into index %1",
                     PARAM_NUMBER, "Enter Fixed Value of Overlay",
                     PARAM_NUMBER, "Enter Index of Image to replace",
                     PARAM_NUMBER, "X Coordinate of hot spot (100000 for centre, 110000 for right)",
                     PARAM_NUMBER, "Y Coordinate of hot spot (100000 for centre, 110000 for bottom)");
VX_ACTION("Set Object Width to %0", SetObjectWidth, PARAM_NUMBER, "Enter Object Width");
VX_ACTION("Set Object Height to %0", SetObjectHeight, PARAM_NUMBER, "Enter Object Height");
VX_ACTION("Set Destination X Coordinate to %0", SetDestinationX, PARAM_NUMBER, "Enter Destination X Coordinate");
VX_ACTION("Set Destination Y Coordinate to %0", SetDestinationY, PARAM_NUMBER, "Enter Destination Y Coordinate");
VX_ACTION("Set Destination Width to %0", SetDestinationWidth, PARAM_NUMBER, "Enter Destination Width");
VX_ACTION("Set Destination Height to %0", SetDestinationHeight, PARAM_NUMBER, "Enter Destination Height");
VX_FORWARDING_ACTION("Load image from Surface object %0 (image: %1) into index %2", LoadFromSurfaceObject,
                     PARAM_NUMBER, "Enter Fixed Value of Surface object",
                     PARAM_NUMBER, "Enter Surface object's Image",
                     PARAM_NUMBER, "Enter Index of Image to replace",
                     PARAM_NUMBER, "X Coordinate of hot spot (100000 for centre, 110000 for right)",
                     PARAM_NUMBER, "Y Coordinate of hot spot (100000 for centre, 110000 for bottom)");
VX_FORWARDING_ACTION("Load frame under Vorlanx to image %0", LoadFrameCapture,
                     PARAM_NUMBER, "Enter Index of Image to replace",
                     PARAM_OBJECT, "Select Vorlanx Engine object",
                     PARAM_COLOUR, "Set Transparant Colour");

VX_EXPRESSION(EXPR_INT, "DisplayedImage(", DisplayedImage);
VX_EXPRESSION(EXPR_INT, "ImageWidth(", ImageWidth, EXPR_PARAM_NUMBER, "Enter Index of Image");
VX_EXPRESSION(EXPR_INT, "ImageHeight(", ImageHeight, EXPR_PARAM_NUMBER, "Enter Index of Image");
VX_EXPRESSION(EXPR_INT, "ObjWidth(", ObjectWidthOf);
VX_EXPRESSION(EXPR_INT, "ObjHeight(", ObjectHeightOf);
VX_EXPRESSION(EXPR_INT, "DestinationX(", DestinationXOf);
VX_EXPRESSION(EXPR_INT, "DestinationY(", DestinationYOf);
VX_EXPRESSION(EXPR_INT, "DestinationWidth(", DestinationWidthOf);
VX_EXPRESSION(EXPR_INT, "DestinationHeight(", DestinationHeightOf);

namespace vx::plugin {

const PluginConstants kConstants = {
    kPluginIdIM,                                 // identifier
    sizeof(ImageOverlayEditData),                // editDataSize
    0xB11,                                       // objectFlags
    0x88,                                        // extraFlags
    1,                                           // editDataVersion
    sizeof(ImageOverlayRunData),                 // runDataSize
    offsetof(ImageOverlayRunData, ParamReader),  // headerSize
    1,                                           // HandleRunObject result
};

void Create(RunDataHeader* rd, const void* editData, const CreationRecord*) {
  ImageOverlayRunData* self = Data(rd);
  // Without memory for a list the object still runs: it shows nothing and its loads do nothing.
  self->ImageSlots = HeapNew<ImageSlotList>();
  self->OwnedImages = HeapNew<OwnedImageList>();
  self->CurrentSlot = kNoSlot;
  if (editData == nullptr) return;
  auto* edit = static_cast<ImageOverlayEditData*>(const_cast<void*>(editData));
  const auto fixed = ReadStoredEditData<ImageOverlayEditData>(editData);
  rd->width = fixed.ObjectWidth;
  rd->height = fixed.ObjectHeight;
  if (self->ImageSlots != nullptr) {
    const size_t count = StoredIdCount(fixed);
    const uint16_t* ids = StoredIds(edit);
    if (self->ImageSlots->Reserve(count)) {
      for (size_t i = 0; i < count; ++i) self->ImageSlots->Append(ids[i]);
    }
  }
  self->CurrentSlot = fixed.InitialImage;
  if (SlotInList(self, self->CurrentSlot)) FitRectToImage(rd, (*self->ImageSlots)[size_t(self->CurrentSlot)]);
  self->AutoAddPending = fixed.AutoAddToEngine;
}

// Once, at the first frame: every engine of the frame gets the attach message, and the last one
// found stays attached.
void Handle(RunDataHeader* rd) {
  ImageOverlayRunData* self = Data(rd);
  if (self->AutoAddPending == 0) return;
  self->AutoAddPending = 0;
  ForEachAutoAttachEngine(rd, [&](RunDataHeader* object) {
    PostEngineMessage(object, MSG_ATTACH_IMAGE, ImageRequest(object, rd));
    self->AttachedEngine = object;
    return true;
  });
}

// Only an engine still in the frame is detached, and only it hears of the deleted images.
void Destroy(RunDataHeader* rd) {
  ImageOverlayRunData* self = Data(rd);
  RunDataHeader* engine = self->AttachedEngine;
  const bool detached =
      engine != nullptr && SendToRememberedEngine(engine, rd, MSG_DETACH_IMAGE, ImageRequest(engine, rd));
  ReleaseAllOwnedImages(ImageOwner{rd, self->OwnedImages, detached ? engine : nullptr});
  HeapDelete(self->OwnedImages);
  self->OwnedImages = nullptr;
  HeapDelete(self->ImageSlots);
  self->ImageSlots = nullptr;
}

}  // namespace vx::plugin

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

// The engine draws the object from its run data; the host's display call has nothing to do.
VX_EXPORT int32_t VX_STDCALL DisplayRunObject(RunDataHeader*) noexcept { return 1; }

}  // extern "C"
