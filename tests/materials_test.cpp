// The materials object's life and its material list: creation from stored edit data, the list
// actions and expressions with the index rule, record addresses, destruction with its images,
// the edit-data upgrade and the enumeration of stored image ids.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "framework/services.h"
#include "testkit/fixtures/materials_support.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/heap_probe.h"
#include "testkit/standins/kernel32_standin.h"
#include "testkit/standins/tavrel_standin.h"

namespace {

using namespace vxt;
using namespace vxt::materials;
using vx::materials::kEditDataFixedSize;
using vx::materials::kRecordSizeV1;

// Stride of a current record. The offsets into the edit data below are counted in it.
constexpr size_t kRecordSize = sizeof(MaterialRecord);

// Raw bytes of a whole record, padding included, for byte-for-byte comparisons.
std::vector<uint8_t> BytesOf(const MaterialRecord* r) {
  const auto* p = reinterpret_cast<const uint8_t*>(r);
  return std::vector<uint8_t>(p, p + sizeof *r);
}

// The default material, written out field by field from the documented defaults.
MaterialRecord DefaultMaterial(const char* name, int32_t position, void* owner) {
  MaterialRecord r;
  // Zeroed first, so padding and every field not set below compare as zero.
  std::memset(&r, 0, sizeof r);
  std::strcpy(r.Name, name);
  r.Index = position;
  for (int s = 0; s < 4; ++s) r.RenderTargetSizeExponent[s] = 9;
  r.AmbientColour = 0xFFFFFF;
  r.BackfaceCulling = 1;
  r.DiffuseColour = 0xFFFFFF;
  r.GouraudShading = 1;
  r.Lighting = 1;
  r.SpecularColour = 0xFFFFFF;
  r.Thickness = 1.0f;
  r.ZBuffer = 1;
  r.ZWrite = 1;
  r.AntiAliasing = 4;
  r.VertexColourMaterial = 1;
  r.ColourMaskRed = r.ColourMaskGreen = r.ColourMaskBlue = r.ColourMaskAlpha = 1;
  std::strcpy(r.VertexShaderEntryPoint, "main");
  std::strcpy(r.PixelShaderEntryPoint, "main");
  // A new record's Owner points back at the object's data, as a created one's does.
  r.Owner = static_cast<MaterialsRunData*>(owner);
  return r;
}

class Materials : public MaterialsTest {
 protected:
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Names go through the E_NAME expression, so they are read the way the host would read them.
    for (int32_t i = 0; i < Count(); ++i) names.push_back(TextExpr(E_NAME, {Int(i)}));
    return names;
  }
  std::vector<int32_t> Indices() {
    std::vector<int32_t> indices;
    // Indices are read straight from each record's stored Index field.
    for (int32_t i = 0; i < Count(); ++i) indices.push_back(Record(i)->Index);
    return indices;
  }
  // Answers -1 where no name matches, as the tests below show.
  int32_t Find(const std::string& name) { return IntExpr(E_INDEX, {Text(name)}); }
};

// ---------------------------------------------------------------- creation

TEST_F(Materials, CreationTakesStoredRecordsByteForByte) {
  // Stored index 7 deliberately differs from its position 0.
  std::vector<MaterialRecord> stored = {StoredMaterial("Brick", 7), StoredMaterial("Glass", 1),
                                        StoredMaterial("Water", 2)};
  Make(EditData(stored));
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(rd->x, 12);
  EXPECT_EQ(rd->y, 34);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Only the pointer fields are not taken from storage: both sources start null and Owner points
    // at this object's data.
    MaterialRecord expected = stored[size_t(i)];
    expected.VertexShaderSource = nullptr;
    expected.PixelShaderSource = nullptr;
    expected.Owner = &D();
    EXPECT_EQ(BytesOf(Record(i)), BytesOf(&expected));
  }
  EXPECT_EQ(Record(0)->Index, 7) << "a stored index stays, even where it is not the position";
  // The callback pointer is set at creation, while no texture or callback engine is recorded yet.
  EXPECT_NE(D().ShaderCallback, nullptr);
  EXPECT_EQ(D().TextureEngine, nullptr);
  EXPECT_EQ(D().CallbackEngine, nullptr);
  EXPECT_EQ(D().CallbackMaterialIndex, 0);
  // Creation loads nothing, looks for no engine and sends nothing.
  EXPECT_EQ(Tavrel().imagesAdded + Tavrel().opens, 0);
  EXPECT_TRUE(engine.messages.empty());
}

