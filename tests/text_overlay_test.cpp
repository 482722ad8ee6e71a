// The text overlay plug-in, driven as the host drives it, observed through the stand-in engine,
// the stand-in GDI's counters, the heap and the run data.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "plugins/text_overlay/text_overlay_records.h"
#include "testkit/fixtures/entry_table.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/gdi32_standin.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/heap_probe.h"
#include "testkit/standins/host.h"

namespace {

using namespace vxt;
using vx::AceKind;
using vx::EngineMessageBlock;
using vx::LOGFONTA;
using vx::text_overlay::TextOverlayEditData;
using vx::text_overlay::TextOverlayRunData;

// Each value is the action's number in host order, as the registry rows list them, and is passed
// straight to frame.Action as the action index.
enum Action { kAdd, kRemove, kSetText, kSetTransparency, kSetWidth, kSetHeight };
// Expression numbers in the same host order as the registry rows: Text$( is 0, ObjHeight( is 3.
enum Expression { kTextExpr, kTransExpr, kWidthExpr, kHeightExpr };
constexpr int kAddedCondition = 0;
// Where the text begins inside a stored edit record; Build writes it here and
// EditDataTextEndsWithinTheRecord cuts records back to it.
constexpr size_t kTextOffset = offsetof(TextOverlayEditData, Text);

const uint32_t kVXEN = vx::FourCC('V', 'X', 'E', 'N');
// The first-frame attachment also reaches an object of this code
// (FirstFrameAttachesToEveryEngineInListOrder), while the Add action ignores one
// (AttachAndDetachActionsTakeOnlyAVorlanxEngine).
const uint32_t kVXME = vx::FourCC('V', 'X', 'M', 'E');
// Used only for objects that no test expects any message from.
const uint32_t kVXLI = vx::FourCC('V', 'X', 'L', 'I');

// Every field not set here stays zero from the value-initialisation. strncpy copies at most 31
// bytes, so the last byte of the face name always stays zero.
LOGFONTA Font(const char* face, int32_t height, int32_t weight = 400) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = 1;
  font.lfQuality = 5;
  std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
  return font;
}

