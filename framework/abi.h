// Calling conventions and export markers shared by both builds (Windows i686 and Linux i686).
#pragma once

#include <cstdint>

#define VX_STDCALL __attribute__((stdcall))
#define VX_CDECL __attribute__((cdecl))

#if defined(_WIN32)
// Windows exports come from the generated .def file (plain names at fixed ordinals).
#define VX_EXPORT
#else
// The Linux shared objects export the same plain names; everything else stays hidden.
#define VX_EXPORT __attribute__((visibility("default")))
#endif

static_assert(sizeof(void*) == 4, "the plug-ins are 32-bit: every pointer in a record is 4 bytes");
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE float32/float64 expected");

namespace vx {

// Four-character object identifier, first character in the most significant byte.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
         uint32_t(uint8_t(d));
}

}  // namespace vx
