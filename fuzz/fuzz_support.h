// What the fuzz targets share: a failed property stops the run (libFuzzer keeps the input that
// broke it), and inputs are handed to the code under test in heap blocks of exactly their size, so
// that the sanitizer stops any read past them. Each target defines vxf::TestOneInput; the program's
// entry for an input (fuzz/one_input.cpp) calls it and holds it to freeing what it allocated.
#pragma once

#include <algorithm>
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

// One input, handled by the target: the checks of its properties are VX_FUZZ_CHECKs.
int TestOneInput(const uint8_t* data, size_t size);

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

// A stored edit-data record made from an input: its size word (the input's first bytes) taken
// modulo the bytes given plus `kMostBeyond`, in a block of exactly that size (at least the word
// itself, so the sanitizer stops any read past it) that holds the bytes given, zero beyond them,
// with the word set to the size it claims.
constexpr size_t kMostBeyond = 4096;
struct StoredRecord {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;       // what its size word says
  size_t blockSize;  // what the block holds: the size, or the word alone when that is larger
};
inline StoredRecord MakeStoredRecord(const uint8_t* given, size_t givenSize) {
  uint32_t sizeWord = 0;
  std::memcpy(&sizeWord, given, std::min(givenSize, sizeof sizeWord));
  StoredRecord r;
  r.size = sizeWord % (givenSize + kMostBeyond + 1);
  r.blockSize = std::max<size_t>(r.size, sizeof(uint32_t));
  r.bytes.reset(new uint8_t[r.blockSize]());
  std::memcpy(r.bytes.get(), given, std::min(givenSize, r.blockSize));
  const uint32_t word = uint32_t(r.size);
  std::memcpy(r.bytes.get(), &word, sizeof word);
  return r;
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
