/*
 * Reads and moves the mouse cursor through USER32, and records its position in the object's run
 * data. Each call saves the current clip rectangle, widens the clip to a rectangle from the origin
 * to a size taken from system metrics, reads or sets the position, and then puts the saved clip
 * back. SetCursorAxis changes one coordinate and keeps the other. SetCursorAxis and
 * RecordCursorPosition both store into RecordedCursorX and RecordedCursorY, which the movement
 * expressions subtract from the live position.
 */
#include "plugins/movement/cursor.h"

#include "plugins/movement/movements.h"

namespace vx::movement {

bool ReadCursorPosition(POINT& position) {
  RECT saved{};
  // If the current clip cannot be read it could not be restored, so nothing is changed and the
  // read fails.
  if (GetClipCursor(&saved) == 0) return false;
  const int32_t right = GetSystemMetrics(SM_CXMAXTRACK);
  const int32_t bottom = GetSystemMetrics(SM_CYMAXTRACK);
  const RECT wide{0, 0, right, bottom};
  bool read = false;
  if (ClipCursor(&wide) != 0) {
    POINT p{};
    if (GetCursorPos(&p) != 0) {
      position = p;
      read = true;
    }
  }
  // The saved clip goes back whether or not the position was read.
  ClipCursor(&saved);
  return read;
}

// The coordinate is not checked against the screen: the system stops the cursor at its edge, and
// the value asked for is what gets recorded.
void SetCursorAxis(RunDataHeader* rd, CursorAxis axis, int32_t value) {
  RECT saved{};
  // No saved clip means no change: the cursor is neither moved nor recorded.
  if (GetClipCursor(&saved) == 0) return;
  const int32_t right = GetSystemMetrics(SM_CXFULLSCREEN);
  const int32_t bottom = GetSystemMetrics(SM_CYFULLSCREEN);
  const RECT wide{0, 0, right, bottom};
  if (ClipCursor(&wide) != 0) {
    POINT current{};
    if (GetCursorPos(&current) != 0) {
      // Only the chosen axis takes `value`. For example, axis Y with value 300 and the cursor at
      // (120, 40) sends the cursor to (120, 300).
      const int32_t x = axis == CursorAxis::X ? value : current.x;
      const int32_t y = axis == CursorAxis::Y ? value : current.y;
      SetCursorPos(x, y);
      Data(rd)->RecordedCursorX = x;
      Data(rd)->RecordedCursorY = y;
    }
  }
  ClipCursor(&saved);
}

void RecordCursorPosition(RunDataHeader* rd) {
  POINT p{};
  if (!ReadCursorPosition(p)) return;
  Data(rd)->RecordedCursorX = p.x;
  Data(rd)->RecordedCursorY = p.y;
}

}  // namespace vx::movement
