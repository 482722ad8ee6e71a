// The text overlay's routines that live outside its registration unit: its text and the font and
// colour the host reads and sets through its own entry points. The transparency and size routines
// are in transparency.h and framework/object_size.h. All of them work on `TextOverlayRunData`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/services.h"
#include "platform/gdi32.h"
#include "plugins/text_overlay/text_overlay_records.h"

namespace vx::text_overlay {

inline TextOverlayRunData* Data(RunDataHeader* rd) { return reinterpret_cast<TextOverlayRunData*>(rd); }

// ---- the text (text.cpp) ----

// A heap copy of exactly `length` characters plus the terminator; null when there is no memory.
char* CopyText(const char* text, size_t length);

void SetText(RunDataHeader* rd, uint32_t, uint32_t);
int32_t TextOf(RunDataHeader* rd, ExprParams&);

// ---- the font (font_and_colour.cpp) ----

// Descriptions from stored edit data or from the host may carry a face name that fills all 32
// bytes; GDI reads it up to its terminator, so it gets a copy that ends inside the field.
HFONT MakeFont(const LOGFONTA& description);

}  // namespace vx::text_overlay
