// A matrix value's text: "%f" with its trailing zeros dropped, one digit kept after the point. It
// reads back as the full "%f" text does, is appended to what the text held, and is never cut.
#include <string>

#include "fuzz/fuzz_support.h"
#include "plugins/camera/matrix_text.h"

int vxf::TestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(float)) return 0;
  float value;
  std::memcpy(&value, data, sizeof value);
  std::string out = "kept,";
  vx::camera::AppendMatrixValue(out, value);
  VX_FUZZ_CHECK(out.compare(0, 5, "kept,") == 0);
  const std::string text = out.substr(5);

  char full[128];
  std::snprintf(full, sizeof full, "%f", double(value));
  VX_FUZZ_CHECK(vxf::Same(std::strtod(text.c_str(), nullptr), std::strtod(full, nullptr)));
  VX_FUZZ_CHECK(std::string(full).compare(0, text.size(), text) == 0);
  if (std::isfinite(value)) {
    const size_t point = text.find('.');
    VX_FUZZ_CHECK(point != std::string::npos && point + 1 < text.size());
    VX_FUZZ_CHECK(text.back() != '0' || text.size() == point + 2);
  }
  return 0;
}