TEST_F(Materials, HandleRunObjectAnswersOneAndChangesNothing) {
  Make(EditData({StoredMaterial("Brick", 0)}));
  // Snapshot of the run data's first 396 bytes, to show that handling the object writes nothing
  // there.
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(rd), reinterpret_cast<uint8_t*>(rd) + 396);
  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(rd), reinterpret_cast<uint8_t*>(rd) + 396), before);
}

// The count is never trusted beyond the records that the size word leaves room for.
TEST_F(Materials, CreationReadsNoMoreRecordsThanTheEditDataHolds) {
  const std::vector<MaterialRecord> two = {StoredMaterial("A", 0), StoredMaterial("B", 1)};
  // Fixed part plus both records: the smallest size word that still holds two records.
  const uint32_t full = uint32_t(kEditDataFixedSize + 2 * kRecordSize);
  struct Case {
    const char* what;
    std::optional<int32_t> count;
    std::optional<uint32_t> size;
    int32_t expected;
  } cases[] = {
      {"as stored", std::nullopt, std::nullopt, 2},
      {"count beyond the records", 3, std::nullopt, 2},
      {"count at the int32 maximum", INT32_MAX, std::nullopt, 2},
      {"size word one byte short of the second record", std::nullopt, full - 1, 1},
      {"size word of the fixed part only", std::nullopt, uint32_t(kEditDataFixedSize), 0},
      {"size word below the fixed part", std::nullopt, 27u, 0},
      {"size word 0", std::nullopt, 0u, 0},
      {"count 0", 0, std::nullopt, 0},
      {"count -1", -1, std::nullopt, 0},
      {"count at the int32 minimum", INT32_MIN, std::nullopt, 0},
      {"count 1 of 2", 1, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument is the edit-data version. The optional count and size override the words
    // EditData would write.
    Make(EditData(two, 2, c.count, c.size));
    EXPECT_EQ(Count(), c.expected);
    // Destroyed each round, so every case starts from a fresh object.
    frame.Destroy(lib(), rd);
    rd = nullptr;
  }
  // Creation without edit data gives an empty list.
  rd = frame.Create(lib(), nullptr);
  EXPECT_EQ(Count(), 0) << "no edit data: an empty list";
}

// ---------------------------------------------------------------- the list

TEST_F(Materials, NewMaterialHasTheDefaults) {
  MakeEmpty();
  EXPECT_EQ(Count(), 0);
  Add("Brick");
  ASSERT_EQ(Count(), 1);
  const MaterialRecord expected = DefaultMaterial("Brick", 0, &D());
  // Byte-for-byte equal to the defaults, with the index set to the position.
  EXPECT_EQ(BytesOf(Record(0)), BytesOf(&expected));
  Add("");
  ASSERT_EQ(Count(), 2);
  // An empty name is accepted like any other.
  const MaterialRecord second = DefaultMaterial("", 1, &D());
  EXPECT_EQ(BytesOf(Record(1)), BytesOf(&second));
}

TEST_F(Materials, AddRemoveAndRenameKeepIndicesAtPositions) {
  MakeEmpty();
  Add("A");
  Add("B");
  Add("C");
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1, 2}));
  // Removing the middle material renumbers the later ones to their new positions.
  Act(A_REMOVE, {Int(1)});
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Find("C"), 1);
  Act(A_RENAME, {Int(1), Text("D")});
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "D"}));
  Act(A_REMOVE, {Int(1)});  // the last one
  EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0}));
  // Indices that name no material change nothing.
  for (int32_t bad : {-1, 1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(bad);
    Act(A_REMOVE, {Int(bad)});
    Act(A_RENAME, {Int(bad), Text("X")});
    EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
  }
  Act(A_REMOVE, {Int(0)});
  EXPECT_EQ(Count(), 0);
  // Removing from an empty list changes nothing.
  Act(A_REMOVE, {Int(0)});  // from an empty list
  EXPECT_EQ(Count(), 0);
}

// Stored indices that are not positions are each moved down by one, wrapping at the int32 edge.
TEST_F(Materials, RemoveStepsStoredIndicesDown) {
  Make(EditData({StoredMaterial("A", 0), StoredMaterial("B", 40), StoredMaterial("C", INT32_MIN)}));
  Act(A_REMOVE, {Int(0)});
  // B's 40 becomes 39 rather than its position 0, and C's INT32_MIN wraps to INT32_MAX.
  EXPECT_EQ(Indices(), (std::vector<int32_t>{39, INT32_MAX}));
}

