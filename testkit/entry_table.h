// Checking a plug-in's registered entries against the table the plug-in is written from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/registry.h"
#include "testkit/host.h"

namespace vxt {

// One entry as its table gives it.
struct EntryRow {
  const char* title;
  std::vector<uint16_t> types;
  std::vector<std::string> prompts;
  uint16_t flags;  // conditions: flags; expressions: the registered kind
};

// Checks the plug-in's table of one kind against `rows`, in host numbering: title, parameter types
// and prompts, flags; the routine the host's array holds at the entry's number is the entry's own
// (and the only routine slot it sets); the count and the array's terminator handed to the host.
void CheckEntryTable(const PluginLibrary& lib, vx::AceKind kind, const std::vector<EntryRow>& rows);

}  // namespace vxt
