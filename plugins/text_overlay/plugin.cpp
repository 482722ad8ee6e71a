// The text overlay: 2D text that the engine draws over the scene from this object's run data,
// with a GDI font, a colour and a transparency.
#include <cstdlib>
#include <cstring>

#include "engine/identifiers.h"
#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/edit_data.h"
#include "framework/plugin.h"
#include "framework/services.h"
#include "platform/gdi32.h"
#include "plugins/text_overlay/records.h"

namespace vx {
namespace {

constexpr int32_t kTextCaps = 0x30000;

TextOverlayRunData* Data(RunDataHeader* rd) { return reinterpret_cast<TextOverlayRunData*>(rd); }

// A heap copy of exactly `length` characters plus the terminator; null when there is no memory.
char* CopyText(const char* text, size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Descriptions from stored edit data or from the host may carry a face name that fills all 32
// bytes; GDI reads it up to its terminator, so it gets a copy that ends inside the field.
HFONT MakeFont(const LOGFONTA& description) {
  LOGFONTA bounded = description;
  bounded.lfFaceName[kFaceNameSize - 1] = '\0';
  return CreateFontIndirectA(&bounded);
}

EngineMessageBlock TextRequest(RunDataHeader* engine, RunDataHeader* rd) {
  EngineMessageBlock request = NewRequest(engine);
  request.subject = Word(rd);
  return request;
}

// ---- condition ----

int32_t IsAddedToEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = FindEngineByFixedValue(FetchInt(rd), rd);
  return engine != nullptr && engine == Data(rd)->AttachedEngine ? 1 : 0;
}

// ---- actions ----

void AddToEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  PostEngineMessage(engine, MSG_ATTACH_TEXT, TextRequest(engine, rd));
  Data(rd)->AttachedEngine = engine;
}

// The engine stays remembered: the condition still names it and destruction detaches again.
void RemoveFromEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  if (engine == nullptr) return;
  PostEngineMessage(engine, MSG_DETACH_TEXT, TextRequest(engine, rd));
}

// The game may pass back the object's own text (the value of `Text$(`), so the new copy is made
// before the old text is freed.
void SetText(RunDataHeader* rd, uint32_t, uint32_t) {
  const char* text = FetchTextOrNull(rd);  // null means "no text", not ""
  char* copy = text != nullptr ? CopyText(text, std::strlen(text)) : nullptr;
  std::free(Data(rd)->Text);
  Data(rd)->Text = copy;
}

void SetTransparency(RunDataHeader* rd, uint32_t, uint32_t) {
  int32_t value = FetchInt(rd);
  if (value < 0) value = 0;
  if (value > 255) value = 255;
  Data(rd)->Transparency = uint8_t(value);
}

void SetObjectWidth(RunDataHeader* rd, uint32_t, uint32_t) { rd->width = FetchInt(rd); }
void SetObjectHeight(RunDataHeader* rd, uint32_t, uint32_t) { rd->height = FetchInt(rd); }

// ---- expressions ----

// The host receives the object's own buffer, valid until the text is replaced or the object goes.
int32_t TextOf(RunDataHeader* rd, ExprParams&) { return TextResult(rd, Data(rd)->Text); }
int32_t TransparencyOf(RunDataHeader* rd, ExprParams&) { return Data(rd)->Transparency; }
int32_t ObjectWidthOf(RunDataHeader* rd, ExprParams&) { return rd->width; }
int32_t ObjectHeightOf(RunDataHeader* rd, ExprParams&) { return rd->height; }

}  // namespace
}  // namespace vx

using namespace vx;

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
  if (self->AutoAddPending == 0) return;
  self->AutoAddPending = 0;
  ForEachAutoAttachEngine(rd, [&](RunDataHeader* object) {
    PostEngineMessage(object, MSG_ATTACH_TEXT, TextRequest(object, rd));
    self->AttachedEngine = object;
    return true;
  });
}

void Destroy(RunDataHeader* rd) {
  TextOverlayRunData* self = Data(rd);
  if (self->AttachedEngine != nullptr) {
    SendToRememberedEngine(self->AttachedEngine, rd, MSG_DETACH_TEXT, TextRequest(self->AttachedEngine, rd));
  }
  if (self->Font != nullptr) DeleteObject(self->Font);
  self->Font = nullptr;
  std::free(self->Text);
  self->Text = nullptr;
}

}  // namespace vx::plugin

// ---- the host's font and colour entry points ----
extern "C" {

VX_EXPORT int32_t VX_STDCALL GetTextCaps(uint32_t, uint32_t) noexcept { return kTextCaps; }

// The edit-time colour: the stored edit data, not a running object.
VX_EXPORT uint32_t VX_STDCALL GetTextClr(uint32_t, const TextOverlayEditData* edit) noexcept {
  return edit != nullptr ? edit->TextColour : 0;
}

VX_EXPORT void VX_STDCALL SetTextClr(uint32_t, TextOverlayEditData* edit, uint32_t colour) noexcept {
  if (edit != nullptr) edit->TextColour = colour;
}

VX_EXPORT int32_t VX_STDCALL GetRunObjectFont(RunDataHeader* rd, LOGFONTA* out) noexcept {
  if (rd == nullptr) return 0;
  return GetObjectA(Data(rd)->Font, int(sizeof(LOGFONTA)), out);
}

// A description that GDI refuses leaves the current font in place.
VX_EXPORT void VX_STDCALL SetRunObjectFont(RunDataHeader* rd, const LOGFONTA* description, uint32_t) noexcept {
  if (rd == nullptr || description == nullptr) return;
  HFONT font = MakeFont(*description);
  if (font == nullptr) return;
  TextOverlayRunData* self = Data(rd);
  if (self->Font != nullptr) DeleteObject(self->Font);
  self->Font = font;
}

VX_EXPORT uint32_t VX_STDCALL GetRunObjectTextColor(RunDataHeader* rd) noexcept {
  return rd != nullptr ? Data(rd)->TextColour : 0;
}

VX_EXPORT void VX_STDCALL SetRunObjectTextColor(RunDataHeader* rd, uint32_t colour) noexcept {
  if (rd != nullptr) Data(rd)->TextColour = colour;
}

}  // extern "C"