TEST_F(Materials, LongNamesAreCutAndNullNamesAreEmpty) {
  MakeEmpty();
  // The name field takes 127 characters and a terminator, so 128 and 300 characters are cut to
  // 127.
  const std::string n127(127, 'a'), n128(128, 'b'), n300(300, 'c');
  Add(n127);
  Add(n128);
  // A null name is stored as the empty name, at position 2.
  Act(A_ADD, {NullText()});
  Add("short");
  // Renaming cuts a long name the same way adding does.
  Act(A_RENAME, {Int(3), Text(n300)});
  EXPECT_EQ(Names(), (std::vector<std::string>{n127, n128.substr(0, 127), "", n300.substr(0, 127)}));
  EXPECT_EQ(Find(n128.substr(0, 127)), 1);
  // The text asked for is not cut, so the full 128 characters match no stored name.
  EXPECT_EQ(Find(n128), -1);
  EXPECT_EQ(Find(""), 2);
}

TEST_F(Materials, FindingByNameComparesWholeNamesWithCase) {
  MakeEmpty();
  EXPECT_EQ(Find("Brick"), -1) << "empty list";
  Add("Brick");
  Add("brick");
  Add("Brick");
  Add("");
  EXPECT_EQ(Find("Brick"), 0) << "of two equal names, the lower position";
  EXPECT_EQ(Find("brick"), 1);
  EXPECT_EQ(Find("BRICK"), -1);
  EXPECT_EQ(Find("Bric"), -1);
  EXPECT_EQ(Find("Brick "), -1);
  EXPECT_EQ(Find(""), 3);
  EXPECT_EQ(IntExpr(E_INDEX, {NullText()}), 3) << "a null text reads as the empty text";
}

// A stored name that fills its whole field without a terminator is read within the field.
TEST_F(Materials, StoredNamesWithoutTerminatorAreReadWithinTheirField) {
  MaterialRecord full = StoredMaterial("", 0);
  // All bytes of the name field are 'n', with no terminator.
  std::memset(full.Name, 'n', sizeof full.Name);
  // Nonzero bytes right after the name would show up if reading ran past the field.
  full.Index = 0x01020304;  // the bytes after the name are not part of it
  Make(EditData({full, StoredMaterial("after", 1)}));
  const std::string name(128, 'n');
  // A stored name can be 128 characters, one more than adding or renaming allows.
  EXPECT_EQ(TextExpr(E_NAME, {Int(0)}), name);
  EXPECT_EQ(Find(name), 0);
  EXPECT_EQ(Find(name + "x"), -1);
  EXPECT_EQ(BytesOf(Record(0)).at(127), 'n') << "the stored bytes are kept as they are";
}

