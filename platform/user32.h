// The USER32 functions the movement plug-in calls for the mouse cursor, under their Windows names.
// The Windows build links the system library; the Linux build leaves them undefined and the test
// program supplies them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/abi.h"

namespace vx {

// Screen coordinates in pixels, laid out as Windows takes and gives them.
struct POINT {
  int32_t x;  // 0x00
  int32_t y;  // 0x04
};
static_assert(offsetof(POINT, x) == 0 && offsetof(POINT, y) == 4 && sizeof(POINT) == 8);

struct RECT {
  int32_t left;    // 0x00
  int32_t top;     // 0x04
  int32_t right;   // 0x08
  int32_t bottom;  // 0x0C
};
static_assert(offsetof(RECT, left) == 0 && offsetof(RECT, top) == 4 && offsetof(RECT, right) == 8 &&
              offsetof(RECT, bottom) == 12 && sizeof(RECT) == 16);

// System metrics indices.
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXMAXTRACK = 59;
constexpr int SM_CYMAXTRACK = 60;

}  // namespace vx

extern "C" {
// Each answers non-zero on success, 0 on failure.
int VX_STDCALL GetClipCursor(vx::RECT* rect);
int VX_STDCALL ClipCursor(const vx::RECT* rect);
int VX_STDCALL GetCursorPos(vx::POINT* point);
int VX_STDCALL SetCursorPos(int x, int y);
int VX_STDCALL GetSystemMetrics(int index);
}
