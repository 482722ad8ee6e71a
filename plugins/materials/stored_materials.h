// Reading the materials object's stored edit data, whose record count and size word the host
// keeps apart: a count is never trusted beyond the records the size word leaves room for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/materials/materials_records.h"

namespace vx::materials {

constexpr uint32_t kEditDataVersion = 2;
constexpr uint32_t kEditDataVersionOne = 1;

// The number of whole records of `recordSize` bytes that the stored edit data holds: its
// `MaterialCount` (none when 0 or less), but never more than its size word leaves room for after
// the 28 bytes of header and words (none when the size word is below them).
int32_t StoredRecordCount(const void* editData, size_t recordSize);

// The stored record `i` (version 2, 1048 bytes apart).
inline const uint8_t* StoredRecord(const void* editData, int32_t i) {
  return static_cast<const uint8_t*>(editData) + kEditDataFixedSize + sizeof(MaterialRecord) * size_t(i);
}

}  // namespace vx::materials
