// The text form of one matrix value.
#include "plugins/camera/matrix_text.h"

#include <cstdio>

namespace vx::camera {

void AppendMatrixValue(std::string& out, float value) {
  char text[64];
  int length = std::snprintf(text, sizeof text, "%f", double(value));
  if (length < 0) return;
  if (size_t(length) >= sizeof text) length = int(sizeof text) - 1;
  // Drops zeros while the character before them is not the point: "1.500000" keeps "1.5", and
  // "2.000000" stops at "2.0".
  size_t kept = size_t(length);
  while (kept > 1 && text[kept - 1] == '0' && text[kept - 2] != '.') --kept;
  out.append(text, kept);
}

}  // namespace vx::camera
