// The image overlay plug-in, driven as the host drives it, observed through the stand-in engine,
// the stand-in runtime library's image bank and counters, and the run data the engine reads.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "image_bank/surface_object.h"
#include "platform/tavrel.h"
#include "plugins/image_overlay/image_overlay_records.h"
#include "testkit/fixtures/entry_table.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/heap_probe.h"
#include "testkit/standins/host.h"
#include "testkit/standins/surface_object_standin.h"
#include "testkit/standins/tavrel_standin.h"

namespace {

using namespace vxt;
using vx::AceKind;
using vx::EngineMessageBlock;
using vx::ImageIdList;
using vx::ImageOverlayEditData;
using vx::ImageOverlayRunData;

enum Condition { kAddedCondition, kCurrentCondition };
enum Action {
  kAdd,
  kRemove,
  kSetCurrent,
  kLoadFile,
  kLoadOverlay,
  kSetWidth,
  kSetHeight,
  kSetDestX,
  kSetDestY,
  kSetDestWidth,
  kSetDestHeight,
  kLoadSurface,
  kLoadCapture,
};
enum Expression {
  kDisplayedExpr,
  kImageWidthExpr,
  kImageHeightExpr,
  kObjWidthExpr,
  kObjHeightExpr,
  kDestXExpr,
  kDestYExpr,
  kDestWidthExpr,
  kDestHeightExpr,
};

const uint32_t kVXEN = vx::FourCC('V', 'X', 'E', 'N');
const uint32_t kVXME = vx::FourCC('V', 'X', 'M', 'E');
const uint32_t kVXLI = vx::FourCC('V', 'X', 'L', 'I');
const uint32_t kSURF = vx::FourCC('S', 'U', 'R', 'F');
constexpr size_t kIdsOffset = offsetof(ImageOverlayEditData, ImageIds);

struct EditFields {
  uint8_t autoAdd = 0;
  int16_t width = 320;
  int16_t height = 200;
  int32_t initial = -1;
  std::vector<uint16_t> ids;
};

// A stored edit-data record: the fixed part and the ids, the count and the size field as stored
// (never less than the registered 40 bytes).
std::vector<uint8_t> Build(const EditFields& fields) {
  const size_t size = std::max(sizeof(ImageOverlayEditData), kIdsOffset + 2 * fields.ids.size());
  std::vector<uint8_t> bytes(size, 0);
  auto* edit = reinterpret_cast<ImageOverlayEditData*>(bytes.data());
  edit->Header.size = uint32_t(size);
  edit->Header.version = 1;
  edit->AutoAddToEngine = fields.autoAdd;
  edit->ObjectWidth = fields.width;
  edit->ObjectHeight = fields.height;
  edit->InitialImage = fields.initial;
  edit->ImageCount = int32_t(fields.ids.size());
  if (!fields.ids.empty()) std::memcpy(bytes.data() + kIdsOffset, fields.ids.data(), 2 * fields.ids.size());
  return bytes;
}

std::vector<uint16_t> IdsOf(const ImageIdList* list) {
  if (list == nullptr) return {};
  return std::vector<uint16_t>(list->first, list->last);
}

struct Rect {
  int32_t x, y, right, bottom;
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && right == o.right && bottom == o.bottom; }
};
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.x << ", " << r.y << ", " << r.right << ", " << r.bottom << ")";
}

bool OnlyAddresseeAndSubject(EngineMessageBlock block) {
  block.addressee = 0;
  block.subject = 0;
  static const EngineMessageBlock zero{};
  return std::memcmp(&block, &zero, sizeof block) == 0;
}

// A file of the stand-in decoder's format in the in-memory file table.
void PutFile(const std::string& path, uint16_t width, uint16_t height, bool alpha = false, uint32_t firstPixel = 0x100) {
  Tavrel().files[path] = EncodeTestImage(width, height, 32, alpha, 0x00FF00FF, firstPixel);
}

class ImageOverlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lib_ = new PluginLibrary("VorlanxIM"); }
  static void TearDownTestSuite() {
    delete lib_;
    lib_ = nullptr;
  }
  void SetUp() override {
    ResetTavrel();
    InstallTavrel(frame);
  }
  void TearDown() override {
    for (const std::string& e : frame.errors) ADD_FAILURE() << "host: " << e;
    for (const std::string& e : Tavrel().errors) ADD_FAILURE() << "runtime library: " << e;
    EXPECT_EQ(Tavrel().liveReaders(), 0);
    EXPECT_EQ(Tavrel().openHandles(), 0);
  }

  PluginLibrary& lib() { return *lib_; }
  RunDataHeader* Create(const std::vector<uint8_t>& edit, int32_t x = 0, int32_t y = 0, int slot = -1) {
    return frame.Create(lib(), edit.data(), x, y, slot);
  }
  static ImageOverlayRunData* Data(RunDataHeader* rd) { return reinterpret_cast<ImageOverlayRunData*>(rd); }
  static std::vector<uint16_t> Slots(RunDataHeader* rd) { return IdsOf(Data(rd)->ImageSlots); }
  static std::vector<uint16_t> Owned(RunDataHeader* rd) { return IdsOf(Data(rd)->OwnedImages); }
  static Rect RectOf(RunDataHeader* rd) {
    const vx::DestinationRect& d = Data(rd)->Destination;
    return {d.x, d.y, d.right, d.bottom};
  }
  void SetRect(RunDataHeader* rd, Rect r) {
    Act(rd, kSetDestX, {Int(r.x)});
    Act(rd, kSetDestY, {Int(r.y)});
    Act(rd, kSetDestWidth, {Int(r.right - r.x)});
    Act(rd, kSetDestHeight, {Int(r.bottom - r.y)});
  }

  // Runs an action and checks that it fetched exactly its parameters.
  void Act(RunDataHeader* rd, Action action, std::vector<Param> params) {
    EXPECT_EQ(frame.Action(lib(), rd, action, std::move(params)), 0) << "action " << action;
    EXPECT_EQ(frame.lastUnfetched, 0) << "action " << action;
  }
  void LoadFile(RunDataHeader* rd, const std::string& path, int32_t slot, int32_t hx = 0, int32_t hy = 0) {
    Act(rd, kLoadFile, {Text(path), Int(slot), Int(hx), Int(hy)});
  }
  int32_t Expr(RunDataHeader* rd, Expression e, std::vector<Param> params = {}) {
    return frame.Expression(lib(), rd, e, std::move(params));
  }
  // The size the bank gives an image, as the expressions see it.
  static std::pair<int32_t, int32_t> SizeInBank(uint16_t id) {
    auto it = Tavrel().images.find(id);
    if (it == Tavrel().images.end()) return {-1, -1};
    return {it->second.pixels.width, it->second.pixels.height};
  }

  // Three host images of distinct sizes under ids 7, 8 and 9.
  std::vector<uint16_t> HostImages789() {
    Tavrel().nextId = 7;
    return {AddHostImage(30, 20), AddHostImage(64, 48), AddHostImage(16, 12)};
  }

  Frame frame;

 private:
  static PluginLibrary* lib_;
};
PluginLibrary* ImageOverlay::lib_ = nullptr;

