// The text overlay: 2D text that the engine draws over the scene from this object's run data,
// with a GDI font, a colour and a transparency.
#include <cstdlib>
#include <cstring>

#include "engine/attach.h"
#include "engine/identifiers.h"
#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/object_size.h"
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "framework/stored_edit_data.h"
#include "platform/gdi32.h"
#include "plugins/text_overlay/font_and_colour.h"
#include "plugins/text_overlay/text.h"
#include "plugins/text_overlay/text_overlay_records.h"
#include "plugins/text_overlay/transparency.h"

namespace vx::text_overlay {
namespace {

// ---- condition ----

int32_t IsAddedToEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = FindEngineByFixedValue(FetchInt(rd), rd);
  return engine != nullptr && engine == Data(rd)->AttachedEngine ? 1 : 0;
}

// ---- actions ----

void AddToEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  AttachRunData(rd, engine, MSG_ATTACH_TEXT, Data(rd)->AttachedEngine);
}

// The engine stays remembered: the condition still names it and destruction detaches again.
void RemoveFromEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  PostEngineMessage(engine, MSG_DETACH_TEXT, RunDataRequest(engine, rd));
}

}  // namespace
}  // namespace vx::text_overlay

using namespace vx;
using namespace vx::text_overlay;

// Host numbering: the condition, then the actions, then the expressions, each in this order.
VX_CONDITION(kConditionFlags, "%o : Added to Vorlanx Engine (%0)", IsAddedToEngine,
             PARAM_NUMBER, "Enter Vorlanx Engine Fixed Value");

VX_ACTION("Add to Vorlanx Engine (%0)", AddToEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
VX_ACTION("Remove from Vorlanx Engine (%0)", RemoveFromEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
VX_ACTION("Set Text to %0", SetText, PARAM_TEXT, "Set Text");
VX_ACTION("Set Transparency to %0", SetTransparency, PARAM_NUMBER, "Set Transparency (0 - 255)");
VX_ACTION("Set Object Width to %0", SetObjectWidth, PARAM_NUMBER, "Enter Object Width");
VX_ACTION("Set Object Height to %0", SetObjectHeight, PARAM_NUMBER, "Enter Object Height");

VX_EXPRESSION(EXPR_TEXT, "Text$(", TextOf);
VX_EXPRESSION(EXPR_INT, "Trans(", TransparencyOf);
VX_EXPRESSION(EXPR_INT, "ObjWidth(", ObjectWidthOf);
VX_EXPRESSION(EXPR_INT, "ObjHeight(", ObjectHeightOf);

namespace vx::plugin {

const PluginConstants kConstants = {
    kPluginId2T,                            // identifier
    sizeof(TextOverlayEditData),            // editDataSize
    0x10B11,                                // objectFlags
    0x88,                                   // extraFlags
    1,                                      // editDataVersion
    sizeof(TextOverlayRunData),             // runDataSize
    offsetof(TextOverlayRunData, ParamReader),  // headerSize
    1,                                      // HandleRunObject result
};

void Create(RunDataHeader* rd, const void* editData, const CreationRecord*) {
  if (editData == nullptr) return;
  const auto edit = ReadStoredEditData<TextOverlayEditData>(editData);
  TextOverlayRunData* self = Data(rd);
  rd->width = edit.ObjectWidth;
  rd->height = edit.ObjectHeight;
  self->TextColour = edit.TextColour;
  self->Font = MakeFont(edit.Font);
  self->Transparency = edit.Transparency;
  // The text belongs to the record only as far as its size field reaches; one that is not
  // terminated inside the record ends at the record's end.
  const size_t textOffset = offsetof(TextOverlayEditData, Text);
  const size_t available = edit.Header.size > textOffset ? edit.Header.size - textOffset : 0;
  const char* text = static_cast<const char*>(editData) + textOffset;
  self->Text = CopyText(text, strnlen(text, available));
  self->AutoAddPending = edit.AutoAddToEngine;
}

// Once, at the first frame: every engine of the frame gets the attach message, and the last one
// found stays attached.
void Handle(RunDataHeader* rd) {
  TextOverlayRunData* self = Data(rd);
  AttachToFrameEnginesOnce(rd, self->AutoAddPending, [&](RunDataHeader* engine) {
    AttachRunData(rd, engine, MSG_ATTACH_TEXT, self->AttachedEngine);
    return true;
  });
}

void Destroy(RunDataHeader* rd) {
  TextOverlayRunData* self = Data(rd);
  if (self->AttachedEngine != nullptr) {
    SendToRememberedEngine(self->AttachedEngine, rd, MSG_DETACH_TEXT, RunDataRequest(self->AttachedEngine, rd));
  }
  if (self->Font != nullptr) DeleteObject(self->Font);
  self->Font = nullptr;
  std::free(self->Text);
  self->Text = nullptr;
}

}  // namespace vx::plugin
