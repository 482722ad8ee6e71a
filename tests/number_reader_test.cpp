// The number reader against the C library's own reading in the "C" locale, and its independence
// from the process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "framework/number_reader.h"
#include "testkit/exact_hex_float.h"

namespace {

uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// Hexadecimal numbers in the subnormal range given with more than 53 significant bits, which the C
// library's strtod reads as the lower neighbour of their value (...4fa, ...840 and ...0a0) although
// the value lies more than half a unit above it: each with its value rounded once, worked out by
// hand (the digit after the last kept one is c).
const struct {
  const char* text;
  double value;
} kMisreadByStrtod[] = {
    {"0x1.d44deea7229f58p-1023", 0x0.ea26f753914fbp-1022},
    {"-0x7a446d87.a54206p-1053", -0x0.f488db0f4a841p-1022},
    {"0x.6483e48de28506p-1021", 0x0.c907c91bc50a1p-1022},
};

// Reads `text` both ways and compares value (bit for bit; NaNs by sign) and stopping place.
void ExpectSameAsStrtod(const char* text) {
  SCOPED_TRACE(std::string("text: \"") + text + "\"");
  char* libEnd = nullptr;
  const double expected = std::strtod(text, &libEnd);
  const char* end = nullptr;
  const double got = vx::ReadNumber(text, &end);
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(got));
    EXPECT_EQ(std::signbit(expected), std::signbit(got));
  } else {
    EXPECT_EQ(Bits(expected), Bits(got)) << "expected " << expected << " got " << got;
  }
  EXPECT_EQ(libEnd - text, end - text);
}

class NumberReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(NumberReaderTest, ReadsEveryFormAsTheCLibraryDoes) {
  const char* const texts[] = {
      // plain numbers, signs, white space
      "0", "-0", "+0", "1", "-1", "+1.5", "  \t\n\v\f\r42", "3.25xyz", "1.5,2", "1,5",
      "0.1", ".5", "5.", "-.5", "+.5e1", "007", "1e3", "1E3", "1e+3", "1e-3", "2.5e", "2.5e+",
      "2.5e-x", "12e3.5", "1.2.3", "1_000", "12,34|56", "7|8", "1e5,|", "-3 4", "0x1p3|2", "inf,1",
      "nan(ab,c)", "nan(a)b", "4e2(", "5)",
      // no number at all
      "", " ", ".", "-", "+", "-.", "e5", ".e5", "--1", "+-1", "-+1", "abc", "\x01" "1", " |1",
      // special values
      "inf", "INF", "-inf", "Infinity", "-INFINITY", "infinit", "infx", "in", "nan", "NaN", "-nan",
      "nan(123)", "nan(abc_9)", "nan(", "nan()", "nan(1 2)", "nanx", "na",
      // hexadecimal forms
      "0x10", "0X1F", "-0x1.8p3", "0x1p-2", "0x.8", "0x1.", "0x", "0xg", "0x.", "0x.p1", "0x1p",
      "0x1p+", "0x1p+-3", "0x1p-+3", "0x1p--3", "0x1P+-3x", "-0x1.8p+-3", "0x.8p-+1", "0x1p+3",
      "1e+-3", "1e-+3", "0x1P3", "0xABCDEFp-20", "0x1.fffffffffffff8p1023", "0x1p1024", "0x1p-1074",
      "0x1p-1075", "0x1.8p-1075", "0x1p-1080", "-0x1p5000", "0x0p99999", "0x0.0000000001p-1030",
      // rounding, range and long digit strings
      "0.1000000000000000055511151231257827", "9007199254740993", "9007199254740993.0000000001",
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309",
      "-1e309", "1e99999999999999999999", "2.2250738585072011e-308", "2.2250738585072014e-308",
      "4.9e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "1e-400", "-1e-400",
      "0e999999", "0.0000000000000000000000000000000000001e-300",
      "1000000000000000000000000000000000000000000000000000000000000000000000000000000000e-390",
      "123456789012345678901234567890123456789012345678901234567890e250",
      "3.14159265358979323846264338327950288419716939937510582097494459",
  };
  for (const char* text : texts) ExpectSameAsStrtod(text);
}

