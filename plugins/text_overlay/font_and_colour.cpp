// The font and colour of the text: the host's entry points that read and set them, on the stored
// edit data while the game is edited and on a running object.
#include "plugins/text_overlay/font_and_colour.h"

#include "framework/services.h"
#include "platform/gdi32.h"
#include "plugins/text_overlay/text_overlay_records.h"

namespace vx::text_overlay {
namespace {

constexpr int32_t kTextCaps = 0x30000;

}  // namespace

HFONT MakeFont(const LOGFONTA& description) {
  LOGFONTA bounded = description;
  bounded.lfFaceName[kFaceNameSize - 1] = '\0';
  return CreateFontIndirectA(&bounded);
}

}  // namespace vx::text_overlay

using namespace vx;
using namespace vx::text_overlay;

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
