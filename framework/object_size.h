// The object's own size, kept in the host's header, for an object whose size the plug-in only
// stores: the actions that set it and the expressions that read it. Inline, as the registration
// unit instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>

#include "framework/records.h"
#include "framework/services.h"

namespace vx {

// ---- actions ----

inline void SetObjectWidth(RunDataHeader* rd, uint32_t, uint32_t) { rd->width = FetchInt(rd); }
inline void SetObjectHeight(RunDataHeader* rd, uint32_t, uint32_t) { rd->height = FetchInt(rd); }

// ---- expressions ----

inline int32_t ObjectWidthOf(RunDataHeader* rd, ExprParams&) { return rd->width; }
inline int32_t ObjectHeightOf(RunDataHeader* rd, ExprParams&) { return rd->height; }

}  // namespace vx