// A byte-for-byte comparison, so padding and every unset field count: both descriptions must start
// zeroed, as Font's do.
bool SameFont(const LOGFONTA& a, const LOGFONTA& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The defaults are the record a test gets when it changes nothing; the fixture's heap balance is
// built from these same defaults.
struct EditFields {
  int16_t width = 200;
  int16_t height = 40;
  uint8_t autoAdd = 0;
  uint32_t colour = 0x00FFFFFF;
  LOGFONTA font = Font("Arial", 16);
  uint8_t transparency = 0;
  std::string text = "Hello";
};

// A stored edit-data record: the fixed part, the text and its terminator, the size field set to
// the record's size (never less than the registered 96 bytes).
std::vector<uint8_t> Build(const EditFields& fields) {
  // The record is the fixed struct or the text offset plus text plus terminator, whichever is
  // larger. With "Hello" it is the fixed struct; with a 300-byte text it is kTextOffset + 301
  // bytes.
  std::vector<uint8_t> bytes(std::max<size_t>(sizeof(TextOverlayEditData), kTextOffset + fields.text.size() + 1), 0);
  auto* edit = reinterpret_cast<TextOverlayEditData*>(bytes.data());
  // The size field covers the whole vector, so the plug-in's reading of the text is bounded by it
  // (see EditDataTextEndsWithinTheRecord).
  edit->Header.size = uint32_t(bytes.size());
  edit->Header.version = 1;
  edit->ObjectWidth = fields.width;
  edit->ObjectHeight = fields.height;
  edit->AutoAddToEngine = fields.autoAdd;
  edit->TextColour = fields.colour;
  edit->Font = fields.font;
  edit->Transparency = fields.transparency;
  // The copy includes the terminator; any bytes after it stay zero from the vector's fill.
  std::memcpy(bytes.data() + kTextOffset, fields.text.c_str(), fields.text.size() + 1);
  return bytes;
}

// The rest of a message block after the addressee and subject: the text messages carry nothing else.
bool OnlyAddresseeAndSubject(EngineMessageBlock block) {
  // The block arrives by value, so clearing these two words leaves the recorded message untouched;
  // any other nonzero byte then fails the comparison with a zeroed block.
  block.addressee = 0;
  block.subject = 0;
  static const EngineMessageBlock zero{};
  return std::memcmp(&block, &zero, sizeof block) == 0;
}

// One plug-in library per test suite; each test gets its own frame and fresh GDI counters.
class TextOverlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lib_ = new PluginLibrary("Vorlanx2T"); }
  static void TearDownTestSuite() {
    delete lib_;
    lib_ = nullptr;
  }
  void SetUp() override { ResetGdi(); }
  void TearDown() override {
    for (const std::string& e : frame.errors) ADD_FAILURE() << "host: " << e;
    for (const std::string& e : Gdi().errors) ADD_FAILURE() << "GDI: " << e;
  }

  PluginLibrary& lib() { return *lib_; }
  // slot defaults to -1 and is handed to frame.Create as it is; only the list-order test picks a
  // slot (7).
  RunDataHeader* Create(const std::vector<uint8_t>& edit, int32_t x = 0, int32_t y = 0, int slot = -1) {
    return frame.Create(lib(), edit.data(), x, y, slot);
  }
  // The run data starts with the host header, so the same address read as the plug-in's record
  // gives its own fields.
  static TextOverlayRunData* Data(RunDataHeader* rd) { return reinterpret_cast<TextOverlayRunData*>(rd); }

  // Runs an action and checks that it fetched exactly its parameters.
  void Act(RunDataHeader* rd, Action action, std::vector<Param> params) {
    frame.Action(lib(), rd, action, std::move(params));
    // A nonzero count means the action left some of the given parameters unfetched.
    EXPECT_EQ(frame.lastUnfetched, 0) << "action " << action;
  }
  // The only condition, given one fixed value; the tests expect 1 only when it is the fixed value
  // of the remembered engine, and only while that engine is still in the frame.
  int32_t Added(RunDataHeader* rd, int32_t fixedValue) {
    return frame.Condition(lib(), rd, kAddedCondition, {Int(fixedValue)});
  }

  template <typename F>
  F Entry(const char* name) {
    // Looks a named export up in the loaded image with the stated signature; a missing name is
    // recorded as a failure.
    F f = lib().Export<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // The tests expect 60, the size of a LOGFONTA, when the object has a font, and 0 with the output
  // left unwritten when it has none.
  int32_t GetRunObjectFont(RunDataHeader* rd, LOGFONTA* out) {
    return Entry<int32_t(VX_STDCALL*)(RunDataHeader*, LOGFONTA*)>("GetRunObjectFont")(rd, out);
  }
  void SetRunObjectFont(RunDataHeader* rd, const LOGFONTA* description) {
    // The third word is passed as 0xBAD; no test here checks anything that depends on it.
    Entry<void(VX_STDCALL*)(RunDataHeader*, const LOGFONTA*, uint32_t)>("SetRunObjectFont")(rd, description, 0xBAD);
  }

  // Declared before the frame, which is gone by its second reading.
  HeapBalance heapBalance{lib(), Build(EditFields{}), "the test and its frame"};
  // Members are destroyed in reverse order, so the frame goes before heapBalance takes its closing
  // reading.
  Frame frame;

 private:
  static PluginLibrary* lib_;
};
PluginLibrary* TextOverlay::lib_ = nullptr;

// ---------------------------------------------------------------- entry table

using TextOverlayRegistry = TextOverlay;

