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

// One entry of a table that lists all three kinds together, each kind's rows in number order.
struct KindedEntryRow {
  vx::AceKind kind;
  std::string title;
  std::vector<uint16_t> types;
  std::vector<std::string> prompts;
  uint16_t flags = 0;
  bool doNothing = false;  // its routine is the shared do-nothing routine
};

// Checks every row against the entry of its kind at its number: title, parameter types and
// prompts, flags; the host's array holds the entry's own routine there; a do-nothing row, and only
// such a row, has the shared routine that answers 0.
void CheckKindedEntries(const PluginLibrary& lib, const std::vector<KindedEntryRow>& rows);

}  // namespace vxt