// ---------------------------------------------------------------- entry table

using ImageOverlayRegistry = ImageOverlay;

TEST_F(ImageOverlayRegistry, EntriesInHostNumbering) {
  const char* const kHotX = "X Coordinate of hot spot (100000 for centre, 110000 for right)";
  const char* const kHotY = "Y Coordinate of hot spot (100000 for centre, 110000 for bottom)";
  using Row = KindedEntryRow;
  const std::vector<Row> rows = {
      {AceKind::Condition, "%o : Added to Vorlanx Engine (%0)", {22}, {"Enter Vorlanx Engine Fixed Value"}, 0x220},
      {AceKind::Condition, "%o : Current displayed image %0", {23}, {"Compare Current Displayed Image to a value"},
       0x220},
      {AceKind::Action, "Add to Vorlanx Engine (%0)", {1}, {"Select Vorlanx Engine object"}, 0},
      {AceKind::Action, "Remove from Vorlanx Engine (%0)", {1}, {"Select Vorlanx Engine object"}, 0},
      {AceKind::Action, "Set Current Image to %0", {22}, {"Enter Index of Image to display (-1 for none)"}, 0},
      {AceKind::Action, "Load image from %0 into index %1", {63, 22, 22, 22},
       {"Enter filename", "Enter Index of Image to replace", kHotX, kHotY}, 0},
      {AceKind::Action, "(Deprecated) Load image from Overlay object %0 into index %1", {22, 22, 22, 22},
       {"Enter Fixed Value of Overlay", "Enter Index of Image to replace", kHotX, kHotY}, 0, true},
      {AceKind::Action, "Set Object Width to %0", {22}, {"Enter Object Width"}, 0},
      {AceKind::Action, "Set Object Height to %0", {22}, {"Enter Object Height"}, 0},
      {AceKind::Action, "Set Destination X Coordinate to %0", {22}, {"Enter Destination X Coordinate"}, 0},
      {AceKind::Action, "Set Destination Y Coordinate to %0", {22}, {"Enter Destination Y Coordinate"}, 0},
      {AceKind::Action, "Set Destination Width to %0", {22}, {"Enter Destination Width"}, 0},
      {AceKind::Action, "Set Destination Height to %0", {22}, {"Enter Destination Height"}, 0},
      {AceKind::Action, "Load image from Surface object %0 (image: %1) into index %2", {22, 22, 22, 22, 22},
       {"Enter Fixed Value of Surface object", "Enter Surface object's Image", "Enter Index of Image to replace", kHotX,
        kHotY},
       0},
      {AceKind::Action, "Load frame under Vorlanx to image %0", {22, 1, 24},
       {"Enter Index of Image to replace", "Select Vorlanx Engine object", "Set Transparant Colour"}, 0},
      {AceKind::Expression, "DisplayedImage(", {}, {}, 0},
      {AceKind::Expression, "ImageWidth(", {1}, {"Enter Index of Image"}, 0},
      {AceKind::Expression, "ImageHeight(", {1}, {"Enter Index of Image"}, 0},
      {AceKind::Expression, "ObjWidth(", {}, {}, 0},
      {AceKind::Expression, "ObjHeight(", {}, {}, 0},
      {AceKind::Expression, "DestinationX(", {}, {}, 0},
      {AceKind::Expression, "DestinationY(", {}, {}, 0},
      {AceKind::Expression, "DestinationWidth(", {}, {}, 0},
      {AceKind::Expression, "DestinationHeight(", {}, {}, 0},
  };
  const vx::RunObjectInfos& infos = lib().infos();
  ASSERT_EQ(infos.numConditions, 2);
  ASSERT_EQ(infos.numActions, 13);
  ASSERT_EQ(infos.numExpressions, 9);
  CheckKindedEntries(lib(), rows);
  EXPECT_NE(lib().Symbol("EnumElts"), nullptr);
}

// The deprecated overlay load fetches nothing and changes nothing; the display call draws nothing.
TEST_F(ImageOverlay, DeprecatedLoadAndDisplayLeaveTheObjectAlone) {
  const std::vector<uint16_t> ids = HostImages789();
  EditFields fields;
  fields.ids = ids;
  fields.initial = 0;
  RunDataHeader* rd = Create(Build(fields));
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(rd), reinterpret_cast<uint8_t*>(rd) + 712);

  EXPECT_EQ(frame.Action(lib(), rd, kLoadOverlay, {Int(0x10001), Int(0), Int(100000), Int(100000)}), 0);
  EXPECT_EQ(frame.lastUnfetched, 4) << "fetches nothing";
  auto display = lib().Export<int32_t(VX_STDCALL*)(RunDataHeader*)>("DisplayRunObject");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display(rd), 1);
  EXPECT_EQ(std::memcmp(before.data(), rd, 712), 0);
  EXPECT_EQ(Slots(rd), ids);
  EXPECT_EQ(Tavrel().imagesAdded, 0);
  frame.Destroy(lib(), rd);
}

// ---------------------------------------------------------------- creation

TEST_F(ImageOverlay, CreationTakesSlotsSizeAndFirstImageFromTheEditData) {
  const std::vector<uint16_t> ids = HostImages789();
  ASSERT_EQ(ids, (std::vector<uint16_t>{7, 8, 9}));
  EditFields fields;
  fields.ids = ids;
  fields.initial = 1;
  fields.width = -3;  // sign-extended
  fields.height = 250;
  fields.autoAdd = 1;
  RunDataHeader* rd = Create(Build(fields), 12, -34);
  ImageOverlayRunData* d = Data(rd);

  EXPECT_EQ(rd->x, 12);
  EXPECT_EQ(rd->y, -34);
  EXPECT_EQ(rd->width, -3);
  EXPECT_EQ(rd->height, 250);
  EXPECT_EQ(Slots(rd), ids);
  ASSERT_NE(d->OwnedImages, nullptr);
  EXPECT_TRUE(Owned(rd).empty()) << "ids from the edit data are not the object's";
  EXPECT_EQ(d->CurrentSlot, 1);
  EXPECT_EQ(RectOf(rd), (Rect{0, 0, 64, 48})) << "the size of image 8";
  EXPECT_EQ(Expr(rd, kDisplayedExpr), 1);
  EXPECT_EQ(frame.Condition(lib(), rd, kCurrentCondition), 1);
  EXPECT_EQ(d->AutoAddPending, 1);
  EXPECT_EQ(d->AttachedEngine, nullptr);
  EXPECT_NE(d->ParamReader, nullptr);

  // The control record says where the ids are: first, one past the last, one past the storage.
  const ImageIdList* slots = d->ImageSlots;
  EXPECT_EQ(slots->last - slots->first, 3);
  EXPECT_GE(slots->end, slots->last);

  frame.Destroy(lib(), rd);
  EXPECT_EQ(Tavrel().imagesDeleted, 0) << "the edit data's images stay in the bank";
  EXPECT_EQ(Tavrel().liveImages(), 3);
}