TEST_F(Materials, ExpressionsOfIndicesOutsideTheList) {
  MakeEmpty();
  Add("A");
  for (int32_t bad : {-1, 1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(bad);
    // Indices outside the list answer -1 and the empty text.
    EXPECT_EQ(IntExpr(E_GET_MATERIAL, {Int(bad)}), -1);
    EXPECT_EQ(TextExpr(E_NAME, {Int(bad)}), "");
  }
  // The host refuses result buffers for this read.
  frame.refuseResultBuffers = true;
  EXPECT_EQ(TextExpr(E_NAME, {Int(0)}), "") << "no host buffer: still a text";
}

// ---------------------------------------------------------------- record addresses

TEST_F(Materials, AddressesSurviveAddsAndShiftOnRemove) {
  MakeEmpty();
  Add("A");
  Add("B");
  MaterialRecord* a = Record(0);
  MaterialRecord* b = Record(1);
  // Records lie in list order in one block.
  EXPECT_EQ(b, a + 1) << "one contiguous block in list order";
  for (int i = 0; i < 200; ++i) Add("more");  // grows across many pages
  // The block does not move as it grows, so earlier addresses stay valid.
  EXPECT_EQ(Record(0), a);
  EXPECT_EQ(Record(1), b);
  EXPECT_STREQ(a->Name, "A");
  Act(A_RENAME, {Int(1), Text("B2")});
  Act(A_COPY, {Int(0), Int(2)});
  EXPECT_EQ(Record(1), b) << "renaming and copying keep addresses";
  // Removing material 0 moves the later records down one place, so a now holds B2 with index 0.
  Act(A_REMOVE, {Int(0)});
  EXPECT_EQ(Record(0), a) << "after a remove an address names the next material";
  EXPECT_STREQ(a->Name, "B2");
  EXPECT_EQ(a->Index, 0);
}

TEST_F(Materials, TheListHoldsFourThousandNinetySixMaterials) {
  MakeEmpty();
  // Fills the list to its 4096 records.
  for (int i = 0; i < 4096; ++i) Add("m" + std::to_string(i));
  ASSERT_EQ(Count(), 4096);
  MaterialRecord* first = Record(0);
  MaterialRecord* last = Record(4095);
  // All 4096 records lie in one contiguous block.
  EXPECT_EQ(last, first + 4095);
  Add("one too many");
  // The refused add changes neither the count nor the last record.
  EXPECT_EQ(Count(), 4096) << "an add beyond the room adds nothing";
  EXPECT_STREQ(last->Name, "m4095");
  EXPECT_EQ(last->Index, 4095);
  Act(A_REMOVE, {Int(0)});
  // After a remove, an add reuses the last slot at the same address.
  Add("again");
  EXPECT_EQ(Count(), 4096);
  EXPECT_EQ(Record(4095), last);
  EXPECT_STREQ(last->Name, "again");
}

// ---------------------------------------------------------------- copy

TEST_F(Materials, CopyGivesTheSourceFieldsButTheOwnIndex) {
  Make(EditData({StoredMaterial("Brick", 0)}));
  Add("Plain");
  Act(A_COPY, {Int(0), Int(1)});
  MaterialRecord expected = *Record(0);
  expected.Index = 1;
  // The copy takes every field of the source, the name included, except the index, which stays the
  // destination's position.
  EXPECT_EQ(BytesOf(Record(1)), BytesOf(&expected)) << "name, textures and every other field";
  EXPECT_STREQ(Record(1)->Name, "Brick");
  // Nothing for indices outside the list, or a copy onto itself.
  const std::vector<uint8_t> first = BytesOf(Record(0)), second = BytesOf(Record(1));
  // Out-of-range source, out-of-range destination, both extremes, and a copy onto itself all leave
  // both records byte for byte.
  for (auto [from, to] : std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {2, 0}, {-1, 0}, {0, -1}, {INT32_MIN, INT32_MAX}, {1, 1}}) {
    Act(A_COPY, {Int(from), Int(to)});
    EXPECT_EQ(BytesOf(Record(0)), first);
    EXPECT_EQ(BytesOf(Record(1)), second);
  }
}

// Each record owns its shader texts: a copy gets texts of its own, and removing or replacing one
// record's texts leaves every other record's alone.
TEST_F(Materials, CopiesOwnTheirShaderTexts) {
  MakeEmpty();
  Add("source");
  Add("destination");
  // The empty pixel text is stored as null, so the copy must get null too.
  Act(A_SHADER_SOURCES, {Int(0), Text("vertex source"), Text("")});
  Act(A_SHADER_SOURCES, {Int(1), Text("old vertex"), Text("old pixel")});
  char* oldVertex = Record(1)->VertexShaderSource;
  char* oldPixel = Record(1)->PixelShaderSource;
  // The copy frees the destination's own texts and gives it a fresh duplicate of each non-null
  // source text.
  Act(A_COPY, {Int(0), Int(1)});
  char* copied = Record(1)->VertexShaderSource;
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, Record(0)->VertexShaderSource) << "never shared";
  EXPECT_STREQ(copied, "vertex source");
  EXPECT_EQ(Record(1)->PixelShaderSource, nullptr) << "a text the source lacks stays null";
  if (HeapProbeAvailable()) {
    EXPECT_FALSE(HeapHolds(oldVertex)) << "the destination's former texts are freed";
    EXPECT_FALSE(HeapHolds(oldPixel));
    // The duplicate is exactly the text plus its terminator.
    EXPECT_EQ(HeapBlockSize(copied), sizeof "vertex source");
  }
  // Changing, then removing the source leaves the copy intact.
  Act(A_SHADER_SOURCES, {Int(0), Text("changed"), Text("")});
  EXPECT_EQ(TextExpr(E_VERTEX_SOURCE, {Int(1)}), "vertex source");
  char* sourceText = Record(0)->VertexShaderSource;
  Act(A_REMOVE, {Int(0)});
  if (HeapProbeAvailable()) {
    EXPECT_FALSE(HeapHolds(sourceText)) << "removal frees the removed texts";
  }
  // After the remove, the copy sits at position 0 with the same text pointer.
  EXPECT_EQ(Record(0)->VertexShaderSource, copied);
  EXPECT_EQ(TextExpr(E_VERTEX_SOURCE, {Int(0)}), "vertex source");
  // Record answers null for a position past the end of the list.
  EXPECT_EQ(Record(1), nullptr);
}

