// The font and colour of the text (font_and_colour.cpp): the host reads and sets them through
// entry points of its own, which that file exports; the object's creation makes its font here.
#pragma once

#include "platform/gdi32.h"

namespace vx::text_overlay {

// Descriptions from stored edit data or from the host may carry a face name that fills all 32
// bytes; GDI reads it up to its terminator, so it gets a copy that ends inside the field.
HFONT MakeFont(const LOGFONTA& description);

}  // namespace vx::text_overlay