TEST_F(ImageOverlay, InitialImageOutsideTheListLeavesTheRectangleEmpty) {
  const std::vector<uint16_t> ids = HostImages789();
  for (int32_t initial : {-1, -2, 3, 5, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(initial);
    EditFields fields;
    fields.ids = ids;
    fields.initial = initial;
    RunDataHeader* rd = Create(Build(fields));
    EXPECT_EQ(Data(rd)->CurrentSlot, initial);
    EXPECT_EQ(RectOf(rd), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(Expr(rd, kDisplayedExpr), initial);
    EXPECT_EQ(frame.Condition(lib(), rd, kCurrentCondition), initial);
    frame.Destroy(lib(), rd);
  }
}

std::vector<uint16_t> g_visited;
int32_t VX_STDCALL VisitId(uint16_t* id, uint32_t, uint32_t, uint32_t) {
  g_visited.push_back(*id);
  return 0;
}

// The ids belong to the record only as far as its size field reaches.
TEST_F(ImageOverlay, StoredIdsEndWithinTheRecord) {
  struct Case {
    const char* name;
    int32_t count;
    uint32_t size;
    std::vector<uint16_t> expected;
  };
  const std::vector<Case> cases = {
      {"count and size agree", 4, uint32_t(kIdsOffset + 8), {21, 22, 23, 24}},
      {"count beyond the size", 4, uint32_t(kIdsOffset + 4), {21, 22}},
      {"odd size ends inside an id", 4, uint32_t(kIdsOffset + 5), {21, 22}},
      {"huge count", INT_MAX, uint32_t(kIdsOffset + 6), {21, 22, 23}},
      {"size before the ids", 4, uint32_t(kIdsOffset), {}},
      {"size below the header", 4, 12, {}},
      {"zero count", 0, uint32_t(kIdsOffset + 8), {}},
      {"negative count", -4, uint32_t(kIdsOffset + 8), {}},
  };
  auto enumElts = lib().Export<int32_t(VX_STDCALL*)(uint32_t, void*, vx::HostEnumImageFn, vx::HostEnumImageFn,
                                                     uint32_t, uint32_t)>("EnumElts");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFields fields;
    fields.ids = {21, 22, 23, 24};
    std::vector<uint8_t> edit = Build(fields);
    edit.insert(edit.end(), 16, 0x5A);  // what lies beyond the record is not an id
    auto* stored = reinterpret_cast<ImageOverlayEditData*>(edit.data());
    stored->ImageCount = c.count;
    stored->Header.size = c.size;
    RunDataHeader* rd = Create(edit);
    EXPECT_EQ(Slots(rd), c.expected);
    frame.Destroy(lib(), rd);
    g_visited.clear();
    EXPECT_EQ(enumElts(0, edit.data(), &VisitId, &VisitId, 1, 2), 0);
    EXPECT_EQ(g_visited, c.expected);
  }
}

// ---------------------------------------------------------------- current slot

TEST_F(ImageOverlay, SetCurrentImageFollowsTheShownImageOnlyWhileTheRectangleHasItsSize) {
  const std::vector<uint16_t> ids = HostImages789();  // 30x20, 64x48, 16x12
  struct Case {
    const char* name;
    int32_t initial;
    bool resize;  // the game changes the rectangle's width first
    int32_t n;
    int32_t expectedSlot;
    Rect expectedRect;
  };
  // The rectangle is moved to (5, 6) first, keeping its size.
  const std::vector<Case> cases = {
      {"none shown, new slot in the list", -1, false, 2, 2, {5, 6, 21, 18}},
      {"none shown, new slot beyond the list", -1, false, 7, 7, {5, 6, 5, 6}},
      {"none shown, back to none", -1, false, -1, -1, {5, 6, 5, 6}},
      {"shown with its size", 0, false, 1, 1, {5, 6, 69, 54}},
      {"shown with its size, new slot outside", 0, false, -1, -1, {5, 6, 35, 26}},
      {"shown with a size the game set", 0, true, 1, 1, {5, 6, 105, 26}},
      {"current beyond the list", 5, false, 1, 5, {5, 6, 5, 6}},
      {"current below -1", -2, false, 1, -2, {5, 6, 5, 6}},
      {"current just past the end", 3, false, 0, 3, {5, 6, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFields fields;
    fields.ids = ids;
    fields.initial = c.initial;
    RunDataHeader* rd = Create(Build(fields));
    Act(rd, kSetDestX, {Int(5)});
    Act(rd, kSetDestY, {Int(6)});
    if (c.resize) Act(rd, kSetDestWidth, {Int(100)});
    Act(rd, kSetCurrent, {Int(c.n)});
    EXPECT_EQ(Data(rd)->CurrentSlot, c.expectedSlot);
    EXPECT_EQ(RectOf(rd), c.expectedRect);
    frame.Destroy(lib(), rd);
  }
}

// ---------------------------------------------------------------- destination and object size

TEST_F(ImageOverlay, DestinationSettersMoveEdgesWithoutClamping) {
  RunDataHeader* rd = Create(Build(EditFields{}));
  SetRect(rd, {10, 20, 110, 70});
  ASSERT_EQ(RectOf(rd), (Rect{10, 20, 110, 70}));
  Act(rd, kSetDestX, {Int(50)});
  EXPECT_EQ(RectOf(rd), (Rect{50, 20, 150, 70}));
  Act(rd, kSetDestWidth, {Int(-30)});
  EXPECT_EQ(RectOf(rd), (Rect{50, 20, 20, 70})) << "nothing keeps right >= x";
  Act(rd, kSetDestY, {Int(-5)});
  EXPECT_EQ(RectOf(rd), (Rect{50, -5, 20, 45}));
  Act(rd, kSetDestHeight, {Int(0)});
  EXPECT_EQ(RectOf(rd), (Rect{50, -5, 20, -5}));
  EXPECT_EQ(Expr(rd, kDestXExpr), 50);
  EXPECT_EQ(Expr(rd, kDestYExpr), -5);
  EXPECT_EQ(Expr(rd, kDestWidthExpr), -30);
  EXPECT_EQ(Expr(rd, kDestHeightExpr), 0);

  // Edges near the int32 ends wrap as the host's 32-bit words do.
  Act(rd, kSetDestX, {Int(INT_MAX)});
  Act(rd, kSetDestWidth, {Int(10)});
  EXPECT_EQ(Data(rd)->Destination.right, INT_MIN + 9);
  EXPECT_EQ(Expr(rd, kDestWidthExpr), 10);
  Act(rd, kSetDestY, {Int(INT_MIN)});
  Act(rd, kSetDestHeight, {Int(-1)});
  EXPECT_EQ(Expr(rd, kDestHeightExpr), -1);

  for (int32_t value : {-40, 0, 100000, INT_MIN}) {
    SCOPED_TRACE(value);
    Act(rd, kSetWidth, {Int(value)});
    Act(rd, kSetHeight, {Int(value + 1)});
    EXPECT_EQ(rd->width, value);
    EXPECT_EQ(rd->height, value + 1);
    EXPECT_EQ(Expr(rd, kObjWidthExpr), value);
    EXPECT_EQ(Expr(rd, kObjHeightExpr), value + 1);
  }
  frame.Destroy(lib(), rd);
}

TEST_F(ImageOverlay, ImageSizeExpressionsAnswerZeroOutsideTheList) {
  const std::vector<uint16_t> ids = HostImages789();
  EditFields fields;
  fields.ids = {ids[0], 0, ids[2]};
  RunDataHeader* rd = Create(Build(fields));
  const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> cases = {
      {0, {30, 20}}, {1, {0, 0}}, {2, {16, 12}}, {3, {0, 0}}, {-1, {0, 0}}, {INT_MAX, {0, 0}}, {INT_MIN, {0, 0}}};
  for (const auto& [slot, size] : cases) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(Expr(rd, kImageWidthExpr, {Int(slot)}), size.first);
    EXPECT_EQ(Expr(rd, kImageHeightExpr, {Int(slot)}), size.second);
  }
  // An image wider than int16 reads as the bank's int16 field does: sign-extended.
  Tavrel().images[ids[0]].pixels.width = 40000;
  EXPECT_EQ(Expr(rd, kImageWidthExpr, {Int(0)}), 40000 - 65536);
  frame.Destroy(lib(), rd);
}

// ---------------------------------------------------------------- engines

TEST_F(ImageOverlay, FirstFrameAttachesToEveryEngineInListOrder) {
  StandInEngine first(frame, kVXEN, 1);
  frame.AddObject(0x300, kVXLI, 3);  // not an engine
  StandInEngine second(frame, kVXME, 5);
  EditFields fields;
  fields.autoAdd = 1;
  RunDataHeader* rd = Create(Build(fields), 0, 0, 7);

  std::vector<RunDataHeader*> attachedBefore;
  for (StandInEngine* engine : {&first, &second}) {
    engine->handlers[vx::MSG_ATTACH_IMAGE] = [&](const EngineMessageBlock&, EngineMessageBlock*) {
      attachedBefore.push_back(Data(rd)->AttachedEngine);
      EXPECT_EQ(Data(rd)->AutoAddPending, 0) << "cleared before the first message";
    };
  }
  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_EQ(attachedBefore, (std::vector<RunDataHeader*>{nullptr, first.rd()})) << "list order, set after each";
  EXPECT_EQ(Data(rd)->AttachedEngine, second.rd());
  for (StandInEngine* engine : {&first, &second}) {
    ASSERT_EQ(engine->codes(), (std::vector<int32_t>{vx::MSG_ATTACH_IMAGE}));
    const StandInEngine::Message& m = engine->messages[0];
    EXPECT_FALSE(m.hadReply);
    EXPECT_EQ(m.request.addressee, vx::Word(engine->rd()));
    EXPECT_EQ(m.request.subject, vx::Word(rd));
    EXPECT_TRUE(OnlyAddresseeAndSubject(m.request));
  }
  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_EQ(first.messages.size() + second.messages.size(), 2u) << "later frames send nothing";

  frame.Destroy(lib(), rd);
  ASSERT_EQ(second.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_IMAGE, vx::MSG_DETACH_IMAGE}));
  EXPECT_EQ(second.messages[1].request.subject, vx::Word(rd));
  EXPECT_TRUE(OnlyAddresseeAndSubject(second.messages[1].request));
  EXPECT_EQ(first.messages.size(), 1u) << "only the attached engine is detached";
}