// Rows in host numbering: the condition, then the six actions in Action order, then the four
// expressions in Expression order, each with its title, parameter types and prompts.
TEST_F(TextOverlayRegistry, EntriesInHostNumbering) {
  using Row = KindedEntryRow;
  const std::vector<Row> rows = {
      {AceKind::Condition, "%o : Added to Vorlanx Engine (%0)", {22}, {"Enter Vorlanx Engine Fixed Value"}, 0x220},
      {AceKind::Action, "Add to Vorlanx Engine (%0)", {1}, {"Select Vorlanx Engine object"}, 0},
      {AceKind::Action, "Remove from Vorlanx Engine (%0)", {1}, {"Select Vorlanx Engine object"}, 0},
      {AceKind::Action, "Set Text to %0", {45}, {"Set Text"}, 0},
      {AceKind::Action, "Set Transparency to %0", {22}, {"Set Transparency (0 - 255)"}, 0},
      {AceKind::Action, "Set Object Width to %0", {22}, {"Enter Object Width"}, 0},
      {AceKind::Action, "Set Object Height to %0", {22}, {"Enter Object Height"}, 0},
      {AceKind::Expression, "Text$(", {}, {}, 1},
      {AceKind::Expression, "Trans(", {}, {}, 0},
      {AceKind::Expression, "ObjWidth(", {}, {}, 0},
      {AceKind::Expression, "ObjHeight(", {}, {}, 0},
  };
  const vx::RunObjectInfos& infos = lib().infos();
  // The counts are asserted first so that a mismatch stops the test before the per-row checks.
  ASSERT_EQ(infos.numConditions, 1);
  ASSERT_EQ(infos.numActions, 6);
  ASSERT_EQ(infos.numExpressions, 4);
  CheckKindedEntries(lib(), rows);
}

// ---------------------------------------------------------------- creation

TEST_F(TextOverlay, CreationTakesEveryFieldFromTheEditData) {
  EditFields fields;
  // A negative 16-bit width must come out as -7 in the 32-bit header field, not as 65529.
  fields.width = -7;  // sign-extended
  fields.height = 300;
  fields.colour = 0x00123456;
  fields.font = Font("Courier New", -24, 700);
  fields.transparency = 77;
  fields.text = "Score: 10";
  const std::vector<uint8_t> edit = Build(fields);
  // x and y go through Create to the header unchanged.
  RunDataHeader* rd = Create(edit, 15, -20);
  TextOverlayRunData* d = Data(rd);

  EXPECT_EQ(rd->x, 15);
  EXPECT_EQ(rd->y, -20);
  EXPECT_EQ(rd->width, -7);
  EXPECT_EQ(rd->height, 300);
  EXPECT_EQ(d->TextColour, 0x00123456u);
  EXPECT_EQ(d->Transparency, 77);
  ASSERT_NE(d->Text, nullptr);
  EXPECT_STREQ(d->Text, "Score: 10");
  const auto* text = reinterpret_cast<const uint8_t*>(d->Text);
  // The text must lie outside the edit vector: the object keeps a copy of its own.
  EXPECT_FALSE(text >= edit.data() && text < edit.data() + edit.size()) << "a copy of its own, not the edit data";
  // The block is exactly the text plus its terminator: 9 + 1 = 10 bytes for "Score: 10".
  if (HeapProbeAvailable()) { EXPECT_EQ(HeapBlockSize(d->Text), fields.text.size() + 1); }
  ASSERT_EQ(Gdi().fontsCreated, 1);
  ASSERT_EQ(Gdi().fonts.count(d->Font), 1u);
  EXPECT_TRUE(SameFont(Gdi().fonts[d->Font], fields.font));
  EXPECT_EQ(d->AttachedEngine, nullptr);
  EXPECT_EQ(d->AutoAddPending, 0);
  EXPECT_NE(d->ParamReader, nullptr);

  // Destruction must delete the font made at creation.
  frame.Destroy(lib(), rd);
  EXPECT_EQ(Gdi().liveFonts(), 0);
}

