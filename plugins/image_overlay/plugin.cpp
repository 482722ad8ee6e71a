// The image overlay: 2D images from the host's image bank that the engine draws over the scene
// from this object's run data. The object keeps a list of image slots, a current slot and a
// destination rectangle; it fills slots from the edit data and from three loads (an image file, a
// Surface object's image, a capture of the frame window) and owns the bank images its loads made.
#include <cstddef>
#include <new>

#include "engine/attach.h"
#include "engine/identifiers.h"
#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/heap.h"
#include "framework/object_size.h"
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "framework/stored_edit_data.h"
#include "image_bank/image_bank.h"
#include "plugins/image_overlay/destination.h"
#include "plugins/image_overlay/image_loads.h"
#include "plugins/image_overlay/image_overlay_records.h"
#include "plugins/image_overlay/image_slots.h"
#include "plugins/image_overlay/stored_image_ids.h"

namespace vx::image_overlay {
namespace {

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
  AttachRunData(rd, engine, MSG_ATTACH_IMAGE, Data(rd)->AttachedEngine);
}

// The engine stays remembered: the condition still names it, deletions are still reported to it
// and destruction detaches again.
void RemoveFromEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  PostEngineMessage(engine, MSG_DETACH_IMAGE, RunDataRequest(engine, rd));
}

// ---- expressions ----

int32_t DisplayedImage(RunDataHeader* rd, ExprParams&) { return Data(rd)->CurrentSlot; }

}  // namespace
}  // namespace vx::image_overlay

using namespace vx;
using namespace vx::image_overlay;

// Host numbering: the conditions, then the actions, then the expressions, each in this order.
VX_CONDITION(kConditionFlags, "%o : Added to Vorlanx Engine (%0)", IsAddedToEngine,
             PARAM_NUMBER, "Enter Vorlanx Engine Fixed Value");
VX_CONDITION(kConditionFlags, "%o : Current displayed image %0", CurrentDisplayedImage,
             PARAM_COMPARISON, "Compare Current Displayed Image to a value");

VX_ACTION("Add to Vorlanx Engine (%0)", AddToEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
VX_ACTION("Remove from Vorlanx Engine (%0)", RemoveFromEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
VX_ACTION("Set Current Image to %0", SetCurrentSlot,
          PARAM_NUMBER, "Enter Index of Image to display (-1 for none)");
VX_ACTION("Load image from %0 into index %1", LoadFromFile,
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
VX_ACTION("Load image from Surface object %0 (image: %1) into index %2", LoadFromSurfaceObject,
          PARAM_NUMBER, "Enter Fixed Value of Surface object",
          PARAM_NUMBER, "Enter Surface object's Image",
          PARAM_NUMBER, "Enter Index of Image to replace",
          PARAM_NUMBER, "X Coordinate of hot spot (100000 for centre, 110000 for right)",
          PARAM_NUMBER, "Y Coordinate of hot spot (100000 for centre, 110000 for bottom)");
VX_ACTION("Load frame under Vorlanx to image %0", LoadFrameCapture,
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
  AttachToFrameEnginesOnce(rd, self->AutoAddPending, [&](RunDataHeader* engine) {
    AttachRunData(rd, engine, MSG_ATTACH_IMAGE, self->AttachedEngine);
    return true;
  });
}

// Only an engine still in the frame is detached, and only it hears of the deleted images.
void Destroy(RunDataHeader* rd) {
  ImageOverlayRunData* self = Data(rd);
  RunDataHeader* engine = self->AttachedEngine;
  const bool detached =
      engine != nullptr && SendToRememberedEngine(engine, rd, MSG_DETACH_IMAGE, RunDataRequest(engine, rd));
  ReleaseAllOwnedImages(ImageOwner{rd, self->OwnedImages, detached ? engine : nullptr});
  HeapDelete(self->OwnedImages);
  self->OwnedImages = nullptr;
  HeapDelete(self->ImageSlots);
  self->ImageSlots = nullptr;
}

}  // namespace vx::plugin

// The engine draws the object from its run data; the host's display call has nothing to do.
extern "C" VX_EXPORT int32_t VX_STDCALL DisplayRunObject(RunDataHeader*) noexcept { return 1; }
