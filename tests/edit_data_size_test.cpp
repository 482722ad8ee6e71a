// Stored edit data shorter than a plug-in's current layout: every plug-in reads it only as far as
// its size word says, and creates the same object as from the full layout with the missing bytes
// zero. Each short record lives in a heap block of exactly its size, so that the sanitizer stops
// any read past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/records.h"
#include "testkit/standins/gdi32_standin.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"
#include "testkit/standins/kernel32_standin.h"
#include "testkit/standins/tavrel_standin.h"
#include "testkit/standins/user32_standin.h"
#include "vx_plugin_list.h"

using namespace vxt;

namespace {

struct PluginCase {
  const char* name;
  // Where the record's fixed fields end and the part whose length the size word alone gives (the
  // materials' records, the image overlay's ids, the text overlay's text) begins.
  size_t tailOffset;
};
const PluginCase kPlugins[] = {{"VorlanxLI", 132}, {"VorlanxPR", 176}, {"VorlanxMA", 28}, {"VorlanxCA", 136},
                               {"VorlanxMO", 20},  {"VorlanxBI", 116}, {"VorlanxIM", 0x24}, {"Vorlanx2T", 0x5D}};
void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.name; }
constexpr size_t kNoTailOffset = size_t(-1);

// One case per shipped plug-in; one missing from the table above has no tail offset, and fails.
std::vector<PluginCase> ShippedCases() {
  std::vector<PluginCase> cases;
  for (const vx::ShippedPlugin& plugin : vx::kShippedPlugins) {
    auto found = std::find_if(std::begin(kPlugins), std::end(kPlugins),
                              [&](const PluginCase& c) { return std::strcmp(c.name, plugin.file) == 0; });
    cases.push_back(found != std::end(kPlugins) ? *found : PluginCase{plugin.file, kNoTailOffset});
  }
  return cases;
}

constexpr size_t kHeaderSize = sizeof(vx::EditDataHeader);

// Bytes that differ from field to field and are rarely zero.
uint8_t PatternByte(size_t i) { return uint8_t(0x5B + 37 * i); }

void PutSize(std::vector<uint8_t>& bytes, uint32_t size) { std::memcpy(bytes.data(), &size, sizeof size); }

class ShortEditData : public ::testing::TestWithParam<PluginCase> {
 protected:
  void SetUp() override {
    ResetTavrel();
    ResetGdi();
    ResetKernel32();
    ResetUser32();
    InstallTavrel(frame);
    ASSERT_NE(GetParam().tailOffset, kNoTailOffset) << "no tail offset known for " << GetParam().name;
  }

  // A zero-filled record of the plug-in's registered size, its size word set.
  static std::vector<uint8_t> ZeroRecord(const PluginLibrary& lib) {
    std::vector<uint8_t> zeroRecord(lib.infos().editDataSize, 0);
    PutSize(zeroRecord, uint32_t(zeroRecord.size()));
    return zeroRecord;
  }

  // The run data that creation makes from `editData`, as it stands once the plug-in has released
  // what it owns (every owned pointer is cleared then), created in one fixed slot each time.
  std::vector<uint8_t> CreatedFrom(const void* editData) {
    std::srand(1);  // a creation may draw a random number: the same one each time
    RunDataHeader* rd = frame.Create(*lib, editData, 17, -9, 3);
    auto destroy = lib->Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
    destroy(rd, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(rd);
    std::vector<uint8_t> image(bytes, bytes + lib->runDataSize());
    frame.RemoveObject(rd);
    return image;
  }

  void ExpectNothingHeld() {
    EXPECT_EQ(Tavrel().liveImages(), 0);
    EXPECT_EQ(Tavrel().liveSurfaces(), 0);
    EXPECT_EQ(Tavrel().liveReaders(), 0);
    EXPECT_EQ(Gdi().liveFonts(), 0);
    EXPECT_EQ(Kernel32().liveBlocks(), 0);
    EXPECT_TRUE(frame.errors.empty()) << frame.errors.front();
  }

  std::unique_ptr<PluginLibrary> lib = std::make_unique<PluginLibrary>(GetParam().name);
  // Declared before the frame, which is gone by its second reading.
  HeapBalance heapBalance{*lib, ZeroRecord(*lib), "the test and its frame"};
  Frame frame;
};

TEST_P(ShortEditData, FieldsBeyondTheSizeWordCountAsZero) {
  const size_t full = lib->infos().editDataSize;
  ASSERT_GE(full, kHeaderSize);
  for (size_t size = 0; size <= full + 8; ++size) {
    SCOPED_TRACE("size word " + std::to_string(size));
    // The stored record: exactly `size` bytes (the size word itself always present).
    std::vector<uint8_t> stored(std::max<size_t>(size, 4));
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = PatternByte(i);
    PutSize(stored, uint32_t(size));
    auto exact = std::make_unique<uint8_t[]>(stored.size());
    std::memcpy(exact.get(), stored.data(), stored.size());

    // The same record with every fixed field present: its bytes up to `size`, zero after, or all
    // zero when the record is too short for its header; its variable part as long as the stored one's.
    const size_t referenceSize = std::max(size, GetParam().tailOffset);
    std::vector<uint8_t> reference(std::max(full, referenceSize), 0);
    if (size >= kHeaderSize) std::memcpy(reference.data(), stored.data(), size);
    PutSize(reference, uint32_t(referenceSize));

    const std::vector<uint8_t> fromShort = CreatedFrom(exact.get());
    const std::vector<uint8_t> fromFull = CreatedFrom(reference.data());
    ASSERT_EQ(fromShort.size(), fromFull.size());
    for (size_t i = 0; i < fromShort.size(); ++i) {
      ASSERT_EQ(fromShort[i], fromFull[i]) << "run-data byte 0x" << std::hex << i;
    }
  }
  ExpectNothingHeld();
}

TEST_P(ShortEditData, AHeaderOnlyRecordGivesTheZeroRecordsObject) {
  const std::vector<uint8_t> expected = CreatedFrom(ZeroRecord(*lib).data());
  for (uint32_t size : {0u, 1u, 19u, 20u}) {
    SCOPED_TRACE(size);
    auto exact = std::make_unique<uint8_t[]>(std::max<uint32_t>(size, 4));
    std::memset(exact.get(), 0xEE, std::max<uint32_t>(size, 4));
    std::memcpy(exact.get(), &size, 4);
    EXPECT_EQ(CreatedFrom(exact.get()), expected);
  }
  ExpectNothingHeld();
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, ShortEditData, ::testing::ValuesIn(ShippedCases()),
                         [](const ::testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

}  // namespace
