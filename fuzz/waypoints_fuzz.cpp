// A waypoint text gives one point per "|"-separated group that holds two commas, and each field
// reads as the same field would on its own: a number never runs on into the next field or group.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "plugins/movement/waypoints.h"

int vxf::TestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text = vxf::ExactText(data, size);
  const std::vector<vx::movement::Float3> points = vx::movement::ParseWaypoints(text.get());

  size_t n = 0;
  for (const char* group = text.get();;) {
    const char* groupEnd = std::strchr(group, '|');
    if (groupEnd == nullptr) groupEnd = group + std::strlen(group);
    const char* first = static_cast<const char*>(std::memchr(group, ',', size_t(groupEnd - group)));
    const char* second =
        first != nullptr ? static_cast<const char*>(std::memchr(first + 1, ',', size_t(groupEnd - first - 1))) : nullptr;
    if (second != nullptr) {
      VX_FUZZ_CHECK(n < points.size());
      VX_FUZZ_CHECK(vxf::Same(points[n].x, float(vxf::LibraryReads(group, size_t(first - group)))));
      VX_FUZZ_CHECK(vxf::Same(points[n].y, float(vxf::LibraryReads(first + 1, size_t(second - first - 1)))));
      VX_FUZZ_CHECK(vxf::Same(points[n].z, float(vxf::LibraryReads(second + 1, size_t(groupEnd - second - 1)))));
      ++n;
    }
    if (*groupEnd == '\0') break;
    group = groupEnd + 1;
  }
  VX_FUZZ_CHECK(n == points.size());
  // A null text gives no point.
  VX_FUZZ_CHECK(vx::movement::ParseWaypoints(nullptr).empty());
  return 0;
}
