// The materials object's stored edit data: its record count, the upgrade from version 1 and the
// enumeration of the image ids its records name.
#include "plugins/materials/stored_materials.h"

#include <algorithm>
#include <cstring>

#include "engine/messages.h"
#include "framework/stored_edit_data.h"
#include "platform/kernel32.h"
#include "platform/tavrel.h"

namespace vx::materials {

int32_t StoredRecordCount(const void* editData, size_t recordSize) {
  if (editData == nullptr) return 0;
  const auto fixed = ReadStoredEditData<MaterialsEditData>(editData);
  const uint32_t size = fixed.Header.size;
  if (size < kEditDataFixedSize) return 0;
  const int32_t count = fixed.MaterialCount;
  if (count <= 0) return 0;
  const size_t room = (size - kEditDataFixedSize) / recordSize;
  return int32_t(std::min<size_t>(size_t(count), room));
}

}  // namespace vx::materials

using namespace vx;
using namespace vx::materials;

// Hands the host a version-2 copy of version-1 edit data in a new global block, or 0 to keep the
// stored data (another version, unreadable, or no memory for the copy).
extern "C" VX_EXPORT uint32_t VX_STDCALL UpdateEditStructure(uint32_t, const void* stored) {
  if (stored == nullptr) return 0;
  const auto fixed = ReadStoredEditData<MaterialsEditData>(stored);
  const uint32_t storedSize = fixed.Header.size;
  if (storedSize < sizeof(EditDataHeader)) return 0;  // not even a header to go by
  if (fixed.Header.version != kEditDataVersionOne) return 0;

  // Records that the stored data claims but does not hold are not carried over, and the new size
  // must fit its 32-bit word.
  constexpr size_t kMostRecords = (UINT32_MAX - kEditDataFixedSize) / sizeof(MaterialRecord);
  const int32_t records = std::min<int32_t>(StoredRecordCount(stored, kRecordSizeV1), int32_t(kMostRecords));
  const uint32_t size = uint32_t(kEditDataFixedSize + sizeof(MaterialRecord) * size_t(records));

  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, size);
  if (block == nullptr) return 0;
  auto* upgraded = static_cast<uint8_t*>(GlobalLock(block));
  if (upgraded == nullptr) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(upgraded, stored, std::min<size_t>(storedSize, kEditDataFixedSize));
  const auto* from = static_cast<const uint8_t*>(stored) + kEditDataFixedSize;
  for (int32_t i = 0; i < records; ++i) {
    // The bytes after each record's first 1044 (its add-tangents switch and padding) stay zero.
    std::memcpy(upgraded + kEditDataFixedSize + sizeof(MaterialRecord) * size_t(i), from + kRecordSizeV1 * size_t(i),
                kRecordSizeV1);
  }
  auto* header = reinterpret_cast<MaterialsEditData*>(upgraded);
  // The count says what the new data holds when the stored one claimed more than it held.
  if (header->MaterialCount > records) header->MaterialCount = records;
  header->Header.version = kEditDataVersion;
  header->Header.size = size;
  GlobalUnlock(block);
  return Word(block);
}

// Offers the host every image id of every stored record, all four slots each, in record order.
// On the first refusal the ids offered so far are undone, most recent first, and the refusal is
// the result.
extern "C" VX_EXPORT int32_t VX_STDCALL EnumElts(uint32_t, void* editData, HostEnumImageFn enumerate,
                                                 HostEnumImageFn undo, uint32_t lp1, uint32_t lp2) {
  if (enumerate == nullptr) return 0;
  const int32_t records = StoredRecordCount(editData, sizeof(MaterialRecord));
  auto idAt = [editData](int32_t offered) {
    uint8_t* record = const_cast<uint8_t*>(StoredRecord(editData, offered / kTextureSlots));
    return reinterpret_cast<uint16_t*>(record + offsetof(MaterialRecord, ImageId) +
                                       sizeof(uint16_t) * size_t(offered % kTextureSlots));
  };
  const int32_t ids = records * kTextureSlots;
  for (int32_t offered = 0; offered < ids; ++offered) {
    const int32_t refusal = enumerate(idAt(offered), 0, lp1, lp2);
    if (refusal == 0) continue;
    if (undo != nullptr) {
      for (int32_t back = offered - 1; back >= 0; --back) undo(idAt(back), 0, lp1, lp2);
    }
    return refusal;
  }
  return 0;
}