// Shortest and long renderings of many doubles of every magnitude, denormals included: a reader
// that rounds wrongly in the last place shows up here.
TEST_F(NumberReaderTest, RoundsCorrectlyAcrossTheWholeRange) {
  std::mt19937_64 random(20240613);
  char text[64];
  for (int i = 0; i < 3000; ++i) {
    uint64_t bits = random();
    if (i % 3 == 0) bits &= 0x000FFFFFFFFFFFFFull;  // denormals
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const int digits = 1 + i % 20;
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    ExpectSameAsStrtod(text);
    std::snprintf(text, sizeof text, "%a", value);
    ExpectSameAsStrtod(text);
  }
}

// Integers of up to 53 bits times a power of ten the double holds exactly (up to 1e22, and further
// where the integer can take the excess): exact operands whose product or quotient must be rounded
// once. A reader that computes it with more precision first and rounds twice is one unit off in
// the last place now and then (the C++ library of the 32-bit builds does, at "2100052105006754e9").
TEST_F(NumberReaderTest, RoundsExactOperandsOnlyOnce) {
  ExpectSameAsStrtod("2100052105006754e9");
  std::mt19937_64 random(20261217);
  char text[64];
  for (int i = 0; i < 20000; ++i) {
    const uint64_t mantissa = random() >> (11 + i % 40);
    const int exponent = int(random() % 60) - 22;  // -22 to 37
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(mantissa), exponent);
    ExpectSameAsStrtod(text);
  }
}

// The edges of that shortcut: texts that a reader overstepping one of them reads wrong, or that the
// C++ library misreads where the reader must take the shortcut itself (1e22; a sign or white space
// before the digits, which the library never sees).
TEST_F(NumberReaderTest, TakesTheExactShortcutUpToItsEdgesOnly) {
  const char* const texts[] = {
      "9007199254740993e-16",                        // 2^53 + 1: past what the double holds exactly
      "9007199254740993e-22",                        // 2^53 + 1, at the smallest exact power of ten
      "16895497653894151e-22",                       // near 2^54
      "17363812631751067e20",                        // near 2^54
      "1695186664089736e22",                         // 1e22: the largest exact power of ten
      "961506351570242e22",                          // 1e22, with an integer of 15 digits
      "-2100052105006754e9",                         // a sign before the digits
      "+2100052105006754e9",                         // a sign before the digits
      " \t2100052105006754e9",                       // white space before the digits
      "00000000000000000000002100052105006754e9",    // leading zeros are no significant digits
      "0.0000000000000000000002100052105006754e46",  // nor are zeros after the point
      "18446744073709551616",                        // 20 digits: 2^64, which a 64-bit integer wraps to 0
      "18446744073709551617",                        // 20 digits: wraps to 1
      "-18446744073709551616e-19",                   // 20 digits, with a sign and an exponent
  };
  for (const char* text : texts) ExpectSameAsStrtod(text);
}

// Numbers beyond the range of a double whose digits alone would mislead about their size: long
// runs of zeros after the point set against an exponent of the other sign. "0." with 400 zeros,
// then "1e50", is 1e-351: it underflows to 0, it does not overflow.
TEST_F(NumberReaderTest, LongRunsOfZerosCountAgainstTheExponent) {
  const std::string z300(300, '0'), z330(330, '0'), z400(400, '0');
  const std::string texts[] = {
      // tiny: underflows however large the exponent looks
      "0." + z400 + "1e50",
      "-0." + z400 + "1e50",
      "0." + z400 + "1e76",
      "0." + z330 + "5e5",
      "0." + z400 + "123" + z400 + "e60",
      "0." + z400 + "1e50xyz",
      "  +0." + z400 + "9E+50,1",
      "." + z400 + "1e50",
      z400 + "." + z400 + "1e50",
      "0x0." + z300 + "1p100",
      // in range again once the exponent outweighs the zeros
      "0." + z400 + "1e380",
      "0x0." + z300 + "1p1000",
      // huge: the zeros lie before the point
      "1" + z400 + "e-50",
      "-1" + z400 + ".5e-40",
      "0x1" + z300 + "p-100",
      // huge: the exponent outweighs the zeros after the point
      "0." + z400 + "1e800",
      "0x0." + z300 + "1p5000",
  };
  for (const std::string& text : texts) ExpectSameAsStrtod(text.c_str());
}