// The text runs on past the fixed part; only the bytes that the size field gives belong to it.
TEST_F(TextOverlay, EditDataTextEndsWithinTheRecord) {
  struct Case {
    const char* name;
    std::string stored;  // the bytes from the text offset on (no terminator unless written)
    uint32_t size;       // the header's size field
    std::string expected;
  };
  // These cases read the text as starting 0x5D bytes in: at size 0x5D + 4 only four bytes belong,
  // so "abcdefgh" gives "abcd"; "xyz" at size 96 ends exactly at the record's end, and a size of
  // 20, short even of the offset, gives an empty text.
  const std::vector<Case> cases = {
      {"terminated in the fixed part", std::string("ab\0", 3), 96, "ab"},
      {"fills the fixed part without a terminator", "xyz", 96, "xyz"},
      {"runs on past the fixed part", std::string("A longer overlay text\0", 22), 0x5D + 22, "A longer overlay text"},
      {"size field cuts the text", "abcdefgh", 0x5D + 4, "abcd"},
      {"size field ends before the text", "abc", 0x5D, ""},
      {"size field short of the fixed part", "abc", 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFields fields;
    fields.text = "";
    std::vector<uint8_t> edit = Build(fields);
    // The record is cut back to the text offset, so the case's stored bytes start exactly there.
    edit.resize(kTextOffset);
    edit.insert(edit.end(), c.stored.begin(), c.stored.end());
    edit.insert(edit.end(), 64, uint8_t('#'));  // what lies beyond the record is not text
    // The final zero stops a read that ran past the size among the '#' bytes before it leaves the
    // vector.
    edit.push_back(0);
    // The size field is set last, because Build's value no longer matches the resized vector.
    reinterpret_cast<TextOverlayEditData*>(edit.data())->Header.size = c.size;
    RunDataHeader* rd = Create(edit);
    // Even an empty result must be a text, not a null pointer.
    ASSERT_NE(Data(rd)->Text, nullptr);
    EXPECT_EQ(std::string(Data(rd)->Text), c.expected);
    frame.Destroy(lib(), rd);
  }
}

// A face name that fills its 32 bytes reaches GDI terminated, from the edit data and from the host.
TEST_F(TextOverlay, UnterminatedFaceNameReachesGdiTerminated) {
  const std::string full(32, 'Q');
  LOGFONTA font = Font("", 30, 600);
  std::memcpy(font.lfFaceName, full.data(), 32);
  LOGFONTA expected = font;
  // The plug-in is expected to keep 31 of the 32 name bytes and end them with a zero.
  expected.lfFaceName[31] = '\0';

  EditFields fields;
  fields.font = font;
  fields.transparency = 'T';  // the bytes after the font are not part of its name
  RunDataHeader* rd = Create(Build(fields));
  // requests holds every description sent for font creation, in order.
  ASSERT_EQ(Gdi().requests.size(), 1u);
  EXPECT_TRUE(SameFont(Gdi().requests[0], expected));

  struct {
    LOGFONTA font;
    char after[8];
  } fromHost;
  fromHost.font = font;
  fromHost.font.lfHeight = 12;
  // The 'R' bytes right after the host's description would show up in the name if the read ran
  // past its 32 bytes.
  std::memset(fromHost.after, 'R', sizeof fromHost.after);
  SetRunObjectFont(rd, &fromHost.font);
  ASSERT_EQ(Gdi().requests.size(), 2u);
  expected.lfHeight = 12;
  EXPECT_TRUE(SameFont(Gdi().requests[1], expected));
  EXPECT_EQ(Gdi().fonts.count(Data(rd)->Font), 1u);

  frame.Destroy(lib(), rd);
  EXPECT_EQ(Gdi().liveFonts(), 0);
}

// ---------------------------------------------------------------- text

TEST_F(TextOverlay, TextReplacementOwnsExactlyOneCopy) {
  RunDataHeader* rd = Create(Build(EditFields{}));
  const bool probe = HeapProbeAvailable();
  char* first = Data(rd)->Text;
  ASSERT_NE(first, nullptr);

  Act(rd, kSetText, {Text("second text")});
  char* second = Data(rd)->Text;
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second, "second text");
  EXPECT_EQ(frame.TextExpression(lib(), rd, kTextExpr), "second text");
  if (probe) {
    EXPECT_FALSE(HeapHolds(first)) << "the replaced text is freed";
    // "second text" is 11 characters, so its copy is a 12-byte block.
    EXPECT_EQ(HeapBlockSize(second), 12u);
  }

  Act(rd, kSetText, {Text("")});
  char* empty = Data(rd)->Text;
  // An empty text is expected as a one-byte block holding only the terminator.
  ASSERT_NE(empty, nullptr) << "an empty text is a one-byte copy, not no text";
  EXPECT_EQ(*empty, '\0');
  EXPECT_EQ(frame.TextExpression(lib(), rd, kTextExpr), "");
  if (probe) {
    EXPECT_FALSE(HeapHolds(second));
    EXPECT_EQ(HeapBlockSize(empty), 1u);
  }

  // A null text frees the old copy and leaves no text at all; the Text$( expression still gives
  // "".
  Act(rd, kSetText, {NullText()});
  EXPECT_EQ(Data(rd)->Text, nullptr);
  EXPECT_EQ(frame.TextExpression(lib(), rd, kTextExpr), "") << "no text still gives an empty text";
  if (probe) { EXPECT_FALSE(HeapHolds(empty)); }

  Act(rd, kSetText, {Text("last")});
  char* last = Data(rd)->Text;
  frame.Destroy(lib(), rd);
  if (probe) { EXPECT_FALSE(HeapHolds(last)) << "no text left after destruction"; }
  EXPECT_EQ(Gdi().liveFonts(), 0) << "no font left after destruction";
}