TEST_F(ImageOverlay, AttachAndDetachTakeOnlyAVorlanxEngineAndDetachKeepsIt) {
  StandInEngine engine(frame);
  StandInEngine other(frame);
  StandInEngine sideObject(frame, kVXME);
  RunDataHeader* light = frame.AddObject(0x300, kVXLI);
  RunDataHeader* rd = Create(Build(EditFields{}));
  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_TRUE(engine.messages.empty()) << "no automatic attachment without the flag";

  for (RunDataHeader* ignored : {static_cast<RunDataHeader*>(nullptr), sideObject.rd(), light}) {
    Act(rd, kAdd, {Object(ignored)});
    Act(rd, kRemove, {Object(ignored)});
  }
  EXPECT_TRUE(sideObject.messages.empty());
  EXPECT_EQ(Data(rd)->AttachedEngine, nullptr);

  Act(rd, kAdd, {Object(engine.rd())});
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_IMAGE}));
  EXPECT_EQ(engine.messages[0].request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(engine.messages[0].request.subject, vx::Word(rd));
  EXPECT_TRUE(OnlyAddresseeAndSubject(engine.messages[0].request));
  EXPECT_EQ(Data(rd)->AttachedEngine, engine.rd());
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(engine.fixedValue())}), 1);
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(other.fixedValue())}), 0) << "another engine";
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(sideObject.fixedValue())}), 0) << "not a VXEN";
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(0x7FFF0000)}), 0) << "names no object";

  Act(rd, kRemove, {Object(engine.rd())});
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_IMAGE, vx::MSG_DETACH_IMAGE}));
  EXPECT_EQ(engine.messages[1].request.subject, vx::Word(rd));
  EXPECT_TRUE(OnlyAddresseeAndSubject(engine.messages[1].request));
  EXPECT_EQ(Data(rd)->AttachedEngine, engine.rd()) << "detach keeps the remembered engine";
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(engine.fixedValue())}), 1);

  // Deletions are still reported to it, and destruction detaches again.
  PutFile("a.vxpi", 4, 4);
  LoadFile(rd, "a.vxpi", 0);
  LoadFile(rd, "a.vxpi", 0);
  const uint16_t first = Tavrel().deletedIds.at(0);
  frame.Destroy(lib(), rd);
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_IMAGE, vx::MSG_DETACH_IMAGE, vx::MSG_IMAGE_DELETED,
                                                  vx::MSG_DETACH_IMAGE, vx::MSG_IMAGE_DELETED}));
  EXPECT_EQ(engine.messages[2].request.id, first);
  EXPECT_EQ(Tavrel().liveImages(), 0);
}