// Where the C library's strtod reads a hexadecimal number one unit low, the reader must not follow
// it.
TEST_F(NumberReaderTest, ReadsSubnormalHexFloatsAtTheirExactValue) {
  for (const auto& c : kMisreadByStrtod) {
    SCOPED_TRACE(std::string("text: \"") + c.text + "\"");
    const char* end = nullptr;
    EXPECT_EQ(Bits(c.value), Bits(vx::ReadNumber(c.text, &end)));
    EXPECT_EQ(std::strlen(c.text), size_t(end - c.text));
  }
}

TEST_F(NumberReaderTest, NullTextReadsAsZeroAndEndStaysAtTheText) {
  const char* end = reinterpret_cast<const char*>(1);
  EXPECT_EQ(0.0, vx::ReadNumber(nullptr, &end));
  EXPECT_EQ(nullptr, end);
  const char* text = "  x";
  EXPECT_EQ(0.0, vx::ReadNumber(text, &end));
  EXPECT_EQ(text, end);
  EXPECT_EQ(2.5, vx::ReadNumber("2.5"));  // `end` may be left out
}

// The reader must not take a locale's decimal comma: "1.5" stays 1.5 wherever the game runs.
TEST_F(NumberReaderTest, IgnoresTheProcessLocale) {
  const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8",
                                    "fr_FR.utf8",  "fr_FR",      "ru_RU.UTF-8", "nl_NL.UTF-8"};
#ifdef VX_TEST_LOCALE_DIR
  setenv("LOCPATH", VX_TEST_LOCALE_DIR, 1);  // the build's own copy of a decimal-comma locale
#endif
  const char* chosen = nullptr;
  for (const char* name : candidates) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr)
    GTEST_SKIP() << "needs a locale with a decimal comma: none is installed, and the build made none of its own "
                    "(it needs localedef and the de_DE source of the locales package)";
  ASSERT_STREQ(",", std::localeconv()->decimal_point) << chosen;
  ASSERT_EQ(1.0, std::strtod("1.5", nullptr)) << "the C library itself reads the comma here";

  const char* end = nullptr;
  const char* text = "1.5,2";
  EXPECT_EQ(1.5, vx::ReadNumber(text, &end));
  EXPECT_EQ(text + 3, end);
  EXPECT_EQ(1.0, vx::ReadNumber("1,5"));
  std::setlocale(LC_ALL, "C");
}

// The exact reading of hexadecimal numbers that the fuzz target holds the reader to. Where strtod
// rounds correctly (every normal value, and subnormal ones of at most 52 significant bits) the two
// must agree, on texts in every form: white space, signs, either case, any place of the point.
TEST(NumberReaderExactHexFloat, AgreesWithTheCLibraryWhereItRoundsCorrectly) {
  std::mt19937_64 random(20261218);
  const char* const hexDigits = "0123456789abcdefABCDEF";
  for (int i = 0; i < 20000; ++i) {
    const bool subnormal = i % 4 == 0;
    const int digits = 1 + int(random() % (subnormal ? 13 : 30));
    const int point = int(random() % (digits + 1));  // integer digits before it
    std::string text(random() % 3, ' ');
    text += "\t-+"[random() % 3];
    text += random() % 2 ? "0x" : "0X";
    for (int k = 0; k < digits; ++k) {
      if (k == point) text += '.';
      text += hexDigits[k == 0 ? 1 + random() % 15 : random() % 22];
    }
    // The leading one lands in the normal range, or in the subnormal range and up to 52 bits
    // beyond it (those round to zero or to the smallest subnormal).
    const int exponent =
        subnormal ? -1022 - 4 * (point - 1) - int(random() % 56) : int(random() % 2000) - 1000 - 4 * (point - 1);
    text += (random() % 2 ? "p" : "P") + std::to_string(exponent);
    SCOPED_TRACE("text: \"" + text + "\"");
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    double value = 0.0;
    ASSERT_TRUE(vxt::ExactHexFloat(text.c_str(), end, &value));
    EXPECT_EQ(Bits(expected), Bits(value)) << std::hexfloat << "strtod " << expected << ", exact " << value;
  }
}

