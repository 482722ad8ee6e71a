// The stand-in GDI: the three font functions the text overlay calls, with counters of the fonts
// made and deleted and a switch that refuses descriptions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi32.h"

namespace vxt {

struct GdiStandIn {
  int fontsCreated = 0;
  int fontsDeleted = 0;
  int liveFonts() const { return fontsCreated - fontsDeleted; }
  // Every description handed to CreateFontIndirectA, refused ones included.
  std::vector<vx::LOGFONTA> requests;
  // Answers true for a description that CreateFontIndirectA refuses (returns 0).
  std::function<bool(const vx::LOGFONTA&)> refuse;
  // Calls GDI would have taken badly: an unterminated face name, a delete of no live object.
  std::vector<std::string> errors;
  // The live fonts and their descriptions, by handle.
  std::map<vx::HGDIOBJ, vx::LOGFONTA> fonts;
  // Off: the descriptions are not kept in `requests`, so that a long run does not grow the list
  // (the benchmark creates a font at every object it creates).
  bool record = true;
};

// The process's one stand-in GDI.
GdiStandIn& Gdi();
// Forgets every font and counter (for the start of a test).
void ResetGdi();

}  // namespace vxt