// ---------------------------------------------------------------- file loads

TEST_F(ImageOverlay, FileLoadIntoASlotPastTheEndGrowsTheListWithEmptySlots) {
  EditFields fields;
  fields.ids = {AddHostImage(8, 8), AddHostImage(9, 9)};
  PutFile("pic.vxpi", 5, 3, true, 0xAB00);
  for (bool decodable : {true, false}) {
    SCOPED_TRACE(decodable ? "decodable" : "not decodable");
    Tavrel().refuseDecode = !decodable;
    Tavrel().addCalls.clear();
    RunDataHeader* rd = Create(Build(fields));
    LoadFile(rd, "pic.vxpi", 5, 100000, 110001);
    const std::vector<uint16_t> slots = Slots(rd);
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(std::vector<uint16_t>(slots.begin(), slots.begin() + 5),
              (std::vector<uint16_t>{fields.ids[0], fields.ids[1], 0, 0, 0}));
    if (decodable) {
      const uint16_t id = slots[5];
      ASSERT_NE(id, 0);
      EXPECT_EQ(Owned(rd), (std::vector<uint16_t>{id}));
      EXPECT_EQ(SizeInBank(id), std::make_pair(5, 3));
      EXPECT_EQ(Tavrel().images[id].pixels.data.at(0), 0xAB00u) << "the bank image holds the file's pixels";
      ASSERT_EQ(Tavrel().addCalls.size(), 1u);
      EXPECT_EQ(Tavrel().addCalls[0].hotSpotX, 34464u);
      EXPECT_EQ(Tavrel().addCalls[0].hotSpotY, 44464u);
      EXPECT_EQ(Tavrel().addCalls[0].mode & 0x1000u, 0x1000u) << "an alpha channel";
      EXPECT_EQ(Expr(rd, kImageWidthExpr, {Int(5)}), 5);
    } else {
      EXPECT_EQ(slots[5], 0);
      EXPECT_TRUE(Owned(rd).empty());
    }
    EXPECT_EQ(Tavrel().liveSurfaces(), 0);
    frame.Destroy(lib(), rd);
  }
  EXPECT_EQ(Tavrel().liveImages(), 2) << "only the host's images are left";
}

TEST_F(ImageOverlay, LoadingTwiceDeletesTheFirstImageAndTellsTheEngine) {
  StandInEngine engine(frame);
  PutFile("one.vxpi", 4, 4);
  PutFile("two.vxpi", 6, 2);
  RunDataHeader* rd = Create(Build(EditFields{}));
  Act(rd, kAdd, {Object(engine.rd())});

  LoadFile(rd, "one.vxpi", 1);
  const uint16_t first = Slots(rd).at(1);
  std::vector<uint16_t> ownedSeenByEngine;
  engine.handlers[vx::MSG_IMAGE_DELETED] = [&](const EngineMessageBlock&, EngineMessageBlock*) {
    ownedSeenByEngine = Owned(rd);
  };
  LoadFile(rd, "two.vxpi", 1);
  const uint16_t second = Slots(rd).at(1);
  EXPECT_NE(second, 0);
  EXPECT_EQ(Tavrel().deletedIds, (std::vector<uint16_t>{first}));
  EXPECT_EQ(Tavrel().images.count(first), 0u);
  const auto deleted = engine.Of(vx::MSG_IMAGE_DELETED);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].request.id, first);
  EXPECT_EQ(deleted[0].request.addressee, vx::Word(engine.rd()));
  EXPECT_FALSE(deleted[0].hadReply);
  EXPECT_TRUE(ownedSeenByEngine.empty()) << "the list has changed before the engine hears of it";
  EXPECT_EQ(Owned(rd), (std::vector<uint16_t>{second}));

  // With the engine gone the image is still deleted, silently.
  engine.LeaveFrame();
  LoadFile(rd, "one.vxpi", 1);
  EXPECT_EQ(Tavrel().deletedIds, (std::vector<uint16_t>{first, second}));
  frame.Destroy(lib(), rd);
  EXPECT_EQ(Tavrel().liveImages(), 0);
}