TEST_F(TextOverlay, TextExpressionHandsOutTheObjectsOwnBuffer) {
  RunDataHeader* rd = Create(Build(EditFields{}));
  // The flags are cleared first so that the check sees only what the expression set.
  rd->flags = 0;
  const int32_t result = frame.Expression(lib(), rd, kTextExpr);
  // The result is the 32-bit address of the object's own text, and no result buffer is taken from
  // the frame.
  EXPECT_EQ(reinterpret_cast<const char*>(uintptr_t(uint32_t(result))), Data(rd)->Text);
  EXPECT_EQ(rd->flags, vx::kStringResultFlag);
  EXPECT_EQ(frame.resultBuffersGiven, 0);
  frame.Destroy(lib(), rd);
}

// The game sets the text to the value of `Text$(`: the object's own buffer comes back as the
// parameter and must survive until it is copied.
TEST_F(TextOverlay, TextSetFromItsOwnValueSurvives) {
  EditFields fields;
  fields.text = "Keep this text intact";
  RunDataHeader* rd = Create(Build(fields));
  char* before = Data(rd)->Text;
  // The lazy parameter runs Text$( only when the action fetches it, so the action receives the
  // object's own buffer and must copy it before freeing the old one.
  Act(rd, kSetText, {Lazy(Param::Kind::Pointer, [&] { return uint32_t(frame.Expression(lib(), rd, kTextExpr)); })});
  ASSERT_NE(Data(rd)->Text, nullptr);
  EXPECT_STREQ(Data(rd)->Text, "Keep this text intact");
  if (HeapProbeAvailable()) { EXPECT_FALSE(HeapHolds(before)); }
  frame.Destroy(lib(), rd);
}

// ---------------------------------------------------------------- fonts

TEST_F(TextOverlay, FontRefusedAtCreationLeavesNoFontUntilTheHostSetsOne) {
  // Every font request is refused, so creation ends up with no font.
  Gdi().refuse = [](const LOGFONTA&) { return true; };
  RunDataHeader* rd = Create(Build(EditFields{}));
  EXPECT_EQ(Data(rd)->Font, nullptr);
  EXPECT_EQ(Gdi().liveFonts(), 0);

  LOGFONTA out;
  // 0xCC in every byte shows any write the call makes.
  std::memset(&out, 0xCC, sizeof out);
  EXPECT_EQ(GetRunObjectFont(rd, &out), 0);
  const std::vector<uint8_t> untouched(sizeof out, 0xCC);
  EXPECT_EQ(std::memcmp(&out, untouched.data(), sizeof out), 0) << "no description without a font";

  Gdi().refuse = nullptr;
  const LOGFONTA verdana = Font("Verdana", 20);
  // With no font held, setting one deletes nothing and the new font is kept.
  SetRunObjectFont(rd, &verdana);  // there is no old font to delete
  EXPECT_EQ(Gdi().fontsDeleted, 0);
  ASSERT_EQ(GetRunObjectFont(rd, &out), 60);
  EXPECT_TRUE(SameFont(out, verdana));

  frame.Destroy(lib(), rd);
  EXPECT_EQ(Gdi().liveFonts(), 0);
}

