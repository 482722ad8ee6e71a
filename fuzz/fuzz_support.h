// What the fuzz targets share: a failed property stops the run (libFuzzer keeps the input that
// broke it), and inputs are handed to the code under test in heap blocks of exactly their size, so
// that the sanitizer stops any read past them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define VX_FUZZ_CHECK(condition)                                                                  \
  do {                                                                                            \
    if (!(condition)) {                                                                           \
      std::fprintf(stderr, "property does not hold: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                               \
    }                                                                                             \
  } while (0)

namespace vxf {

// The input up to its first zero byte, as a terminated text in a block of exactly its length + 1.
inline std::unique_ptr<char[]> ExactText(const uint8_t* data, size_t size) {
  const size_t length = strnlen(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<char[]> text(new char[length + 1]);
  std::memcpy(text.get(), data, length);
  text[length] = '\0';
  return text;
}

// A text made of exactly `length` characters from `from`, in a block of its own.
inline std::unique_ptr<char[]> ExactPiece(const char* from, size_t length) {
  std::unique_ptr<char[]> text(new char[length + 1]);
  std::memcpy(text.get(), from, length);
  text[length] = '\0';
  return text;
}

// The same value: equal bits, or both NaN.
inline bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool Same(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The value the C library reads from a text of its own (the fuzz process keeps the "C" locale).
inline double LibraryReads(const char* from, size_t length) {
  std::unique_ptr<char[]> piece = ExactPiece(from, length);
  return std::strtod(piece.get(), nullptr);
}

}  // namespace vxf
