// The waypoint text of a path movement, read into points.
#pragma once

#include <vector>

#include "plugins/movement/movement_records.h"

namespace vx::movement {

// Groups separated by "|"; in a group the first "," ends x, the second ends y, and z is the rest
// of the group. A group with fewer than two commas gives no point. Fields read as numbers in the
// "C" locale's way (0.0 when there is none) and are rounded to float32. A null text gives no point.
std::vector<Float3> ParseWaypoints(const char* text);

}  // namespace vx::movement
