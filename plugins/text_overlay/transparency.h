// The transparency the engine draws the text with: its setter and expression. Inline, as the
// registration unit instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>

#include "framework/services.h"
#include "plugins/text_overlay/text_overlay_records.h"

namespace vx::text_overlay {

// ---- actions ----

inline void SetTransparency(RunDataHeader* rd, uint32_t, uint32_t) {
  int32_t value = FetchInt(rd);
  if (value < 0) value = 0;
  if (value > 255) value = 255;
  Data(rd)->Transparency = uint8_t(value);
}

// ---- expressions ----

inline int32_t TransparencyOf(RunDataHeader* rd, ExprParams&) { return Data(rd)->Transparency; }

}  // namespace vx::text_overlay
