// The registry as the Linux twin of a plug-in lets the tests and the benchmark read it: the tables
// of the three kinds in host numbering, and a hook that sees each entry torn down at unload. A twin
// exports it as `const RegistryView* VxRegistryForTests()`; a .qpx has none.
#pragma once

#include "framework/registry.h"

namespace vx {

struct RegistryView {
  const AceTable* tables[3];  // indexed by AceKind
  void (*setTeardownObserver)(TeardownObserver);
};

// The name of the export that gives it, and the export's type.
constexpr char kRegistryViewExport[] = "VxRegistryForTests";
using RegistryViewExport = const RegistryView* (*)();

}  // namespace vx
