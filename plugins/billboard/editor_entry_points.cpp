// The billboard's editor entry points: the editor position kept in the edit data, and the upgrade
// of edit data stored by an older version.
#include <algorithm>
#include <cstring>

#include "framework/plugin.h"
#include "framework/services.h"
#include "node/node.h"
#include "platform/kernel32.h"
#include "plugins/billboard/billboard_records.h"

using vx::billboard::BillboardEditData;
using vx::billboard::PlacedObject;

// Keeps the object's editor position in its edit data; nothing else.
extern "C" VX_EXPORT void VX_STDCALL EditorDisplay(uint32_t, uint32_t, const PlacedObject* placed,
                                                   BillboardEditData* edit, uint32_t) {
  if (placed == nullptr || edit == nullptr) return;
  edit->EditorX = float(placed->x);
  edit->EditorY = float(placed->y);
}

// Hands the host a current-version copy of older edit data in a new global block, or 0 to keep
// the stored record (already current, unreadable, or no memory for the copy).
extern "C" VX_EXPORT uint32_t VX_STDCALL UpdateEditStructure(uint32_t, const vx::EditDataHeader* stored) {
  using namespace vx;
  if (stored == nullptr) return 0;
  const uint32_t storedSize = stored->size;
  if (storedSize < sizeof(EditDataHeader)) return 0;  // not even a header to go by
  const uint32_t version = stored->version;
  if (version == billboard::kEditDataVersion) return 0;

  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, sizeof(BillboardEditData));
  if (block == nullptr) return 0;
  auto* upgraded = static_cast<BillboardEditData*>(GlobalLock(block));
  if (upgraded == nullptr) {
    GlobalFree(block);
    return 0;
  }
  // Never read past the stored record nor write past the new one; what is not copied stays zero.
  std::memcpy(upgraded, stored, std::min<uint32_t>(storedSize, sizeof(BillboardEditData)));
  // Before version 2 the bytes at the mode's place meant nothing; a later version keeps them.
  if (version < billboard::kEditDataVersion) upgraded->Transpose2DMode = node::kNoTransposition;
  upgraded->Header.size = sizeof(BillboardEditData);
  upgraded->Header.version = billboard::kEditDataVersion;
  GlobalUnlock(block);
  return Word(block);
}