TEST_F(Materials, CopyOntoItselfKeepsItsShaderTexts) {
  MakeEmpty();
  Add("self");
  Act(A_SHADER_SOURCES, {Int(0), Text("vs"), Text("ps")});
  const std::vector<uint8_t> before = BytesOf(Record(0));
  char* vertex = Record(0)->VertexShaderSource;
  // A copy onto itself is refused, so nothing is freed and nothing is duplicated.
  Act(A_COPY, {Int(0), Int(0)});
  EXPECT_EQ(BytesOf(Record(0)), before);
  if (HeapProbeAvailable()) {
    EXPECT_TRUE(HeapHolds(vertex));
  }
  EXPECT_EQ(TextExpr(E_VERTEX_SOURCE, {Int(0)}), "vs");
  EXPECT_EQ(TextExpr(E_PIXEL_SOURCE, {Int(0)}), "ps");
}

TEST_F(Materials, DestructionFreesEveryShaderText) {
  if (!HeapProbeAvailable()) GTEST_SKIP() << "needs the sanitizer's heap probe";
  MakeEmpty();
  std::vector<char*> texts;
  for (int i = 0; i < 3; ++i) {
    Add("m");
    Act(A_SHADER_SOURCES, {Int(i), Text("vertex " + std::to_string(i)), Text("pixel")});
    texts.push_back(Record(i)->VertexShaderSource);
    texts.push_back(Record(i)->PixelShaderSource);
  }
  // The copy frees record 2's earlier texts and gives it new ones. Those are collected too, so all
  // eight pointers must be gone after destruction.
  Act(A_COPY, {Int(0), Int(2)});
  texts.push_back(Record(2)->VertexShaderSource);
  texts.push_back(Record(2)->PixelShaderSource);
  Destroy();
  for (char* text : texts) EXPECT_FALSE(HeapHolds(text));
}

// ---------------------------------------------------------------- destruction

class MaterialsDestruction : public Materials {
 protected:
  // Two images the object made, as its texture loads leave them: in the bank, in its owned list,
  // and the load's engine remembered as the engine to tell.
  void MakeWithTwoOwnedImages() {
    Make(EditData({StoredMaterial("stored", 0)}));
    first = AddHostImage(4, 4);
    second = AddHostImage(8, 8);
    hostImage = AddHostImage(2, 2);
    // Only ids in the owned list are the object's to delete.
    D().OwnedImages->Append(first);
    D().OwnedImages->Append(second);
    // The engine recorded by the texture loads is the one told of each deletion.
    D().TextureEngine = engine.rd();
    Record(0)->ImageId[0] = hostImage;  // from the edit data: the host's, not the object's
  }
  uint16_t first = 0, second = 0, hostImage = 0;
};

TEST_F(MaterialsDestruction, DeletesOwnedImagesAndTellsALiveEngine) {
  MakeWithTwoOwnedImages();
  Destroy();
  // The owned images are deleted in list order; the host's image in slot 0 is kept.
  EXPECT_EQ(Tavrel().deletedIds, (std::vector<uint16_t>{first, second}));
  EXPECT_EQ(Tavrel().images.count(hostImage), 1u) << "images the object did not make stay";
  const auto messages = engine.Of(vx::MSG_IMAGE_DELETED);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].request.id, first);
  EXPECT_EQ(messages[1].request.id, second);
  // Each message is addressed to the engine's run data and sent without a reply.
  EXPECT_EQ(messages[0].request.addressee, vx::Word(engine.rd()));
  EXPECT_FALSE(messages[0].hadReply);
  EXPECT_EQ(engine.messages.size(), 2u) << "the engine is not told that the materials are gone";
}

TEST_F(MaterialsDestruction, DeletesOwnedImagesSilentlyWhenTheEngineIsGone) {
  MakeWithTwoOwnedImages();
  // With the engine gone from the frame, the images are still deleted but no message is sent.
  engine.LeaveFrame();
  Destroy();
  EXPECT_EQ(Tavrel().deletedIds, (std::vector<uint16_t>{first, second}));
}

