// Reading a stored edit-data record. The host keeps the record as the application file holds it,
// which may be shorter than the plug-in's current layout (an older or damaged file): the record
// is read only as far as its size word says, and what lies beyond counts as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "framework/records.h"

namespace vx {

// The size word of a stored record.
inline uint32_t StoredEditDataSize(const void* stored) {
  uint32_t size;
  std::memcpy(&size, stored, sizeof size);
  return size;
}

// Fills `out` (`outSize` bytes) from the stored record: at most as many bytes as its size word
// names, the rest zero. A record too short for its header gives an all-zero result, the defaults of
// a zero-filled record.
inline void CopyStoredEditData(const void* stored, void* out, size_t outSize) {
  std::memset(out, 0, outSize);
  if (stored == nullptr) return;
  const uint32_t size = StoredEditDataSize(stored);
  if (size < sizeof(EditDataHeader)) return;
  std::memcpy(out, stored, size < outSize ? size_t(size) : outSize);
}

// The fixed part of a stored record as a local record of the current layout.
template <typename Record>
Record ReadStoredEditData(const void* stored) {
  static_assert(std::is_trivially_copyable_v<Record>, "edit data is a plain record");
  Record record;
  CopyStoredEditData(stored, &record, sizeof record);
  return record;
}

}  // namespace vx