TEST_F(TextOverlay, SetRunObjectFontReplacesOnlyWithAFontGdiMade) {
  EditFields fields;
  fields.font = Font("Arial", 16);
  RunDataHeader* rd = Create(Build(fields));
  vx::HFONT original = Data(rd)->Font;
  ASSERT_NE(original, nullptr);

  // Only the "Broken" face is refused, so the later Tahoma request succeeds.
  Gdi().refuse = [](const LOGFONTA& f) { return std::strcmp(f.lfFaceName, "Broken") == 0; };
  const LOGFONTA broken = Font("Broken", 10);
  SetRunObjectFont(rd, &broken);
  EXPECT_EQ(Data(rd)->Font, original) << "a refused description keeps the old font";
  EXPECT_EQ(Gdi().fontsDeleted, 0);
  LOGFONTA out{};
  ASSERT_EQ(GetRunObjectFont(rd, &out), 60);
  EXPECT_TRUE(SameFont(out, fields.font));

  const LOGFONTA tahoma = Font("Tahoma", 28, 700);
  // A font GDI did make replaces the old one, which is deleted, leaving exactly one live font.
  SetRunObjectFont(rd, &tahoma);
  EXPECT_NE(Data(rd)->Font, original);
  EXPECT_EQ(Gdi().fonts.count(original), 0u) << "the old font is deleted";
  EXPECT_EQ(Gdi().liveFonts(), 1);
  ASSERT_EQ(GetRunObjectFont(rd, &out), 60);
  EXPECT_TRUE(SameFont(out, tahoma));

  frame.Destroy(lib(), rd);
  EXPECT_EQ(Gdi().liveFonts(), 0);
}

// ---------------------------------------------------------------- colours

TEST_F(TextOverlay, EditTimeAndRunTimeColoursAreSeparate) {
  // The edit-time entries take a first word and the edit-data pointer; the tests pass 0xDEAD or 0
  // as that word and expect the same results either way.
  auto getTextClr = Entry<uint32_t(VX_STDCALL*)(uint32_t, void*)>("GetTextClr");
  auto setTextClr = Entry<void(VX_STDCALL*)(uint32_t, void*, uint32_t)>("SetTextClr");
  auto getRunColour = Entry<uint32_t(VX_STDCALL*)(RunDataHeader*)>("GetRunObjectTextColor");
  auto setRunColour = Entry<void(VX_STDCALL*)(RunDataHeader*, uint32_t)>("SetRunObjectTextColor");

  EditFields fields;
  fields.colour = 0x000000FF;
  std::vector<uint8_t> edit = Build(fields);
  EXPECT_EQ(getTextClr(0xDEAD, edit.data()), 0x000000FFu);
  RunDataHeader* rd = Create(edit);
  EXPECT_EQ(getRunColour(rd), 0x000000FFu) << "joined at creation";

  const std::vector<uint8_t> saved = edit;
  setTextClr(0xDEAD, edit.data(), 0x0000FF00);
  EXPECT_EQ(getTextClr(0, edit.data()), 0x0000FF00u);
  // Only the four bytes from 0x1C to 0x1F may change: there the colour lies in the edit record.
  for (size_t i = 0; i < edit.size(); ++i)
    if (i < 0x1C || i >= 0x20) { EXPECT_EQ(edit[i], saved[i]) << "edit-data byte " << i; }
  // The running object got its colour at creation; a later edit-time change does not reach it.
  EXPECT_EQ(getRunColour(rd), 0x000000FFu) << "the running object keeps its colour";

  setRunColour(rd, 0x00ABCDEF);
  EXPECT_EQ(getRunColour(rd), 0x00ABCDEFu);
  EXPECT_EQ(Data(rd)->TextColour, 0x00ABCDEFu);
  EXPECT_EQ(getTextClr(0, edit.data()), 0x0000FF00u);

  auto getTextCaps = Entry<int32_t(VX_STDCALL*)(uint32_t, uint32_t)>("GetTextCaps");
  // GetTextCaps is expected to give 0x30000 whatever its two words, tried with three values and
  // their complements.
  for (uint32_t word : {0u, 1u, 0xFFFFFFFFu}) EXPECT_EQ(getTextCaps(word, ~word), 0x30000);
  frame.Destroy(lib(), rd);
}

// ---------------------------------------------------------------- transparency and size