// ---------------------------------------------------------------- edit-data upgrade

using UpdateEditStructureFn = uint32_t(VX_STDCALL*)(uint32_t, const void*);

class MaterialsUpgrade : public Materials {
 protected:
  // Calls the exported upgrade with 0 and the old bytes. It answers a global memory handle, or 0
  // when it makes nothing.
  uint32_t Upgrade(const std::vector<uint8_t>& stored) {
    auto update = lib().Export<UpdateEditStructureFn>("UpdateEditStructure");
    EXPECT_NE(update, nullptr);
    return update(0, stored.data());
  }
  static vx::HGLOBAL Block(uint32_t handle) { return reinterpret_cast<vx::HGLOBAL>(uintptr_t(handle)); }
};

TEST_F(MaterialsUpgrade, VersionOneBecomesVersionTwo) {
  std::vector<MaterialRecord> stored = {StoredMaterial("A", 0), StoredMaterial("B", 1)};
  const std::vector<uint8_t> old = EditData(stored, 1);
  // A version-1 layout: a 28-byte fixed part and 1044 bytes per record.
  ASSERT_EQ(old.size(), 28u + 2 * 1044);
  const std::vector<uint8_t> untouched = old;
  const uint32_t handle = Upgrade(old);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(old, untouched) << "the old edit data is the host's";
  // 28 + 2 × 1048: each version-2 record is 4 bytes longer than a version-1 record.
  ASSERT_EQ(BlockSize(Block(handle)), 2124u);
  EXPECT_EQ(BlockLocks(Block(handle)), 0) << "handed over unlocked";
  // Exactly one allocation, zero-filled, so the added bytes start as zero.
  EXPECT_EQ(Kernel32().allocFlags, (std::vector<uint32_t>{vx::GMEM_ZEROINIT}));
  const uint8_t* upgraded = BlockBytes(Block(handle));
  vx::EditDataHeader header;
  std::memcpy(&header, upgraded, sizeof header);
  EXPECT_EQ(header.size, 2124u);
  EXPECT_EQ(header.version, 2u);
  // The host's header words come through unchanged.
  EXPECT_EQ(header.hostWord, 0x48484848u);
  EXPECT_EQ(header.hostWords[0], 0x11223344u);
  EXPECT_EQ(header.hostWords[1], 0x55667788u);
  // Bytes 20 to 27, the count and the editor word, are copied as they are.
  EXPECT_EQ(std::memcmp(upgraded + 20, old.data() + 20, 8), 0) << "count and editor word";
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* record = upgraded + 28 + kRecordSize * i;
    // Each old record moves from its 1044-byte stride to the 1048-byte one, and its last four
    // bytes are zero.
    EXPECT_EQ(std::memcmp(record, old.data() + 28 + kRecordSizeV1 * i, kRecordSizeV1), 0);
    EXPECT_EQ(std::vector<uint8_t>(record + kRecordSizeV1, record + kRecordSize), std::vector<uint8_t>(4, 0))
        << "add tangents off, padding zero";
  }
  // The host creates the object from what it was handed.
  Make(std::vector<uint8_t>(upgraded, upgraded + 2124));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
  HostReleasesBlock(Block(handle));
}

TEST_F(MaterialsUpgrade, OtherVersionsAndUnreadableDataKeepTheStoredRecord) {
  // Only version 1 is upgraded; versions 2, 3 and 0 answer 0.
  EXPECT_EQ(Upgrade(EditData({StoredMaterial("A", 0)}, 2)), 0u);
  EXPECT_EQ(Upgrade(EditData({StoredMaterial("A", 0)}, 3)), 0u);
  EXPECT_EQ(Upgrade(EditData({StoredMaterial("A", 0)}, 0)), 0u);
  // A size word of 19 is one byte short of the 20-byte header.
  EXPECT_EQ(Upgrade(EditData({}, 1, 0, 19)), 0u) << "a size word shorter than the host's header";
  auto update = lib().Export<UpdateEditStructureFn>("UpdateEditStructure");
  EXPECT_EQ(update(0, nullptr), 0u);
  // None of the refused inputs allocated a block.
  EXPECT_EQ(Kernel32().blocksAllocated, 0);
}