// The edges of rounding, each value worked out by hand, and the texts strtod reads wrong.
TEST(NumberReaderExactHexFloat, RoundsOnceToTheNearestDoubleTiesToEven) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string z300(300, '0'), z500(500, '0'), z999(999, '0');
  const struct {
    std::string text;
    double value;
  } cases[] = {
      // subnormal halfway cases: to the even neighbour, unless a nonzero digit lies further down
      {"0x0.ea26f753914fa8p-1022", 0x0.ea26f753914fap-1022},
      {"0x0.ea26f753914fb8p-1022", 0x0.ea26f753914fcp-1022},
      {"0x0.ea26f753914fa80000000000000001p-1022", 0x0.ea26f753914fbp-1022},
      {"0x0.ea26f753914fb7fffffffffffffffp-1022", 0x0.ea26f753914fbp-1022},
      // around the smallest subnormal, and the carry into the smallest normal
      {"0x1p-1075", 0.0},
      {"0x1.00000000000000000000001p-1075", 0x1p-1074},
      {"0x0.fffffffffffffffffffp-1075", 0.0},
      {"0x1.4p-1074", 0x1p-1074},
      {"0x1.8p-1074", 0x1p-1073},
      {"0x0.fffffffffffff8p-1022", 0x1p-1022},
      {"-0x0.fffffffffffff7ffffffp-1022", -0x0.fffffffffffffp-1022},
      // zero keeps its sign, also when a value underflows to it
      {"-0x0p0", -0.0},
      {"-0x1p-1076", -0.0},
      {"0x0.000p-99999", 0.0},
      // normal halfway cases; the deciding digit far beyond what an integer holds
      {"0x1.00000000000008p0", 1.0},
      {"0x1.00000000000018p0", 0x1.0000000000002p0},
      {"0x1.00000000000008" + z500 + "1p0", 0x1.0000000000001p0},
      {"0x1.00000000000008" + z500 + "p0", 1.0},
      // digits beyond what an integer holds still count in the exponent, before the point and after
      {"0x1" + z300 + "p-1200", 1.0},
      {"0x1" + z300 + ".8p-1200", 1.0},
      {"0x0." + z999 + "1p4000", 1.0},
      // the largest double, and past it
      {"0x1.fffffffffffff7fffffffp1023", 0x1.fffffffffffffp1023},
      {"0x1.fffffffffffff8p1023", inf},
      {"-0x1p1024", -inf},
      // exponents whose digits no integer holds
      {"0x1p99999999999999999999999999", inf},
      {"-0x1p-99999999999999999999999999", -0.0},
      {"0x0." + z999 + "1p+99999999999999999999", inf},
      // white space, sign, case; the exponent only as far as strtod took it
      {" \t+0X1.8P1", 3.0},
      {"-0x1.8p1x", -3.0},
      {"0x1p", 1.0},
      {"0x1p+-3", 1.0},
  };
  const auto expectExact = [](const std::string& text, double expected) {
    SCOPED_TRACE("text: \"" + text + "\"");
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    double value = 0.0;
    ASSERT_TRUE(vxt::ExactHexFloat(text.c_str(), end, &value));
    EXPECT_EQ(Bits(expected), Bits(value)) << std::hexfloat << "expected " << expected << ", got " << value;
  };
  for (const auto& c : kMisreadByStrtod) expectExact(c.text, c.value);
  for (const auto& c : cases) expectExact(c.text, c.value);
}

// Only a hexadecimal number as strtod took it is one: "0x" alone is the number 0 and an "x".
TEST(NumberReaderExactHexFloat, TakesNoOtherNumber) {
  for (const char* text : {"1.5", "-0", "0x", "0xg", "0x.p1", "  -inf", "nan", ".5e3"}) {
    SCOPED_TRACE(std::string("text: \"") + text + "\"");
    char* end = nullptr;
    std::strtod(text, &end);
    double value = 7.0;
    EXPECT_FALSE(vxt::ExactHexFloat(text, end, &value));
    EXPECT_EQ(7.0, value);
  }
}

}  // namespace
