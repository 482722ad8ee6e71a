// The comma cutting of a shader-constant text: every piece before a comma counts, the piece after
// the last comma only when it is not empty, never more than the limit, and each piece reads as it
// would on its own.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "plugins/materials/constant_numbers.h"

int vxf::TestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the limit: the matrix's 16, none, or a small one.
  const size_t limit = data[0] == 0xFF ? SIZE_MAX : data[0] >= 0x80 ? 16 : data[0] % 20;
  std::unique_ptr<char[]> text = vxf::ExactText(data + 1, size - 1);
  const std::vector<float> values = vx::materials::NumbersOf(text.get(), limit);

  std::vector<float> expected;
  const char* piece = text.get();
  for (;;) {
    const char* comma = std::strchr(piece, ',');
    const size_t length = comma != nullptr ? size_t(comma - piece) : std::strlen(piece);
    if (comma != nullptr || length != 0) expected.push_back(float(vxf::LibraryReads(piece, length)));
    if (comma == nullptr) break;
    piece = comma + 1;
  }
  if (expected.size() > limit) expected.resize(limit);
  VX_FUZZ_CHECK(values.size() == expected.size());
  for (size_t i = 0; i < values.size(); ++i) VX_FUZZ_CHECK(vxf::Same(values[i], expected[i]));
  return 0;
}
