// The comma cutting of the shader-constant texts.
#include "plugins/materials/constant_numbers.h"

#include <cstring>

#include "framework/number_reader.h"

namespace vx::materials {

std::vector<float> NumbersOf(const char* text, size_t limit) {
  std::vector<float> values;
  const char* rest = text;
  for (;;) {
    // Checked before every piece, so a limit of 0 yields no numbers and reaching the limit also
    // skips the trailing piece.
    if (values.size() >= limit) return values;
    const char* comma = std::strchr(rest, ',');
    if (comma == nullptr) break;
    values.push_back(float(ReadNumber(rest)));
    rest = comma + 1;
  }
  // The piece after the last comma adds a number only when non-empty: "1,2," gives two numbers.
  if (*rest != '\0') values.push_back(float(ReadNumber(rest)));
  return values;
}

}  // namespace vx::materials
