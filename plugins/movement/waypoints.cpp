#include "plugins/movement/waypoints.h"

#include "framework/number_reader.h"

namespace vx::movement {

// A number never continues across "," or "|", so each field is read in place from its first
// character: reading stops inside the field by itself.
std::vector<Float3> ParseWaypoints(const char* text) {
  std::vector<Float3> points;
  if (text == nullptr) return points;
  const char* group = text;
  for (;;) {
    const char* firstComma = nullptr;
    const char* secondComma = nullptr;
    const char* p = group;
    for (; *p != '\0' && *p != '|'; ++p) {
      if (*p != ',') continue;
      if (firstComma == nullptr) {
        firstComma = p;
      } else if (secondComma == nullptr) {
        secondComma = p;
      }
    }
    if (secondComma != nullptr) {
      points.push_back(Float3{float(ReadNumber(group)), float(ReadNumber(firstComma + 1)),
                              float(ReadNumber(secondComma + 1))});
    }
    if (*p == '\0') break;
    group = p + 1;
  }
  return points;
}

}  // namespace vx::movement
