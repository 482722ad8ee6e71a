// The number reader reads what the C library's strtod reads in the "C" locale, stops where it
// stops, and reads back every float that "%.9g" writes. A hexadecimal number is held to its exact
// value, rounded once (testkit/exact_hex_float.h): there strtod is wrong now and then, for values
// in the subnormal range given with more than 53 significant bits.
#include "framework/number_reader.h"
#include "fuzz/fuzz_support.h"
#include "testkit/exact_hex_float.h"

int vxf::TestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text = vxf::ExactText(data, size);
  const char* end = nullptr;
  const double value = vx::ReadNumber(text.get(), &end);
  char* libraryEnd = nullptr;
  double expected = std::strtod(text.get(), &libraryEnd);
  vxt::ExactHexFloat(text.get(), libraryEnd, &expected);
  VX_FUZZ_CHECK(vxf::Same(value, expected));
  VX_FUZZ_CHECK(end == libraryEnd);

  if (size >= sizeof(float)) {
    float f;
    std::memcpy(&f, data, sizeof f);
    char written[64];
    std::snprintf(written, sizeof written, "%.9g", double(f));
    VX_FUZZ_CHECK(vxf::Same(float(vx::ReadNumber(written)), f));
  }
  return 0;
}
