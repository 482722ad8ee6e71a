// The GDI32 functions the text overlay calls, under their Windows names. The Windows build links
// the system library; the Linux build leaves them undefined and the test program supplies them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/abi.h"

namespace vx {

using HGDIOBJ = void*;
using HFONT = void*;

constexpr int kFaceNameSize = 32;

// A font description as GDI takes and gives it. Stored in edit data and handed to the host, so
// its 60-byte layout is fixed.
struct LOGFONTA {
  int32_t lfHeight;            // 0x00
  int32_t lfWidth;             // 0x04
  int32_t lfEscapement;        // 0x08
  int32_t lfOrientation;       // 0x0C
  int32_t lfWeight;            // 0x10
  uint8_t lfItalic;            // 0x14
  uint8_t lfUnderline;         // 0x15
  uint8_t lfStrikeOut;         // 0x16
  uint8_t lfCharSet;           // 0x17
  uint8_t lfOutPrecision;      // 0x18
  uint8_t lfClipPrecision;     // 0x19
  uint8_t lfQuality;           // 0x1A
  uint8_t lfPitchAndFamily;    // 0x1B
  char lfFaceName[kFaceNameSize];  // 0x1C
};
static_assert(offsetof(LOGFONTA, lfHeight) == 0x00);
static_assert(offsetof(LOGFONTA, lfWidth) == 0x04);
static_assert(offsetof(LOGFONTA, lfEscapement) == 0x08);
static_assert(offsetof(LOGFONTA, lfOrientation) == 0x0C);
static_assert(offsetof(LOGFONTA, lfWeight) == 0x10);
static_assert(offsetof(LOGFONTA, lfItalic) == 0x14);
static_assert(offsetof(LOGFONTA, lfUnderline) == 0x15);
static_assert(offsetof(LOGFONTA, lfStrikeOut) == 0x16);
static_assert(offsetof(LOGFONTA, lfCharSet) == 0x17);
static_assert(offsetof(LOGFONTA, lfOutPrecision) == 0x18);
static_assert(offsetof(LOGFONTA, lfClipPrecision) == 0x19);
static_assert(offsetof(LOGFONTA, lfQuality) == 0x1A);
static_assert(offsetof(LOGFONTA, lfPitchAndFamily) == 0x1B);
static_assert(offsetof(LOGFONTA, lfFaceName) == 0x1C);
static_assert(sizeof(LOGFONTA) == 60);

}  // namespace vx

extern "C" {
vx::HFONT VX_STDCALL CreateFontIndirectA(const vx::LOGFONTA* description);
int VX_STDCALL GetObjectA(vx::HGDIOBJ object, int size, void* out);
int VX_STDCALL DeleteObject(vx::HGDIOBJ object);
}
