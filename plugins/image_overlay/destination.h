// The destination rectangle the engine draws the current image into: its setters and expressions.
// Inline, as the registration unit instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>

#include "framework/services.h"
#include "plugins/image_overlay/image_overlay_records.h"

namespace vx::image_overlay {

// Edges move in the 32-bit arithmetic of the host's records: sums and differences wrap.
inline int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

inline int32_t RectWidth(const DestinationRect& r) { return Sub(r.right, r.x); }
inline int32_t RectHeight(const DestinationRect& r) { return Sub(r.bottom, r.y); }

// ---- actions ----

inline void SetDestinationX(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t value = FetchInt(rd);
  DestinationRect& r = Data(rd)->Destination;
  r.right = Add(Sub(r.right, r.x), value);
  r.x = value;
}

inline void SetDestinationY(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t value = FetchInt(rd);
  DestinationRect& r = Data(rd)->Destination;
  r.bottom = Add(Sub(r.bottom, r.y), value);
  r.y = value;
}

inline void SetDestinationWidth(RunDataHeader* rd, uint32_t, uint32_t) {
  DestinationRect& r = Data(rd)->Destination;
  r.right = Add(r.x, FetchInt(rd));
}

inline void SetDestinationHeight(RunDataHeader* rd, uint32_t, uint32_t) {
  DestinationRect& r = Data(rd)->Destination;
  r.bottom = Add(r.y, FetchInt(rd));
}

// ---- expressions ----

inline int32_t DestinationXOf(RunDataHeader* rd, ExprParams&) { return Data(rd)->Destination.x; }
inline int32_t DestinationYOf(RunDataHeader* rd, ExprParams&) { return Data(rd)->Destination.y; }
inline int32_t DestinationWidthOf(RunDataHeader* rd, ExprParams&) { return RectWidth(Data(rd)->Destination); }
inline int32_t DestinationHeightOf(RunDataHeader* rd, ExprParams&) { return RectHeight(Data(rd)->Destination); }

}  // namespace vx::image_overlay
