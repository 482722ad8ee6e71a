// The exact value of a hexadecimal floating-point text, rounded once to the nearest double: the
// yardstick the number reader's tests and fuzz target hold its hexadecimal reading to. A hex float
// is an integer times a power of two, so its correctly rounded value follows from integer
// arithmetic alone. The C library's strtod is no yardstick there: for a value in the subnormal
// range given with more than 53 significant bits it now and then returns the lower neighbour
// although the value lies more than half a unit above it ("0x1.d44deea7229f58p-1023").
#pragma once

#include <cstdint>
#include <cstring>

namespace vxt {

// Whether [text, end) is a hexadecimal floating-point number ("0x" and at least one hex digit,
// after the white space and the sign that strtod skips); when it is, `value` receives its exact
// value rounded to the nearest double, ties to even: subnormals rounded at their own unit, values
// past the largest double infinite, a zero keeping its sign. `end` is where strtod stopped, so the
// exponent is the one strtod took (none when it stopped before the "p"). Any number of digits is
// exact: those beyond what an integer holds count only as nonzero or not, and an exponent's digits
// are held far past any double's range.
inline bool ExactHexFloat(const char* text, const char* end, double* value) {
  const char* p = text;
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (end - p < 3 || p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
  p += 2;

  auto hexDigit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The value is (significand + a fraction below one when `sticky`) * 2^scale. The significand
  // takes digits while it is below 2^56, so it ends with at most 60 bits, and with at least 57 when
  // any digit is left over: the 53 kept bits then always leave the sticky bit below those dropped.
  uint64_t significand = 0;
  int64_t scale = 0;
  bool sticky = false;
  bool afterPoint = false;
  bool anyDigit = false;
  for (; p < end; ++p) {
    if (*p == '.' && !afterPoint) {
      afterPoint = true;
      continue;
    }
    const int digit = hexDigit(*p);
    if (digit < 0) break;
    anyDigit = true;
    if (significand < (uint64_t(1) << 56)) {
      significand = significand * 16 + uint64_t(digit);
      if (afterPoint) scale -= 4;
    } else {
      sticky |= digit != 0;
      if (!afterPoint) scale += 4;
    }
  }
  if (!anyDigit) return false;
  if (p < end && (*p == 'p' || *p == 'P')) {
    ++p;
    bool negativeExponent = false;
    if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
    // Held at 2^40 and beyond: more than any text's digits can move, far past any double.
    int64_t exponent = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      if (exponent < (int64_t(1) << 40)) exponent = exponent * 10 + (*p - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }

  uint64_t bits = 0;
  if (significand != 0) {
    int width = 0;
    while (width < 64 && (significand >> width) != 0) ++width;
    // The unit of the last place kept: 53 bits below the leading one, never below the smallest
    // subnormal's. A unit above 2^971 puts the leading one past 2^1023: the value is infinite.
    const int64_t leading = scale + width - 1;
    int64_t unit = leading - 52 < -1074 ? -1074 : leading - 52;
    uint64_t kept = 0;
    if (unit <= 971 && unit <= scale) {
      kept = significand << (scale - unit);  // exact: at most 53 bits, no fraction
    } else if (unit <= 971 && unit - scale <= width) {
      const int dropped = int(unit - scale);  // 1 to 60
      kept = significand >> dropped;
      const uint64_t rest = significand & ((uint64_t(1) << dropped) - 1);
      const uint64_t half = uint64_t(1) << (dropped - 1);
      if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
      if (kept == (uint64_t(1) << 53)) {
        kept >>= 1;
        ++unit;
      }
    }  // a value below half the smallest subnormal keeps nothing: zero
    if (unit > 971) {
      bits = uint64_t(0x7FF) << 52;
    } else {
      // A normal kept value has its leading one at bit 52, which carries the biased exponent up
      // by one; a subnormal one (unit -1074) has none.
      bits = (uint64_t(unit + 1074) << 52) + kept;
    }
  }
  if (negative) bits |= uint64_t(1) << 63;
  std::memcpy(value, &bits, sizeof bits);
  return true;
}

}  // namespace vxt