TEST_F(MaterialsUpgrade, RefusedMemoryReturnsZeroAndLeaksNothing) {
  const std::vector<uint8_t> old = EditData({StoredMaterial("A", 0)}, 1);
  Kernel32().refuseAlloc = true;
  EXPECT_EQ(Upgrade(old), 0u);
  Kernel32().refuseAlloc = false;
  Kernel32().refuseLock = true;
  // When locking is refused, the block already allocated must be freed.
  EXPECT_EQ(Upgrade(old), 0u);
  EXPECT_EQ(Kernel32().liveBlocks(), 0) << "the block that could not be locked is freed";
}

// The upgrade carries only the records that the old data holds, and says so in its count.
TEST_F(MaterialsUpgrade, CountsAreBoundedByTheStoredSize) {
  const std::vector<MaterialRecord> two = {StoredMaterial("A", 0), StoredMaterial("B", 1)};
  struct Case {
    const char* what;
    std::optional<int32_t> count;
    std::optional<uint32_t> size;
    uint32_t expectedSize;
    int32_t expectedCount;
  } cases[] = {
      {"count beyond the records", 5, std::nullopt, 2124, 2},
      {"count at the int32 maximum", INT32_MAX, std::nullopt, 2124, 2},
      {"size word one byte short", std::nullopt, 28 + 2 * 1044 - 1, 1076, 1},
      {"count 0", 0, std::nullopt, 28, 0},
      {"negative count kept, no records", -4, std::nullopt, 28, -4},
      {"size word below the fixed part", std::nullopt, 24u, 28, 0},
      {"size word exactly the header", std::nullopt, 20u, 28, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t handle = Upgrade(EditData(two, 1, c.count, c.size));
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(BlockSize(Block(handle)), c.expectedSize);
    const uint8_t* upgraded = BlockBytes(Block(handle));
    uint32_t size;
    int32_t count;
    // The size sits at offset 0 and the count at 0x14, which is 20.
    std::memcpy(&size, upgraded, 4);
    std::memcpy(&count, upgraded + 0x14, 4);
    EXPECT_EQ(size, c.expectedSize);
    EXPECT_EQ(count, c.expectedCount);
    HostReleasesBlock(Block(handle));
  }
}

// ---------------------------------------------------------------- image-id enumeration

struct EnumCall {
  // One entry per host call, whether an offer or an undo, with the id pointer and the three values
  // it received.
  bool undo;
  uint16_t* id;
  uint32_t zero, lp1, lp2;
};
// Globals, because the callbacks are plain stdcall function pointers that carry no context.
std::vector<EnumCall> g_enumCalls;
int g_refuseAtCall = -1;  // the enumerate call (0-based) that refuses
constexpr int32_t kRefusal = 77;

// Records the offer and refuses at g_refuseAtCall with kRefusal. Otherwise it adds 1000 to the id
// through the pointer, to show that the offer points into the stored data.
int32_t VX_STDCALL Enumerate(uint16_t* id, uint32_t zero, uint32_t lp1, uint32_t lp2) {
  const int n = int(g_enumCalls.size());
  g_enumCalls.push_back({false, id, zero, lp1, lp2});
  if (n == g_refuseAtCall) return kRefusal;
  *id = uint16_t(*id + 1000);  // the host may renumber in place
  return 0;
}

// Only records the undo and never refuses.
int32_t VX_STDCALL Undo(uint16_t* id, uint32_t zero, uint32_t lp1, uint32_t lp2) {
  g_enumCalls.push_back({true, id, zero, lp1, lp2});
  return 0;
}

using EnumEltsFn = int32_t(VX_STDCALL*)(uint32_t, void*, vx::HostEnumImageFn, vx::HostEnumImageFn, uint32_t, uint32_t);

class MaterialsEnumeration : public Materials {
 protected:
  // Every test starts with no recorded calls and no refusal.
  void SetUp() override {
    Materials::SetUp();
    g_enumCalls.clear();
    g_refuseAtCall = -1;
  }
  void TearDown() override {
    ReleaseRecord(g_enumCalls);
    Materials::TearDown();
  }
  int32_t EnumElts(std::vector<uint8_t>& editData) {
    auto enumElts = lib().Export<EnumEltsFn>("EnumElts");
    EXPECT_NE(enumElts, nullptr);
    // 0x1111 and 0x2222 are the two values EnumElts must forward to every call unchanged.
    return enumElts(0, editData.data(), &Enumerate, &Undo, 0x1111, 0x2222);
  }
  // Where slot `slot` of stored record `record` keeps its id.
  static uint16_t* IdAt(std::vector<uint8_t>& editData, size_t record, size_t slot) {
    // 28-byte fixed part, then the record's stride, then 0x9C to the record's image ids, 2 bytes
    // per slot.
    return reinterpret_cast<uint16_t*>(editData.data() + 28 + kRecordSize * record + 0x9C + 2 * slot);
  }
};

TEST_F(MaterialsEnumeration, OffersEverySlotOfEveryRecordInOrder) {
  MaterialRecord empty = StoredMaterial("no images", 1);
  // A record whose four slots all hold 0, which are still offered.
  std::memset(empty.ImageId, 0, sizeof empty.ImageId);
  std::vector<uint8_t> data = EditData({StoredMaterial("A", 0), empty});
  EXPECT_EQ(EnumElts(data), 0);
  // 2 records × 4 slots gives 8 offers.
  ASSERT_EQ(g_enumCalls.size(), 8u) << "slots holding 0 are offered too";
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_FALSE(g_enumCalls[i].undo);
    // Offer i goes to record i / 4, slot i % 4.
    EXPECT_EQ(g_enumCalls[i].id, IdAt(data, i / 4, i % 4));
    EXPECT_EQ(g_enumCalls[i].zero, 0u);
    EXPECT_EQ(g_enumCalls[i].lp1, 0x1111u);
    EXPECT_EQ(g_enumCalls[i].lp2, 0x2222u);
  }
  // The stored id plus the 1000 Enumerate adds. Record 1's zeroed slot 0 becomes 1000.
  EXPECT_EQ(*IdAt(data, 0, 2), 1012) << "renumbered in place";
  EXPECT_EQ(*IdAt(data, 1, 0), 1000);
}