TEST_F(TextOverlay, TransparencyIsClampedToAByte) {
  RunDataHeader* rd = Create(Build(EditFields{}));
  // Values below 0 store 0 and values above 255 store 255; INT_MIN and INT_MAX must clamp the same
  // way.
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {-5, 0}, {300, 255}, {128, 128}, {0, 0}, {255, 255}, {256, 255}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 255}};
  for (const auto& [given, stored] : cases) {
    SCOPED_TRACE(given);
    Act(rd, kSetTransparency, {Int(given)});
    EXPECT_EQ(Data(rd)->Transparency, stored);
    EXPECT_EQ(frame.Expression(lib(), rd, kTransExpr), stored);
  }
  frame.Destroy(lib(), rd);
}

TEST_F(TextOverlay, ObjectSizeIsStoredUnclamped) {
  RunDataHeader* rd = Create(Build(EditFields{}));
  for (int32_t value : {-40, 0, 100000}) {
    SCOPED_TRACE(value);
    Act(rd, kSetWidth, {Int(value)});
    // Height is set to value + 1 so that a mix-up between width and height would show.
    Act(rd, kSetHeight, {Int(value + 1)});
    EXPECT_EQ(rd->width, value);
    EXPECT_EQ(rd->height, value + 1);
    EXPECT_EQ(frame.Expression(lib(), rd, kWidthExpr), value);
    EXPECT_EQ(frame.Expression(lib(), rd, kHeightExpr), value + 1);
  }
  frame.Destroy(lib(), rd);
}

// ---------------------------------------------------------------- engines

TEST_F(TextOverlay, FirstFrameAttachesToEveryEngineInListOrder) {
  StandInEngine first(frame, kVXEN, 1);
  // A non-engine object placed between the two engines in the frame's list.
  frame.AddObject(0x300, kVXLI, 3);  // not an engine
  StandInEngine second(frame, kVXME, 5);
  EditFields fields;
  fields.autoAdd = 1;
  // Automatic attachment is on, so the first frame is expected to attach to each engine in list
  // order.
  RunDataHeader* rd = Create(Build(fields), 0, 0, 7);

  std::vector<RunDataHeader*> order;
  std::vector<RunDataHeader*> attachedBefore;
  for (StandInEngine* engine : {&first, &second}) {
    // Each handler notes which engine got the message and what the object had remembered when it
    // was sent.
    engine->handlers[vx::MSG_ATTACH_TEXT] = [&, engine](const EngineMessageBlock&, EngineMessageBlock*) {
      order.push_back(engine->rd());
      attachedBefore.push_back(Data(rd)->AttachedEngine);
      EXPECT_EQ(Data(rd)->AutoAddPending, 0) << "cleared before the first message";
    };
  }

  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_EQ(order, (std::vector<RunDataHeader*>{first.rd(), second.rd()}));
  // {nullptr, first} shows the remembered engine is set only after each message is sent, so it
  // ends at the last engine attached.
  EXPECT_EQ(attachedBefore, (std::vector<RunDataHeader*>{nullptr, first.rd()})) << "set after each message";
  EXPECT_EQ(Data(rd)->AttachedEngine, second.rd());
  for (StandInEngine* engine : {&first, &second}) {
    ASSERT_EQ(engine->messages.size(), 1u);
    const StandInEngine::Message& m = engine->messages[0];
    EXPECT_EQ(m.code, vx::MSG_ATTACH_TEXT);
    EXPECT_FALSE(m.hadReply);
    EXPECT_EQ(m.request.addressee, vx::Word(engine->rd()));
    EXPECT_EQ(m.request.subject, vx::Word(rd));
    EXPECT_TRUE(OnlyAddresseeAndSubject(m.request));
  }

  // A second frame sends nothing: automatic attachment happens once.
  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_EQ(first.messages.size() + second.messages.size(), 2u) << "later frames send nothing";
  frame.Destroy(lib(), rd);
  // On destruction only the remembered engine, the second, gets a detach message.
  ASSERT_EQ(second.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_TEXT, vx::MSG_DETACH_TEXT}));
  const StandInEngine::Message& detach = second.messages[1];
  EXPECT_FALSE(detach.hadReply);
  EXPECT_EQ(detach.request.addressee, vx::Word(second.rd()));
  EXPECT_EQ(detach.request.subject, vx::Word(rd));
  EXPECT_TRUE(OnlyAddresseeAndSubject(detach.request));
  EXPECT_EQ(first.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_TEXT})) << "only the attached engine is detached";
}

