// The entries on the mouse cursor: the actions that set its position and the expressions of its
// position and of its movement since the last frame.
// Inline, as the registration unit instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>

#include "framework/services.h"
#include "platform/user32.h"
#include "plugins/movement/cursor.h"
#include "plugins/movement/movements.h"

namespace vx::movement {

// ---- actions ----

template <CursorAxis Axis>
inline void SetMousePosition(RunDataHeader* rd, uint32_t, uint32_t) {
  SetCursorAxis(rd, Axis, FetchInt(rd));
}

// ---- expressions ----

// Wrapping int32 subtraction, as the movement expressions have always measured.
inline int32_t Difference(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

inline int32_t MouseXPos(RunDataHeader*, ExprParams&) {
  POINT p{};
  return ReadCursorPosition(p) ? p.x : 0;
}
inline int32_t MouseYPos(RunDataHeader*, ExprParams&) {
  POINT p{};
  return ReadCursorPosition(p) ? p.y : 0;
}
inline int32_t LastMouseXMovement(RunDataHeader* rd, ExprParams&) {
  POINT p{};
  return ReadCursorPosition(p) ? Difference(p.x, Data(rd)->RecordedCursorX) : 0;
}
inline int32_t LastMouseYMovement(RunDataHeader* rd, ExprParams&) {
  POINT p{};
  return ReadCursorPosition(p) ? Difference(p.y, Data(rd)->RecordedCursorY) : 0;
}

}  // namespace vx::movement
