// The billboard's stored records: a short current record read at creation only as far as its size
// word says, the editor's display of a placed object, and the upgrade of older and other records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/services.h"
#include "testkit/fixtures/billboard_support.h"
#include "testkit/standins/host.h"
#include "testkit/standins/kernel32_standin.h"

namespace {

using namespace vxt;
using namespace vxt::billboard;
using vx::billboard::BillboardEditData;

std::vector<uint8_t> BytesOf(const BillboardEditData& e) {
  const auto* p = reinterpret_cast<const uint8_t*>(&e);
  return std::vector<uint8_t>(p, p + sizeof e);
}

// ---------------------------------------------------------------- creation from a short record

// A current-version record whose size word says it is shorter is read only as far as it goes.
TEST_F(Billboard, CreationReadsAShortRecordOnlyAsFarAsItGoes) {
  edit.AutoAddToEngine = 1;
  edit.Transpose2DMode = 1;
  struct Case {
    uint32_t size;
    bool hasHeight, hasColours, hasAutoAdd, hasMode;
  };
  const Case cases[] = {
      {0x5C, false, false, false, false},
      {0x6E, true, true, false, false},
      {0x70, true, true, true, false},
      {116, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    BillboardEditData stored = edit;
    stored.Header.size = c.size;
    // Held in a buffer of exactly that size: a read past it is caught by the sanitizer.
    std::vector<uint8_t> exact(c.size);
    std::memcpy(exact.data(), &stored, c.size);
    // And in a full-size buffer whose bytes past the size word must not be read either.
    const std::vector<uint8_t> full = BytesOf(stored);
    const std::vector<uint8_t>* holders[] = {&exact, &full};
    for (const std::vector<uint8_t>* bytes : holders) {
      Make(bytes->data(), 40, 50);
      EXPECT_EQ(B().Width, 32.0f);
      EXPECT_EQ(B().Height, c.hasHeight ? 16.0f : 0.0f);
      EXPECT_EQ(B().TopVertexColour, c.hasColours ? 0x00FF8040u : 0u);
      EXPECT_EQ(B().BottomVertexAlpha, c.hasColours ? 100 : 0);
      EXPECT_EQ(B().node.AutoAddPending, c.hasAutoAdd ? 1 : 0);
      EXPECT_EQ(B().Transpose2DMode, c.hasMode ? 1 : 0);
      EXPECT_EQ(B().node.Position[0], c.hasMode ? 40.0f : 1.5f);
      frame.Destroy(lib, rd);
    }
  }
  rd = nullptr;
  EXPECT_TRUE(engine.messages.empty());
}

// ---------------------------------------------------------------- editor entry points

TEST_F(Billboard, EditorDisplayKeepsTheEditorPositionOnly) {
  using Display = void(VX_STDCALL*)(uint32_t, uint32_t, const void*, void*, uint32_t);
  auto display = lib.Export<Display>("EditorDisplay");
  ASSERT_NE(display, nullptr);
  vx::billboard::PlacedObject placed{0xDEAD, -12, 300};
  BillboardEditData e = TypicalEdit();
  BillboardEditData expected = e;
  expected.EditorX = -12.0f;
  expected.EditorY = 300.0f;
  display(1, 2, &placed, &e, 5);
  EXPECT_EQ(std::memcmp(&e, &expected, sizeof e), 0);
  display(1, 2, nullptr, &e, 5);
  display(1, 2, &placed, nullptr, 5);
  EXPECT_EQ(std::memcmp(&e, &expected, sizeof e), 0);
}

class BillboardUpgrade : public Billboard {
 protected:
  uint32_t Upgrade(const void* stored) {
    auto update = lib.Export<uint32_t(VX_STDCALL*)(uint32_t, const void*)>("UpdateEditStructure");
    return update(0xBAD, stored);
  }
};

TEST_F(BillboardUpgrade, OlderAndOtherRecordsBecomeCurrentCopies) {
  struct Case {
    const char* name;
    uint32_t version;
    uint32_t sizeWord;
    size_t bytesHeld;      // the stored record's real extent
    int16_t expectedMode;  // the mode the upgraded copy holds
  };
  const Case cases[] = {
      {"version 1, 112 bytes", 1, 112, 112, 0},
      {"version 0, 112 bytes", 0, 112, 112, 0},
      {"version 1, 116 bytes with stray mode bytes", 1, 116, 116, 0},
      {"version 3 keeps its mode", 3, 116, 116, 5},
      {"a longer record", 1, 200, 200, 0},
      {"a size word negative as a signed number", 1, 0xFFFFFFF0u, 116, 0},
      {"a record shorter than the fields", 1, 60, 60, 0},
      {"the header alone", 1, 20, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> stored(c.bytesHeld, 0);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = uint8_t(0x20 + i);
    BillboardEditData fields = TypicalEdit();
    fields.Transpose2DMode = 5;
    std::memcpy(stored.data(), &fields, std::min(stored.size(), sizeof fields));
    std::memcpy(stored.data() + 0, &c.sizeWord, 4);
    std::memcpy(stored.data() + 8, &c.version, 4);
    const std::vector<uint8_t> original = stored;

    const uint32_t handle = Upgrade(stored.data());
    ASSERT_NE(handle, 0u);
    vx::HGLOBAL block = vx::PointerFromWord<void>(handle);
    ASSERT_EQ(BlockSize(block), 116u);
    EXPECT_EQ(BlockLocks(block), 0) << "unlocked before it is handed over";
    ASSERT_EQ(Kernel32().allocFlags.size(), 1u);
    EXPECT_NE(Kernel32().allocFlags[0] & vx::GMEM_ZEROINIT, 0u);

    std::vector<uint8_t> expected(116, 0);
    std::memcpy(expected.data(), original.data(), std::min<size_t>(c.bytesHeld, 116));
    const uint32_t size = 116, version = 2;
    std::memcpy(expected.data() + 0, &size, 4);
    std::memcpy(expected.data() + 8, &version, 4);
    std::memcpy(expected.data() + 0x70, &c.expectedMode, 2);
    EXPECT_EQ(std::vector<uint8_t>(BlockBytes(block), BlockBytes(block) + 116), expected);
    EXPECT_EQ(stored, original) << "the stored record is the host's and stays as it was";

    // The upgraded record makes a working billboard.
    Make(BlockBytes(block), 3, 4);
    EXPECT_EQ(B().Transpose2DMode, c.expectedMode);
    frame.Destroy(lib, rd);
    rd = nullptr;  // a row that stops early must not leave TearDown a record destroyed already
    HostReleasesBlock(block);
    EXPECT_EQ(Kernel32().liveBlocks(), 0);
    ResetKernel32();
  }
}

TEST_F(BillboardUpgrade, ACurrentOrHeaderlessRecordIsKept) {
  BillboardEditData current = TypicalEdit();
  EXPECT_EQ(Upgrade(&current), 0u);
  current.Header.size = 40;  // a current record of another size is kept as well
  EXPECT_EQ(Upgrade(&current), 0u);

  // Too short to hold a version: reading one would run past the record.
  std::vector<uint8_t> headerless(8, 0);
  const uint32_t size = 8;
  std::memcpy(headerless.data(), &size, 4);
  EXPECT_EQ(Upgrade(headerless.data()), 0u);
  EXPECT_EQ(Upgrade(nullptr), 0u);
  EXPECT_TRUE(Kernel32().allocFlags.empty()) << "nothing allocated";
}

TEST_F(BillboardUpgrade, NoMemoryKeepsTheStoredRecordAndLeaksNothing) {
  BillboardEditData old = TypicalEdit();
  old.Header.version = 1;
  Kernel32().refuseAlloc = true;
  EXPECT_EQ(Upgrade(&old), 0u);
  Kernel32().refuseAlloc = false;
  Kernel32().refuseLock = true;
  EXPECT_EQ(Upgrade(&old), 0u);
  EXPECT_EQ(Kernel32().blocksAllocated, 1);
  EXPECT_EQ(Kernel32().liveBlocks(), 0) << "the block that could not be locked is released";
}

}  // namespace
