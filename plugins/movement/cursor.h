// The mouse cursor through USER32: reading its position and setting it on one axis, each with the
// clip rectangle widened for the call and put back afterwards.
#pragma once

#include <cstdint>

#include "framework/records.h"
#include "platform/user32.h"

namespace vx::movement {

// False when the position could not be read.
bool ReadCursorPosition(POINT& position);

enum class CursorAxis { X, Y };
// Moves the cursor to `value` on one axis and records where it was sent.
void SetCursorAxis(RunDataHeader* rd, CursorAxis axis, int32_t value);

// The cursor's position after every frame.
void RecordCursorPosition(RunDataHeader* rd);

}  // namespace vx::movement
