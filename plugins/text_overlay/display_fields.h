// The transparency the engine draws the text with and the object's own size: their setters and
// expressions. Inline, as the registration unit instantiates them: the host may call these at
// every frame.
#pragma once

#include <cstdint>

#include "framework/services.h"
#include "plugins/text_overlay/text_overlay.h"

namespace vx::text_overlay {

// ---- actions ----

inline void SetTransparency(RunDataHeader* rd, uint32_t, uint32_t) {
  int32_t value = FetchInt(rd);
  if (value < 0) value = 0;
  if (value > 255) value = 255;
  Data(rd)->Transparency = uint8_t(value);
}

inline void SetObjectWidth(RunDataHeader* rd, uint32_t, uint32_t) { rd->width = FetchInt(rd); }
inline void SetObjectHeight(RunDataHeader* rd, uint32_t, uint32_t) { rd->height = FetchInt(rd); }

// ---- expressions ----

inline int32_t TransparencyOf(RunDataHeader* rd, ExprParams&) { return Data(rd)->Transparency; }
inline int32_t ObjectWidthOf(RunDataHeader* rd, ExprParams&) { return rd->width; }
inline int32_t ObjectHeightOf(RunDataHeader* rd, ExprParams&) { return rd->height; }

}  // namespace vx::text_overlay
