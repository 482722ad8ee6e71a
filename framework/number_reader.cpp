#include "framework/number_reader.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace vx {
namespace {

// White space as the "C" locale knows it; the process locale must not widen or narrow it.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Every character that some form of number may contain after its sign: digits, letters (hex
// digits, exponents, "inf", "nan" and the characters of "nan(...)"), the point, exponent signs.
bool CanContinueNumber(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' ||
         c == '-' || c == '_' || c == '(' || c == ')';
}

// The value of an exponent's digits, held short of overflow: far beyond the range of a double the
// exact figure no longer decides anything.
int64_t ExponentOf(const char* p, const char* last) {
  bool negative = false;
  if (p < last && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  int64_t value = 0;
  for (; p < last && IsDigit(*p); ++p) {
    if (value < 1000000000) value = value * 10 + (*p - '0');
  }
  return negative ? -value : value;
}

// For a number that the core parser reports as out of range: whether its magnitude is large
// (it overflows to infinity) rather than tiny (it underflows to zero). Out-of-range numbers lie
// far from 1 on either side, so the order of magnitude of the first significant digit decides.
bool IsLargeMagnitude(const char* digits, const char* last, bool hex) {
  const int unit = hex ? 4 : 1;
  const char exponentMark = hex ? 'p' : 'e';
  int64_t magnitude = 0;
  bool seenSignificant = false;
  bool afterPoint = false;
  const char* p = digits;
  for (; p < last; ++p) {
    const char c = *p;
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    if (!(hex ? IsHexDigit(c) : IsDigit(c))) break;
    if (!seenSignificant) {
      if (c == '0') {
        if (afterPoint) magnitude -= unit;
        continue;
      }
      seenSignificant = true;
      if (afterPoint) magnitude -= unit;
      continue;
    }
    if (!afterPoint) magnitude += unit;
  }
  if (p < last && (*p == exponentMark || *p == exponentMark - ('a' - 'A'))) {
    magnitude += ExponentOf(p + 1, last);
  }
  return magnitude >= 0;
}

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kMostExactInteger = uint64_t(1) << 53;

// The value of a decimal number (digits, point, exponent, as the core parser delimited it) whose
// significand is an integer of at most 53 bits and whose power of ten a double holds exactly, or
// can be made so by moving the excess into the integer: both operands are exact, and one rounded
// multiplication or division gives the correctly rounded value. The core parser of the C++ library
// takes the same shortcut, but the library of the 32-bit builds does the arithmetic in the x87
// unit's wider precision and rounds twice, one unit off in the last place now and then
// ("2100052105006754e9"); this file is built for SSE2 arithmetic, which rounds once. Returns false
// where the shortcut does not apply, and the core parser's value stands.
bool ReadExactDecimal(const char* p, const char* last, double* value) {
  if (p == last || !(IsDigit(*p) || *p == '.')) return false;
  uint64_t significand = 0;
  int significantDigits = 0;
  int64_t exponent = 0;
  bool afterPoint = false;
  for (; p < last && (IsDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    if (afterPoint) --exponent;
    if (significand == 0 && *p == '0') continue;
    if (++significantDigits > 19) return false;
    significand = significand * 10 + uint64_t(*p - '0');
  }
  if (p < last && (*p == 'e' || *p == 'E')) exponent += ExponentOf(p + 1, last);
  if (significand == 0) {
    *value = 0.0;
    return true;
  }
  if (significand > kMostExactInteger) return false;
  for (; exponent > 22; --exponent) {  // the excess over 1e22 moved into the integer, while it stays exact
    significand *= 10;
    if (significand > kMostExactInteger) return false;
  }
  if (exponent < -22) return false;
  const double integer = double(significand);
  *value = exponent < 0 ? integer / kExactPowersOfTen[-exponent] : integer * kExactPowersOfTen[exponent];
  return true;
}

}  // namespace

double ReadNumber(const char* text, const char** end) {
  if (end) *end = text;
  if (text == nullptr) return 0.0;

  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // The core parser takes a sign of its own; a second one is no number.
  if (*p == '+' || *p == '-') return 0.0;

  // A number never reaches past the first character outside this set, so the reader looks no
  // further: a number inside a long text costs its own length, not the rest of the text.
  const char* last = p;
  while (CanContinueNumber(*last)) ++last;
  bool hex = false;
  const char* digits = p;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
      (IsHexDigit(p[2]) || (p[2] == '.' && IsHexDigit(p[3])))) {
    hex = true;
    digits = p + 2;
    // An exponent mark must be followed by digits, after at most one sign; otherwise the number
    // ends before the mark. The library's hexadecimal parser would take "p+-3" as an exponent.
    const char* m = digits;
    while (m < last && IsHexDigit(*m)) ++m;
    if (m < last && *m == '.') ++m;
    while (m < last && IsHexDigit(*m)) ++m;
    if (m < last && (*m == 'p' || *m == 'P')) {
      const char* q = m + 1;
      if (q < last && (*q == '+' || *q == '-')) ++q;
      if (!(q < last && IsDigit(*q))) last = m;
    }
  }

  double value = 0.0;
  const std::from_chars_result r = std::from_chars(
      digits, last, value, hex ? std::chars_format::hex : std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return 0.0;
  if (r.ec == std::errc::result_out_of_range) {
    value = IsLargeMagnitude(digits, r.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (!hex) {
    ReadExactDecimal(digits, r.ptr, &value);
  }
  if (end) *end = r.ptr;
  return negative ? -value : value;
}

}  // namespace vx