// A load into the current slot makes the rectangle follow the new image only while it still has
// the size of the image it replaces, the replaced image's size being taken before its deletion.
TEST_F(ImageOverlay, LoadIntoTheCurrentSlotResizesTheRectangleOnlyWhenItHadThePreviousSize) {
  PutFile("big.vxpi", 40, 30);
  PutFile("small.vxpi", 10, 5);
  struct Case {
    const char* name;
    bool ownedFirst;     // the slot's image was loaded, not from the edit data
    bool changeWidth;    // action 9 changed the rectangle first
    bool changeHeight;   // action 10 changed it first
    bool otherSlot;      // the load goes to a slot that is not the current one
    Rect expected;
  };
  // Starting rectangle: (3, 4) with the size of the slot's first image (20 x 10 or 40 x 30).
  const std::vector<Case> cases = {
      {"edit-data image, rectangle unchanged", false, false, false, false, {3, 4, 13, 9}},
      {"edit-data image, width changed", false, true, false, false, {3, 4, 80, 14}},
      {"edit-data image, height changed", false, false, true, false, {3, 4, 23, 81}},
      {"loaded image, rectangle unchanged", true, false, false, false, {3, 4, 13, 9}},
      {"loaded image, width changed", true, true, false, false, {3, 4, 80, 34}},
      {"load into another slot", false, false, false, true, {3, 4, 23, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFields fields;
    fields.ids = {AddHostImage(20, 10), AddHostImage(7, 7)};
    fields.initial = 0;
    RunDataHeader* rd = Create(Build(fields));
    if (c.ownedFirst) {
      LoadFile(rd, "big.vxpi", 0);
      Act(rd, kSetCurrent, {Int(-1)});
      Act(rd, kSetCurrent, {Int(0)});  // the rectangle takes the loaded image's size
    }
    Act(rd, kSetDestX, {Int(3)});
    Act(rd, kSetDestY, {Int(4)});
    if (c.changeWidth) Act(rd, kSetDestWidth, {Int(77)});
    if (c.changeHeight) Act(rd, kSetDestHeight, {Int(77)});
    const uint16_t before = Slots(rd).at(0);
    LoadFile(rd, "small.vxpi", c.otherSlot ? 1 : 0);
    EXPECT_EQ(RectOf(rd), c.expected);
    const uint16_t after = Slots(rd).at(c.otherSlot ? 1 : 0);
    EXPECT_EQ(SizeInBank(after), std::make_pair(10, 5));
    EXPECT_EQ(Tavrel().images.count(before) != 0, !c.ownedFirst || c.otherSlot)
        << "only the object's own image is deleted";
    frame.Destroy(lib(), rd);
  }
}

// The engine hears of the slot's old image inside the load and may run the game's events there;
// when they show another slot, the rectangle belongs to that slot and the new image does not size it.
TEST_F(ImageOverlay, LoadIntoASlotThatStopsBeingCurrentDuringTheDeletionNoticeKeepsTheRectangle) {
  StandInEngine engine(frame);
  PutFile("first.vxpi", 32, 32);
  PutFile("large.vxpi", 64, 64);
  EditFields fields;
  fields.ids = {0, AddHostImage(32, 32)};
  fields.initial = 0;
  RunDataHeader* rd = Create(Build(fields));
  Act(rd, kAdd, {Object(engine.rd())});
  LoadFile(rd, "first.vxpi", 0);
  const uint16_t old = Slots(rd).at(0);
  ASSERT_EQ(Owned(rd), std::vector<uint16_t>{old});
  SetRect(rd, {3, 4, 35, 36});

  int notices = 0;
  engine.handlers[vx::MSG_IMAGE_DELETED] = [&](const EngineMessageBlock& request, EngineMessageBlock*) {
    ++notices;
    if (request.id == old) Act(rd, kSetCurrent, {Int(1)});
  };
  LoadFile(rd, "large.vxpi", 0);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Data(rd)->CurrentSlot, 1);
  EXPECT_EQ(SizeInBank(Slots(rd).at(0)), std::make_pair(64, 64));
  EXPECT_EQ(RectOf(rd), (Rect{3, 4, 35, 36})) << "slot 1's 32 x 32, not the 64 x 64 of the slot no longer shown";
  frame.Destroy(lib(), rd);
}

// A load that makes no image leaves a slot from the edit data alone; a slot whose own image the
// load has deleted is emptied rather than left naming an id the bank may hand out again.
TEST_F(ImageOverlay, FailedLoadEmptiesOnlyASlotWhoseOwnImageItDeleted) {
  PutFile("pic.vxpi", 4, 4);
  const uint16_t hostImage = AddHostImage(9, 9);
  EditFields fields;
  fields.ids = {hostImage, 0};
  RunDataHeader* rd = Create(Build(fields));
  LoadFile(rd, "pic.vxpi", 1);
  const uint16_t loaded = Slots(rd).at(1);
  ASSERT_NE(loaded, 0);

  LoadFile(rd, "missing.vxpi", 0);
  LoadFile(rd, "missing.vxpi", 1);
  EXPECT_EQ(Slots(rd), (std::vector<uint16_t>{hostImage, 0}));
  EXPECT_EQ(Tavrel().deletedIds, (std::vector<uint16_t>{loaded}));
  EXPECT_TRUE(Owned(rd).empty());

  // The bank hands the freed id to the next image; the object does not take it for its own.
  const uint16_t reused = Tavrel().nextId = loaded;
  AddHostImage(2, 2);
  frame.Destroy(lib(), rd);
  EXPECT_EQ(Tavrel().images.count(reused), 1u);
  EXPECT_EQ(Tavrel().images.count(hostImage), 1u);
}

TEST_F(ImageOverlay, LoadsThatCannotStartChangeNothing) {
  PutFile("pic.vxpi", 4, 4);
  EditFields fields;
  fields.ids = {AddHostImage(9, 9)};
  RunDataHeader* rd = Create(Build(fields));
  LoadFile(rd, "pic.vxpi", 1);
  const std::vector<uint16_t> slots = Slots(rd);
  const int opens = Tavrel().opens;

  struct Case {
    const char* name;
    std::vector<Param> params;
  };
  std::vector<Case> cases;
  cases.push_back({"negative slot", {Text("pic.vxpi"), Int(-1), Int(0), Int(0)}});
  cases.push_back({"most negative slot", {Text("pic.vxpi"), Int(INT_MIN), Int(0), Int(0)}});
  cases.push_back({"no text from the host", {NullText(), Int(1), Int(0), Int(0)}});
  cases.push_back({"slot list cannot grow that far", {Text("pic.vxpi"), Int(INT_MAX), Int(0), Int(0)}});
  cases.push_back({"slot list beyond any heap block", {Text("pic.vxpi"), Int(1 << 30), Int(0), Int(0)}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Act(rd, kLoadFile, std::move(c.params));
    EXPECT_EQ(Slots(rd), slots);
    EXPECT_EQ(Owned(rd), (std::vector<uint16_t>{slots[1]}));
    EXPECT_EQ(Tavrel().opens, opens) << "no file is opened";
    EXPECT_TRUE(Tavrel().deletedIds.empty());
  }
  frame.Destroy(lib(), rd);
  EXPECT_EQ(Tavrel().liveSurfaces(), 0);
}

// ---------------------------------------------------------------- Surface objects

TEST_F(ImageOverlay, SurfaceObjectImageIsCopiedIntoTheBank) {
  SurfaceObject surfaces(frame, kSURF, 4, 9);
  surfaces.AddImage(3, 2, 0x500);
  surfaces.AddImage(5, 4, 0x900);
  RunDataHeader* rd = Create(Build(EditFields{}));
  Act(rd, kLoadSurface, {Int(surfaces.fixedValue()), Int(1), Int(0), Int(110000), Int(-1)});
  const uint16_t id = Slots(rd).at(0);
  ASSERT_NE(id, 0);
  EXPECT_EQ(Owned(rd), (std::vector<uint16_t>{id}));
  EXPECT_EQ(SizeInBank(id), std::make_pair(5, 4));
  EXPECT_EQ(Tavrel().images[id].pixels.data.at(19), 0x900u + 19);
  EXPECT_EQ(Tavrel().addCalls.back().hotSpotX, 44464u);
  EXPECT_EQ(Tavrel().addCalls.back().hotSpotY, 65535u);
  EXPECT_EQ(surfaces.imagesAsked, (std::vector<int32_t>{1}));
  EXPECT_EQ(Tavrel().surfaces.count(surfaces.surface(1)), 1u) << "the surface stays the Surface object's";

  // Only the object number counts: the high half of the game's number is not compared.
  Act(rd, kLoadSurface, {Int(int32_t(0x7FFF0000) | 4), Int(0), Int(1), Int(0), Int(0)});
  EXPECT_EQ(SizeInBank(Slots(rd).at(1)), std::make_pair(3, 2));
  frame.Destroy(lib(), rd);
  EXPECT_EQ(Tavrel().liveImages(), 0);
}

// Objects that are not Surface objects are never called through; a Surface object that has no
// such image, or only an unusable surface, gives no image either.
TEST_F(ImageOverlay, SurfaceObjectLoadStopsWithoutAUsableSurface) {
  SurfaceObject surfaces(frame, kSURF, 4);
  surfaces.AddImage(3, 2, 0x500);
  surfaces.AddMissingImage();
  surfaces.AddEmptyImage();
  StandInEngine engine(frame, kVXEN, 10);
  SurfaceObject active(frame, kSURF, 11);
  active.rd()->kind = 2;
  active.AddImage(3, 3, 0);
  SurfaceObject noRoutine(frame, kSURF, 12);
  noRoutine.AddImage(3, 3, 0);
  *vx::FieldAt<vx::SurfaceImageFn>(noRoutine.rd(), vx::kSurfaceImageFnOffset) = nullptr;
  SurfaceObject noCount(frame, kSURF, 13);
  noCount.AddImage(3, 3, 0);
  *vx::FieldAt<vx::SurfaceImageCountFn>(noCount.rd(), vx::kSurfaceImageCountFnOffset) = nullptr;
  // A plug-in object of this system with the same words set: its record means other things there.
  SurfaceObject disguised(frame, kSURF, 14);
  disguised.rd()->identifier = vx::FourCC('V', 'X', 'P', 'R');
  disguised.AddImage(3, 3, 0);

  PutFile("pic.vxpi", 4, 4);
  RunDataHeader* rd = Create(Build(EditFields{}), 0, 0, 20);
  struct Case {
    const char* name;
    int32_t fixedValue;
    int32_t image;
  };
  const std::vector<Case> cases = {
      {"free slot", 6, 0},
      {"slot beyond every object", 0xFFFF, 0},
      {"an engine object", engine.fixedValue(), 0},
      {"this object itself", vx::FixedValueOf(rd), 0},
      {"an Active object", active.fixedValue(), 0},
      {"no image routine", noRoutine.fixedValue(), 0},
      {"no count routine", noCount.fixedValue(), 0},
      {"one of this system's objects", disguised.fixedValue(), 0},
      {"negative image", surfaces.fixedValue(), -1},
      {"image past the count", surfaces.fixedValue(), 3},
      {"no surface", surfaces.fixedValue(), 1},
      {"surface without pixels", surfaces.fixedValue(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadFile(rd, "pic.vxpi", 0);
    const uint16_t loaded = Slots(rd).at(0);
    Act(rd, kLoadSurface, {Int(c.fixedValue), Int(c.image), Int(0), Int(0), Int(0)});
    EXPECT_EQ(Slots(rd).at(0), 0) << "the object's own image was released and not replaced";
    EXPECT_EQ(Tavrel().images.count(loaded), 0u);
    EXPECT_TRUE(Owned(rd).empty());
  }
  for (SurfaceObject* never : {&active, &noRoutine, &noCount, &disguised}) {
    EXPECT_EQ(never->countCalls, 0);
    EXPECT_TRUE(never->imagesAsked.empty());
  }
  EXPECT_EQ(surfaces.imagesAsked, (std::vector<int32_t>{1, 2})) << "no image asked for outside the count";
  EXPECT_TRUE(engine.messages.empty());
  frame.Destroy(lib(), rd);
}

// ---------------------------------------------------------------- frame capture

TEST_F(ImageOverlay, FrameCaptureCopiesTheRectangleUnderTheObjectIntoAWindowSizedImage) {
  StandInEngine engine(frame);
  engine.rd()->x = 40;
  engine.rd()->y = 30;
  engine.rd()->width = 200;
  engine.rd()->height = 100;
  RunDataHeader* rd = Create(Build(EditFields{}));
  Act(rd, kLoadCapture, {Int(2), Object(engine.rd()), Int(0x00123456)});

  ASSERT_EQ(Slots(rd).size(), 3u);
  const uint16_t id = Slots(rd)[2];
  ASSERT_NE(id, 0);
  EXPECT_EQ(Owned(rd), (std::vector<uint16_t>{id}));
  EXPECT_EQ(Tavrel().prototypeDepths, (std::vector<int32_t>{32}));
  ASSERT_EQ(Tavrel().blitRects.size(), 1u);
  const auto& blit = Tavrel().blitRects[0];
  EXPECT_EQ((std::vector<int32_t>{blit.dx, blit.dy, blit.sx, blit.sy, blit.width, blit.height}),
            (std::vector<int32_t>{0, 0, 40, 30, 200, 100}));
  EXPECT_EQ((std::vector<uint32_t>(blit.fixed, blit.fixed + 4)), (std::vector<uint32_t>{1, 0, 0, 0}));

  const TavrelStandIn::Image& image = Tavrel().images[id];
  EXPECT_EQ(image.pixels.width, 640);
  EXPECT_EQ(image.pixels.height, 480);
  EXPECT_EQ(image.pixels.transparent, 0x00123456u);
  EXPECT_EQ(image.hotSpotX, 0u);
  EXPECT_EQ(image.hotSpotY, 0u);
  const auto at = [&](int x, int y) { return image.pixels.data.at(size_t(y) * 640 + size_t(x)); };
  const auto window = [](int x, int y) { return uint32_t(y * 640 + x); };
  EXPECT_EQ(at(0, 0), window(40, 30));
  EXPECT_EQ(at(199, 99), window(239, 129));
  EXPECT_EQ(at(200, 0), 0u) << "outside the captured rectangle";
  EXPECT_EQ(at(0, 100), 0u);
  EXPECT_EQ(Tavrel().liveSurfaces(), 0);
  EXPECT_TRUE(engine.messages.empty()) << "the object parameter is only a rectangle";
  frame.Destroy(lib(), rd);
  EXPECT_EQ(Tavrel().liveImages(), 0);
}

TEST_F(ImageOverlay, FrameCaptureThatCannotBeTakenChangesNothing) {
  RunDataHeader* under = frame.AddObject(0x300, kVXLI);  // any object: its identifier is not tested
  under->width = 10;
  under->height = 10;
  PutFile("pic.vxpi", 4, 4);
  RunDataHeader* rd = Create(Build(EditFields{}));
  LoadFile(rd, "pic.vxpi", 0);
  const std::vector<uint16_t> slots = Slots(rd);

  struct Case {
    const char* name;
    int32_t slot;
    bool object;
    bool refuseWindow;
    bool refusePixels;
  };
  const std::vector<Case> cases = {
      {"no object selected", 4, false, false, false},
      {"negative slot", -1, true, false, false},
      {"no window surface", 0, true, true, false},
      {"no pixels for the copy", 0, true, false, true},
      {"no window surface, slot past the end", 4, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tavrel().refuseWindowSurface = c.refuseWindow;
    Tavrel().refusePixels = c.refusePixels;
    Act(rd, kLoadCapture, {Int(c.slot), Object(c.object ? under : nullptr), Int(0)});
    EXPECT_EQ(Slots(rd), slots);
    EXPECT_EQ(Owned(rd), slots);
    EXPECT_TRUE(Tavrel().deletedIds.empty());
    EXPECT_TRUE(Tavrel().blitRects.empty());
    EXPECT_EQ(Tavrel().liveSurfaces(), 0);
  }
  Tavrel().refuseWindowSurface = Tavrel().refusePixels = false;
  Act(rd, kLoadCapture, {Int(0), Object(under), Int(0)});
  EXPECT_EQ(Tavrel().deletedIds, slots) << "a capture that is taken replaces the slot's own image";
  EXPECT_EQ(SizeInBank(Slots(rd).at(0)), std::make_pair(640, 480));
  frame.Destroy(lib(), rd);
  EXPECT_EQ(Tavrel().liveImages(), 0);
}

// ---------------------------------------------------------------- EnumElts

struct EnumLog {
  std::vector<uint16_t> enumerated, undone;
  std::vector<std::vector<uint32_t>> words;
  uint16_t failOn = 0;
  int32_t failure = 0;
};
EnumLog g_enum;

int32_t VX_STDCALL EnumerateId(uint16_t* id, uint32_t zero, uint32_t a, uint32_t b) {
  g_enum.enumerated.push_back(*id);
  g_enum.words.push_back({zero, a, b});
  if (*id == g_enum.failOn) return g_enum.failure;
  *id = uint16_t(*id + 100);  // the host renumbers in place
  return 0;
}

int32_t VX_STDCALL UndoId(uint16_t* id, uint32_t zero, uint32_t a, uint32_t b) {
  g_enum.undone.push_back(*id);
  g_enum.words.push_back({zero, a, b});
  *id = uint16_t(*id - 100);
  return 0;
}

TEST_F(ImageOverlay, EnumEltsUndoesTheVisitedIdsInReverseWhenOneFails) {
  auto enumElts = lib().Export<int32_t(VX_STDCALL*)(uint32_t, void*, vx::HostEnumImageFn, vx::HostEnumImageFn,
                                                     uint32_t, uint32_t)>("EnumElts");
  ASSERT_NE(enumElts, nullptr);
  EditFields fields;
  fields.ids = {11, 12, 13, 14};
  std::vector<uint8_t> edit = Build(fields);
  auto ids = [&] {
    std::vector<uint16_t> out(4);
    std::memcpy(out.data(), edit.data() + kIdsOffset, 8);
    return out;
  };

  g_enum = EnumLog{};
  g_enum.failOn = 13;
  g_enum.failure = -7;
  EXPECT_EQ(enumElts(0xDEAD, edit.data(), &EnumerateId, &UndoId, 0xA1, 0xB2), -7);
  EXPECT_EQ(g_enum.enumerated, (std::vector<uint16_t>{11, 12, 13}));
  EXPECT_EQ(g_enum.undone, (std::vector<uint16_t>{112, 111})) << "the second, then the first; not the failed one";
  for (const auto& w : g_enum.words) EXPECT_EQ(w, (std::vector<uint32_t>{0, 0xA1, 0xB2}));
  EXPECT_EQ(ids(), (std::vector<uint16_t>{11, 12, 13, 14}));

  g_enum = EnumLog{};
  g_enum.failOn = 11;
  g_enum.failure = 1;
  EXPECT_EQ(enumElts(0, edit.data(), &EnumerateId, &UndoId, 0, 0), 1);
  EXPECT_TRUE(g_enum.undone.empty()) << "nothing before the first id to undo";

  g_enum = EnumLog{};
  EXPECT_EQ(enumElts(0, edit.data(), &EnumerateId, &UndoId, 0, 0), 0);
  EXPECT_EQ(g_enum.enumerated, (std::vector<uint16_t>{11, 12, 13, 14}));
  EXPECT_EQ(ids(), (std::vector<uint16_t>{111, 112, 113, 114})) << "rewritten in place";

  g_enum = EnumLog{};
  EXPECT_EQ(enumElts(0, nullptr, &EnumerateId, &UndoId, 0, 0), 0);
  EXPECT_TRUE(g_enum.enumerated.empty());
}

// ---------------------------------------------------------------- destruction

TEST_F(ImageOverlay, DestructionDeletesEveryOwnedImageAndReportsToALiveEngine) {
  PutFile("pic.vxpi", 4, 4);
  for (bool engineAlive : {true, false}) {
    SCOPED_TRACE(engineAlive ? "engine in the frame" : "engine gone");
    ResetTavrel();
    InstallTavrel(frame);
    PutFile("pic.vxpi", 4, 4);
    StandInEngine engine(frame);
    EditFields fields;
    fields.ids = {AddHostImage(2, 2)};
    RunDataHeader* rd = Create(Build(fields));
    Act(rd, kAdd, {Object(engine.rd())});
    for (int32_t slot : {2, 0, 1}) LoadFile(rd, "pic.vxpi", slot);
    const std::vector<uint16_t> owned = Owned(rd);
    ASSERT_EQ(owned.size(), 3u);
    const ImageIdList* slotList = Data(rd)->ImageSlots;
    const ImageIdList* ownedList = Data(rd)->OwnedImages;
    engine.messages.clear();
    if (!engineAlive) engine.LeaveFrame();

    frame.Destroy(lib(), rd);
    EXPECT_EQ(Tavrel().deletedIds, owned) << "every owned image, in the order made";
    EXPECT_EQ(Tavrel().liveImages(), 1) << "the edit data's image stays";
    EXPECT_EQ(Tavrel().liveSurfaces(), 0);
    if (engineAlive) {
      ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_DETACH_IMAGE, vx::MSG_IMAGE_DELETED,
                                                      vx::MSG_IMAGE_DELETED, vx::MSG_IMAGE_DELETED}));
      for (size_t i = 0; i < owned.size(); ++i) EXPECT_EQ(engine.messages[i + 1].request.id, owned[i]);
    } else {
      EXPECT_TRUE(engine.messages.empty());
    }
    if (HeapProbeAvailable()) {
      EXPECT_FALSE(HeapHolds(slotList)) << "the control records are freed";
      EXPECT_FALSE(HeapHolds(ownedList));
    }
  }
}

}  // namespace
