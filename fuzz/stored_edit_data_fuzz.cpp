// The readers of stored edit data that work without an object: the billboard's and the materials'
// upgrades and the materials' and image overlay's enumeration of image ids. The record is handed
// over in a block of exactly the size its word names. An upgrade hands back a current record whose
// size word is its block's size, or nothing; an enumeration offers only ids inside the record and,
// when the host refuses one, takes back exactly the ones offered before, last first.
#include <algorithm>
#include <memory>
#include <vector>

#include "framework/records.h"
#include "fuzz/fuzz_support.h"
#include "platform/tavrel.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"
#include "testkit/standins/kernel32_standin.h"

namespace {

using UpdateFn = uint32_t(VX_STDCALL*)(uint32_t, const void*);
using EnumFn = int32_t(VX_STDCALL*)(uint32_t, void*, vx::HostEnumImageFn, vx::HostEnumImageFn, uint32_t, uint32_t);

constexpr uint32_t kCurrentVersion = 2;  // the billboard's and the materials' alike

struct World {
  std::unique_ptr<vxt::PluginLibrary> billboard, materials, overlay;
};
World* g_world = nullptr;

// One enumeration: the ids offered and taken back, and the offer the host refuses.
struct Visit {
  const uint8_t* begin;
  const uint8_t* end;
  size_t refuseAt;
  std::vector<uint16_t*> offered, undone;
};
Visit* g_visit = nullptr;

int32_t VX_STDCALL Offer(uint16_t* id, uint32_t, uint32_t, uint32_t) {
  const auto* at = reinterpret_cast<const uint8_t*>(id);
  VX_FUZZ_CHECK(at >= g_visit->begin && at + sizeof(uint16_t) <= g_visit->end);
  g_visit->offered.push_back(id);
  *id = uint16_t(*id + 1);  // the host renumbers the image
  return g_visit->offered.size() == g_visit->refuseAt ? 7 : 0;
}

int32_t VX_STDCALL Undo(uint16_t* id, uint32_t, uint32_t, uint32_t) {
  g_visit->undone.push_back(id);
  *id = uint16_t(*id - 1);
  return 0;
}

void Upgrade(vxt::PluginLibrary& lib, const uint8_t* stored) {
  auto update = lib.Export<UpdateFn>("UpdateEditStructure");
  const uint32_t handle = update(0, stored);
  if (handle != 0) {
    auto block = reinterpret_cast<vx::HGLOBAL>(uintptr_t(handle));
    const uint8_t* bytes = vxt::BlockBytes(block);
    VX_FUZZ_CHECK(bytes != nullptr);
    VX_FUZZ_CHECK(vxt::BlockLocks(block) == 0);
    vx::EditDataHeader header;
    VX_FUZZ_CHECK(vxt::BlockSize(block) >= sizeof header);
    std::memcpy(&header, bytes, sizeof header);
    VX_FUZZ_CHECK(header.size == vxt::BlockSize(block));
    VX_FUZZ_CHECK(header.version == kCurrentVersion);
    vxt::HostReleasesBlock(block);
  }
  VX_FUZZ_CHECK(vxt::Kernel32().liveBlocks() == 0);
  VX_FUZZ_CHECK(vxt::Kernel32().errors.empty());
}

void Enumerate(vxt::PluginLibrary& lib, uint8_t* stored, size_t blockSize, size_t refuseAt) {
  Visit visit{stored, stored + blockSize, refuseAt, {}, {}};
  g_visit = &visit;
  const std::vector<uint8_t> before(stored, stored + blockSize);
  auto enumerate = lib.Export<EnumFn>("EnumElts");
  const int32_t result = enumerate(0, stored, &Offer, &Undo, 1, 2);
  g_visit = nullptr;
  if (refuseAt != 0 && refuseAt <= visit.offered.size()) {
    VX_FUZZ_CHECK(result == 7);
    VX_FUZZ_CHECK(visit.offered.size() == refuseAt);
    const std::vector<uint16_t*> expected(visit.offered.rbegin() + 1, visit.offered.rend());
    VX_FUZZ_CHECK(visit.undone == expected);
    // What was renumbered and taken back is as it was, but for the refused id.
    uint16_t* refused = visit.offered.back();
    --*refused;
    VX_FUZZ_CHECK(std::equal(before.begin(), before.end(), stored));
  } else {
    VX_FUZZ_CHECK(result == 0);
    VX_FUZZ_CHECK(visit.undone.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_world = new World{std::make_unique<vxt::PluginLibrary>("VorlanxBI"), std::make_unique<vxt::PluginLibrary>("VorlanxMA"),
                      std::make_unique<vxt::PluginLibrary>("VorlanxIM")};
  vxt::ResetKernel32();
  return 0;
}

int vxf::TestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t reader = data[0] % 4;
  const size_t refuseAt = data[1] % 8;  // 0: the host takes every id
  const uint8_t* given = data + 2;
  const size_t givenSize = size - 2;

  const vxf::StoredRecord record = vxf::MakeStoredRecord(given, givenSize);
  uint8_t* stored = record.bytes.get();
  const size_t blockSize = record.blockSize;

  switch (reader) {
    case 0: Upgrade(*g_world->billboard, stored); break;
    case 1: Upgrade(*g_world->materials, stored); break;
    case 2: Enumerate(*g_world->materials, stored, blockSize, refuseAt); break;
    default: Enumerate(*g_world->overlay, stored, blockSize, refuseAt); break;
  }
  // The stand-in's record of each call is not needed across inputs.
  vxt::ReleaseRecord(vxt::Kernel32().allocFlags);
  return 0;
}
