// The movement plug-in's records: the run data the host allocates for each object and the bare
// edit-data header the host stores for it. Nothing of either is read by the engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"

namespace vx::movement {

struct MovementList;

struct Float3 {
  float x;
  float y;
  float z;
};
static_assert(sizeof(Float3) == 12);

struct MovementRunData {
  HostHeader360 Header;         // 0x000
  ExprParamReader* ParamReader; // 0x168
  MovementList* Movements;      // 0x16C: owned
  int32_t CachedOldX;           // 0x170: the first-person camera cache's key ...
  int32_t CachedOldY;           // 0x174
  int32_t CachedNewX;           // 0x178
  int32_t CachedNewY;           // 0x17C
  Float3 CachedPosition;        // 0x180: ... and its values
  Float3 CachedTarget;          // 0x18C
  int32_t RecordedCursorX;      // 0x198
  int32_t RecordedCursorY;      // 0x19C
};
static_assert(offsetof(MovementRunData, ParamReader) == 0x168);
static_assert(offsetof(MovementRunData, Movements) == 0x16C);
static_assert(offsetof(MovementRunData, CachedOldX) == 0x170);
static_assert(offsetof(MovementRunData, CachedOldY) == 0x174);
static_assert(offsetof(MovementRunData, CachedNewX) == 0x178);
static_assert(offsetof(MovementRunData, CachedNewY) == 0x17C);
static_assert(offsetof(MovementRunData, CachedPosition) == 0x180);
static_assert(offsetof(MovementRunData, CachedTarget) == 0x18C);
static_assert(offsetof(MovementRunData, RecordedCursorX) == 0x198);
static_assert(offsetof(MovementRunData, RecordedCursorY) == 0x19C);
static_assert(sizeof(MovementRunData) == 416);

// Nothing is persisted: the edit data is the host's header alone.
struct MovementEditData {
  EditDataHeader Header;  // 0x00
};
static_assert(sizeof(MovementEditData) == 20);

}  // namespace vx::movement