TEST_F(MaterialsEnumeration, ARefusalUndoesTheOfferedIdsMostRecentFirst) {
  std::vector<uint8_t> data = EditData({StoredMaterial("A", 0), StoredMaterial("B", 1)});
  // Call 5 is record 1, slot 1.
  g_refuseAtCall = 5;  // the second slot of the second record
  EXPECT_EQ(EnumElts(data), kRefusal);
  std::vector<std::pair<bool, uint16_t*>> calls;
  for (const EnumCall& c : g_enumCalls) calls.emplace_back(c.undo, c.id);
  // Six offers, then an undo of the five accepted ones, newest first. The refused slot is not
  // undone.
  const std::vector<std::pair<bool, uint16_t*>> expected = {
      {false, IdAt(data, 0, 0)}, {false, IdAt(data, 0, 1)}, {false, IdAt(data, 0, 2)}, {false, IdAt(data, 0, 3)},
      {false, IdAt(data, 1, 0)}, {false, IdAt(data, 1, 1)},
      {true, IdAt(data, 1, 0)},  {true, IdAt(data, 0, 3)},  {true, IdAt(data, 0, 2)},  {true, IdAt(data, 0, 1)},
      {true, IdAt(data, 0, 0)},
  };
  EXPECT_EQ(calls, expected);
  // Each call got 0 and both forwarded values, whose sum is 0x3333.
  for (const EnumCall& c : g_enumCalls) EXPECT_EQ(c.lp1 + c.lp2 + c.zero, 0x3333u);
}

TEST_F(MaterialsEnumeration, CountsAreBoundedAndEmptyDataOffersNothing) {
  const std::vector<MaterialRecord> one = {StoredMaterial("A", 0)};
  struct Case {
    const char* what;
    std::optional<int32_t> count;
    std::optional<uint32_t> size;
    size_t offers;
  } cases[] = {
      {"count 0", 0, std::nullopt, 0},
      {"count -1", -1, std::nullopt, 0},
      {"count beyond the record", 3, std::nullopt, 4},
      {"count at the int32 maximum", INT32_MAX, std::nullopt, 4},
      {"size word short of the record", std::nullopt, 28u + 1047, 0},
      {"size word below the fixed part", std::nullopt, 10u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_enumCalls.clear();
    // Version 2 data with the current record stride.
    std::vector<uint8_t> data = EditData(one, 2, c.count, c.size);
    EXPECT_EQ(EnumElts(data), 0);
    EXPECT_EQ(g_enumCalls.size(), c.offers);
  }
}

}  // namespace
