// What each plug-in supplies to the shared framework: its constants and its own parts of object
// creation, per-frame handling and destruction.
#pragma once

#include <cstdint>

#include "framework/records.h"

namespace vx {

struct PluginConstants {
  uint32_t identifier;
  uint16_t editDataSize;
  uint32_t objectFlags;
  uint16_t extraFlags;
  uint16_t editDataVersion;
  uint32_t runDataSize;
  uint32_t headerSize;     // where the plug-in's own fields begin (its reader's address first)
  int32_t handleResult;    // the fixed result of HandleRunObject
};

namespace plugin {
// Defined once by every plug-in.
extern const PluginConstants kConstants;
// The plug-in's own initialisation from the edit data (after the common part of creation).
void Create(RunDataHeader* rd, const void* editData, const CreationRecord* creation);
// The plug-in's per-frame work; the framework returns the fixed result.
void Handle(RunDataHeader* rd);
// The plug-in's own teardown (before the framework frees the reader).
void Destroy(RunDataHeader* rd);
}  // namespace plugin

// The object's expression-parameter reader, stored in the first own field of its run data.
inline ExprParamReader*& ReaderSlot(RunDataHeader* rd) {
  return *FieldAt<ExprParamReader*>(rd, plugin::kConstants.headerSize);
}

}  // namespace vx