TEST_F(TextOverlay, WithoutAutoAddTheFirstFrameSendsNothing) {
  StandInEngine engine(frame);
  RunDataHeader* rd = Create(Build(EditFields{}));
  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(Data(rd)->AttachedEngine, nullptr);
  frame.Destroy(lib(), rd);
  EXPECT_TRUE(engine.messages.empty());
}

TEST_F(TextOverlay, AttachAndDetachActionsTakeOnlyAVorlanxEngine) {
  StandInEngine engine(frame);
  StandInEngine other(frame);
  StandInEngine sideObject(frame, kVXME);
  RunDataHeader* light = frame.AddObject(0x300, kVXLI);
  RunDataHeader* rd = Create(Build(EditFields{}));

  // A null object, an object of the other engine code and the light must all be ignored by both
  // actions, with no message and no remembered engine.
  for (RunDataHeader* ignored : {static_cast<RunDataHeader*>(nullptr), sideObject.rd(), light}) {
    Act(rd, kAdd, {Object(ignored)});
    Act(rd, kRemove, {Object(ignored)});
  }
  EXPECT_TRUE(sideObject.messages.empty());
  EXPECT_EQ(Data(rd)->AttachedEngine, nullptr);

  Act(rd, kAdd, {Object(engine.rd())});
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_TEXT}));
  EXPECT_EQ(engine.messages[0].request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(engine.messages[0].request.subject, vx::Word(rd));
  EXPECT_TRUE(OnlyAddresseeAndSubject(engine.messages[0].request));
  EXPECT_EQ(Data(rd)->AttachedEngine, engine.rd());

  // The condition compares its fixed value with the one the remembered engine has in the frame.
  EXPECT_EQ(Added(rd, engine.fixedValue()), 1);
  EXPECT_EQ(Added(rd, other.fixedValue()), 0) << "another engine";
  EXPECT_EQ(Added(rd, sideObject.fixedValue()), 0) << "not a VXEN";
  EXPECT_EQ(Added(rd, 0x7FFF0000), 0) << "names no object";

  // Remove sends the detach but keeps the engine remembered, so the condition stays true.
  Act(rd, kRemove, {Object(engine.rd())});
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_TEXT, vx::MSG_DETACH_TEXT}));
  EXPECT_EQ(engine.messages[1].request.subject, vx::Word(rd));
  EXPECT_TRUE(OnlyAddresseeAndSubject(engine.messages[1].request));
  EXPECT_EQ(Data(rd)->AttachedEngine, engine.rd()) << "detach keeps the remembered engine";
  EXPECT_EQ(Added(rd, engine.fixedValue()), 1) << "still true after the detach";

  // Adding to another engine replaces the remembered one without detaching the first; destruction
  // then detaches only the other.
  Act(rd, kAdd, {Object(other.rd())});
  EXPECT_EQ(engine.messages.size(), 2u) << "attaching elsewhere does not detach";
  EXPECT_EQ(Added(rd, other.fixedValue()), 1);
  EXPECT_EQ(Added(rd, engine.fixedValue()), 0);

  frame.Destroy(lib(), rd);
  EXPECT_EQ(other.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_TEXT, vx::MSG_DETACH_TEXT}));
  EXPECT_EQ(engine.messages.size(), 2u);
}

TEST_F(TextOverlay, AnEngineThatLeftTheFrameIsNotDetached) {
  StandInEngine engine(frame);
  RunDataHeader* rd = Create(Build(EditFields{}));
  Act(rd, kAdd, {Object(engine.rd())});
  const int32_t fixedValue = engine.fixedValue();
  // Once the engine has left the frame, its fixed value no longer matches and destruction sends it
  // no detach.
  engine.LeaveFrame();
  EXPECT_EQ(Added(rd, fixedValue), 0);
  frame.Destroy(lib(), rd);
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_TEXT}));
  EXPECT_EQ(Gdi().liveFonts(), 0);
}

}  // namespace
