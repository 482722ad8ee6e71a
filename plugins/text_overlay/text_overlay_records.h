// The text overlay's records: the edit data the host stores for each placed object, and the run
// data that the engine reads in place while the object is attached to it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"
#include "platform/gdi32.h"

namespace vx::text_overlay {

// 96 bytes as registered; the text runs on past the fixed part, and the header's size field holds
// the record's actual size.
struct TextOverlayEditData {
  EditDataHeader Header;    // 0x00
  int16_t ObjectWidth;      // 0x14
  int16_t ObjectHeight;     // 0x16
  uint8_t AutoAddToEngine;  // 0x18
  uint8_t pad19[3];
  uint32_t TextColour;      // 0x1C
  LOGFONTA Font;            // 0x20
  uint8_t Transparency;     // 0x5C
  char Text[3];             // 0x5D: NUL-terminated, may continue past the fixed part
};
static_assert(offsetof(TextOverlayEditData, Header) == 0x00);
static_assert(offsetof(TextOverlayEditData, ObjectWidth) == 0x14);
static_assert(offsetof(TextOverlayEditData, ObjectHeight) == 0x16);
static_assert(offsetof(TextOverlayEditData, AutoAddToEngine) == 0x18);
static_assert(offsetof(TextOverlayEditData, TextColour) == 0x1C);
static_assert(offsetof(TextOverlayEditData, Font) == 0x20);
static_assert(offsetof(TextOverlayEditData, Transparency) == 0x5C);
static_assert(offsetof(TextOverlayEditData, Text) == 0x5D);
static_assert(sizeof(TextOverlayEditData) == 96);

struct TextOverlayRunData {
  HostHeader672 Header;            // 0x000
  ExprParamReader* ParamReader;    // 0x2A0
  uint32_t TextColour;             // 0x2A4
  HFONT Font;                      // 0x2A8: owned; 0 when no font could be made
  char* Text;                      // 0x2AC: owned copy; null for no text
  uint8_t Transparency;            // 0x2B0
  uint8_t pad2B1[3];
  RunDataHeader* AttachedEngine;   // 0x2B4: the engine last attached to
  uint8_t AutoAddPending;          // 0x2B8
  uint8_t pad2B9[7];
};
static_assert(offsetof(TextOverlayRunData, ParamReader) == 0x2A0);
static_assert(offsetof(TextOverlayRunData, TextColour) == 0x2A4);
static_assert(offsetof(TextOverlayRunData, Font) == 0x2A8);
static_assert(offsetof(TextOverlayRunData, Text) == 0x2AC);
static_assert(offsetof(TextOverlayRunData, Transparency) == 0x2B0);
static_assert(offsetof(TextOverlayRunData, AttachedEngine) == 0x2B4);
static_assert(offsetof(TextOverlayRunData, AutoAddPending) == 0x2B8);
static_assert(sizeof(TextOverlayRunData) == 704);

inline TextOverlayRunData* Data(RunDataHeader* rd) { return reinterpret_cast<TextOverlayRunData*>(rd); }

}  // namespace vx::text_overlay
