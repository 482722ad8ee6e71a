// The image overlay plug-in, driven as the host drives it, observed through the stand-in engine,
// the stand-in runtime library's image bank and counters, and the run data the engine reads: its
// entries, creation from the edit data, the current slot, the destination rectangle, the engines,
// the host's visit of the stored ids and destruction. The loads into a slot are in
// image_overlay_loads_test.cpp.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "testkit/fixtures/entry_table.h"
#include "testkit/fixtures/image_overlay_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/heap_probe.h"
#include "testkit/standins/host.h"
#include "testkit/standins/tavrel_standin.h"

namespace {

using namespace vxt;
using namespace vxt::image_overlay;
using vx::AceKind;

// ---------------------------------------------------------------- entry table

using ImageOverlayRegistry = ImageOverlay;

// The library's entry counts are asserted before CheckKindedEntries compares each entry with the
// rows below. The rows run in host numbering: the two conditions, then the thirteen actions, then
// the nine expressions. An ASSERT failure here stops the test before any row is compared.
TEST_F(ImageOverlayRegistry, EntriesInHostNumbering) {
  // These two parameter titles are shared by the three load actions that take a hot spot.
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
  // EnumElts is looked up by name because the host calls it directly rather than through an entry.
  // The tests below call it the same way.
  EXPECT_NE(lib().Symbol("EnumElts"), nullptr);
}

// The deprecated overlay load fetches nothing and changes nothing; the display call draws nothing.
TEST_F(ImageOverlay, DeprecatedLoadAndDisplayLeaveTheObjectAlone) {
  const std::vector<uint16_t> ids = HostImages789();
  EditFields fields;
  fields.ids = ids;
  fields.initial = 0;
  RunDataHeader* rd = Create(Build(fields));
  // The first 712 bytes of the run data are copied so that the memcmp below can prove neither call
  // wrote into that span.
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(rd), reinterpret_cast<uint8_t*>(rd) + 712);

  // All four arguments are queued, but lastUnfetched still reads 4 afterwards, so the action read
  // none of them and still returned 0.
  EXPECT_EQ(frame.Action(lib(), rd, kLoadOverlay, {Int(0x10001), Int(0), Int(100000), Int(100000)}), 0);
  EXPECT_EQ(frame.lastUnfetched, 4) << "fetches nothing";
  // DisplayRunObject is called through its export, as the host would call it; it answers 1.
  auto display = lib().Export<int32_t(VX_STDCALL*)(RunDataHeader*)>("DisplayRunObject");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display(rd), 1);
  EXPECT_EQ(std::memcmp(before.data(), rd, 712), 0);
  // Beyond the byte comparison, the slot list still holds the edit data's ids, and the bank has
  // gained no image.
  EXPECT_EQ(Slots(rd), ids);
  EXPECT_EQ(Tavrel().imagesAdded, 0);
  frame.Destroy(lib(), rd);
}

// ---------------------------------------------------------------- creation

TEST_F(ImageOverlay, CreationTakesSlotsSizeAndFirstImageFromTheEditData) {
  const std::vector<uint16_t> ids = HostImages789();
  // The ids are pinned so that the 64x48 rectangle expected below can be traced to the second
  // image.
  ASSERT_EQ(ids, (std::vector<uint16_t>{7, 8, 9}));
  EditFields fields;
  fields.ids = ids;
  fields.initial = 1;
  fields.width = -3;  // sign-extended
  fields.height = 250;
  fields.autoAdd = 1;
  // The 12 and -34 become the object's position, as the x and y checks below show.
  RunDataHeader* rd = Create(Build(fields), 12, -34);
  ImageOverlayRunData* d = Data(rd);

  EXPECT_EQ(rd->x, 12);
  EXPECT_EQ(rd->y, -34);
  EXPECT_EQ(rd->width, -3);
  EXPECT_EQ(rd->height, 250);
  EXPECT_EQ(Slots(rd), ids);
  // The owned list is allocated even while empty. Only images the object itself puts into the bank
  // are recorded there.
  ASSERT_NE(d->OwnedImages, nullptr);
  EXPECT_TRUE(Owned(rd).empty()) << "ids from the edit data are not the object's";
  EXPECT_EQ(d->CurrentSlot, 1);
  // CurrentSlot 1 selects id 8, so the rectangle starts at the origin and takes that image's size:
  // right 64, bottom 48.
  EXPECT_EQ(RectOf(rd), (Rect{0, 0, 64, 48})) << "the size of image 8";
  // The DisplayedImage expression and the current-image condition both give back the stored slot
  // number.
  EXPECT_EQ(Expr(rd, kDisplayedExpr), 1);
  EXPECT_EQ(frame.Condition(lib(), rd, kCurrentCondition), 1);
  // AutoAddPending is copied from the edit flag and is consumed by the first frame, as the engine
  // tests below check.
  EXPECT_EQ(d->AutoAddPending, 1);
  EXPECT_EQ(d->AttachedEngine, nullptr);
  EXPECT_NE(d->ParamReader, nullptr);

  // The control record says where the ids are: first, one past the last, one past the storage.
  const ImageIdList* slots = d->ImageSlots;
  // Three ids lie between first and last. The storage may run further, so end is only checked not
  // to precede last.
  EXPECT_EQ(slots->last - slots->first, 3);
  EXPECT_GE(slots->end, slots->last);

  frame.Destroy(lib(), rd);
  // Nothing was owned, so destruction deletes nothing and all three bank images stay live.
  EXPECT_EQ(Tavrel().imagesDeleted, 0) << "the edit data's images stay in the bank";
  EXPECT_EQ(Tavrel().liveImages(), 3);
}

// An initial slot outside 0..2 is stored as given. The rectangle stays all zero because no image
// supplies a size.
TEST_F(ImageOverlay, InitialImageOutsideTheListLeavesTheRectangleEmpty) {
  const std::vector<uint16_t> ids = HostImages789();
  // The values cover -1, a lower negative, one past the end, further past it, and both int32
  // extremes.
  for (int32_t initial : {-1, -2, 3, 5, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(initial);
    EditFields fields;
    fields.ids = ids;
    fields.initial = initial;
    RunDataHeader* rd = Create(Build(fields));
    // Even INT_MIN comes back unchanged from the field, the expression and the condition.
    EXPECT_EQ(Data(rd)->CurrentSlot, initial);
    EXPECT_EQ(RectOf(rd), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(Expr(rd, kDisplayedExpr), initial);
    EXPECT_EQ(frame.Condition(lib(), rd, kCurrentCondition), initial);
    frame.Destroy(lib(), rd);
  }
}

std::vector<uint16_t> g_visited;
// Records each visited id in order and ignores the three trailing words. Returning 0 lets the
// visit go on to the next id.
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
    // The edit bytes carry sixteen extra 0x5A bytes, so an id read past the record's size would
    // show up as a value the expected list lacks.
    RunDataHeader* rd = Create(edit);
    EXPECT_EQ(Slots(rd), c.expected);
    frame.Destroy(lib(), rd);
    g_visited.clear();
    // The same bytes go to EnumElts, which must visit exactly the ids Create kept.
    EXPECT_EQ(enumElts(0, edit.data(), &VisitId, &VisitId, 1, 2), 0);
    EXPECT_EQ(g_visited, c.expected);
  }
  ReleaseRecord(g_visited);
}

// ---------------------------------------------------------------- current slot

TEST_F(ImageOverlay, SetCurrentImageFollowsTheShownImageOnlyWhileTheRectangleHasItsSize) {
  const std::vector<uint16_t> ids = HostImages789();  // 30x20, 64x48, 16x12
  // The cases show these rules. A new slot is taken only while the current slot is -1 or inside
  // the list. Otherwise, the set is ignored entirely, as with 5, -2 and 3. The rectangle is
  // resized only when the new slot is in the list and the rectangle is empty or has the shown
  // image's size. Resizing keeps the top-left corner: moving to (5, 6) and picking the 64x48 image
  // gives right 69 and bottom 54.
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
    // Width 100 turns the 30x20 rectangle into 100x20. It no longer matches image 0, so the next
    // set changes only the slot.
    if (c.resize) Act(rd, kSetDestWidth, {Int(100)});
    // With none shown, the rectangle is {5, 6, 5, 6}. Setting slot 2, which is 16x12, makes it {5,
    // 6, 21, 18}.
    Act(rd, kSetCurrent, {Int(c.n)});
    EXPECT_EQ(Data(rd)->CurrentSlot, c.expectedSlot);
    EXPECT_EQ(RectOf(rd), c.expectedRect);
    frame.Destroy(lib(), rd);
  }
}

// ---------------------------------------------------------------- destination and object size

TEST_F(ImageOverlay, DestinationSettersMoveEdgesWithoutClamping) {
  // Default edit fields give an object with no ids, so only the setters shape the rectangle.
  RunDataHeader* rd = Create(Build(EditFields{}));
  SetRect(rd, {10, 20, 110, 70});
  ASSERT_EQ(RectOf(rd), (Rect{10, 20, 110, 70}));
  // Setting X moves the left edge and carries right along, keeping width 100: left 10 becomes 50,
  // right 110 becomes 150.
  Act(rd, kSetDestX, {Int(50)});
  EXPECT_EQ(RectOf(rd), (Rect{50, 20, 150, 70}));
  // Setting the width makes right equal x plus the value: 50 + -30 = 20.
  Act(rd, kSetDestWidth, {Int(-30)});
  EXPECT_EQ(RectOf(rd), (Rect{50, 20, 20, 70})) << "nothing keeps right >= x";
  // Setting Y keeps height 50: top 20 becomes -5, so bottom 70 becomes 45.
  Act(rd, kSetDestY, {Int(-5)});
  EXPECT_EQ(RectOf(rd), (Rect{50, -5, 20, 45}));
  Act(rd, kSetDestHeight, {Int(0)});
  EXPECT_EQ(RectOf(rd), (Rect{50, -5, 20, -5}));
  // The width and height expressions give right minus x and bottom minus y, so 20 - 50 reads back
  // as -30.
  EXPECT_EQ(Expr(rd, kDestXExpr), 50);
  EXPECT_EQ(Expr(rd, kDestYExpr), -5);
  EXPECT_EQ(Expr(rd, kDestWidthExpr), -30);
  EXPECT_EQ(Expr(rd, kDestHeightExpr), 0);

  // Edges near the int32 ends wrap as the host's 32-bit words do.
  Act(rd, kSetDestX, {Int(INT_MAX)});
  // INT_MAX + 10 wraps to INT_MIN + 9. The width expression subtracts under the same wrap and
  // recovers 10.
  Act(rd, kSetDestWidth, {Int(10)});
  EXPECT_EQ(Data(rd)->Destination.right, INT_MIN + 9);
  EXPECT_EQ(Expr(rd, kDestWidthExpr), 10);
  // INT_MIN + -1 wraps to INT_MAX. The height expression again recovers -1.
  Act(rd, kSetDestY, {Int(INT_MIN)});
  Act(rd, kSetDestHeight, {Int(-1)});
  EXPECT_EQ(Expr(rd, kDestHeightExpr), -1);

  // Object width and height go straight into the header and the expressions, with no clamping. The
  // height is set to value + 1, so the two fields are told apart.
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
  // Slot 1 holds id 0, and it reads as 0 by 0, like slots outside the list.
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
  // The object with kVXLI is put between the two engine objects. Only first and second receive the
  // attach message.
  StandInEngine first(frame, kVXEN, 1);
  frame.AddObject(0x300, kVXLI, 3);  // not an engine
  StandInEngine second(frame, kVXME, 5);
  EditFields fields;
  fields.autoAdd = 1;
  RunDataHeader* rd = Create(Build(fields), 0, 0, 7);

  std::vector<RunDataHeader*> attachedBefore;
  for (StandInEngine* engine : {&first, &second}) {
    // Each handler records AttachedEngine as it stands when the message arrives. The expected list
    // shows the field is updated after each send: null before the first, first's run data before
    // the second.
    engine->handlers[vx::MSG_ATTACH_IMAGE] = [&](const EngineMessageBlock&, EngineMessageBlock*) {
      attachedBefore.push_back(Data(rd)->AttachedEngine);
      EXPECT_EQ(Data(rd)->AutoAddPending, 0) << "cleared before the first message";
    };
  }
  // The first frame consumes the pending flag and attaches. The object ends up remembering the
  // last engine it attached to.
  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_EQ(attachedBefore, (std::vector<RunDataHeader*>{nullptr, first.rd()})) << "list order, set after each";
  EXPECT_EQ(Data(rd)->AttachedEngine, second.rd());
  for (StandInEngine* engine : {&first, &second}) {
    ASSERT_EQ(engine->codes(), (std::vector<int32_t>{vx::MSG_ATTACH_IMAGE}));
    const StandInEngine::Message& m = engine->messages[0];
    // The attach request expects no reply and carries only the engine as addressee and the overlay
    // as subject.
    EXPECT_FALSE(m.hadReply);
    EXPECT_EQ(m.request.addressee, vx::Word(engine->rd()));
    EXPECT_EQ(m.request.subject, vx::Word(rd));
    EXPECT_TRUE(OnlyAddresseeAndSubject(m.request));
  }
  // The flag is already cleared, so a second frame sends nothing more.
  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_EQ(first.messages.size() + second.messages.size(), 2u) << "later frames send nothing";

  // Destruction detaches only the remembered engine, which is second.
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
  // The edit data leave the auto-add flag unset, so the frame attaches nothing.
  EXPECT_EQ(frame.Handle(lib(), rd), 1);
  EXPECT_TRUE(engine.messages.empty()) << "no automatic attachment without the flag";

  // Null, the kVXME object and the kVXLI object are each rejected by both actions. No message is
  // sent, and AttachedEngine stays null.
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
  // The condition resolves its fixed value to an object and answers 1 only for the remembered
  // engine.
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(engine.fixedValue())}), 1);
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(other.fixedValue())}), 0) << "another engine";
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(sideObject.fixedValue())}), 0) << "not a VXEN";
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(0x7FFF0000)}), 0) << "names no object";

  Act(rd, kRemove, {Object(engine.rd())});
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_IMAGE, vx::MSG_DETACH_IMAGE}));
  EXPECT_EQ(engine.messages[1].request.subject, vx::Word(rd));
  EXPECT_TRUE(OnlyAddresseeAndSubject(engine.messages[1].request));
  // Detaching sends the message but leaves AttachedEngine set, so the condition below still
  // answers 1.
  EXPECT_EQ(Data(rd)->AttachedEngine, engine.rd()) << "detach keeps the remembered engine";
  EXPECT_EQ(frame.Condition(lib(), rd, kAddedCondition, {Int(engine.fixedValue())}), 1);

  // Deletions are still reported to it, and destruction detaches again.
  PutFile("a.vxpi", 4, 4);
  // The second load into slot 0 replaces the image the first load made. That image is deleted and
  // its id is the first in deletedIds. at(0) throws if no deletion was recorded.
  LoadFile(rd, "a.vxpi", 0);
  LoadFile(rd, "a.vxpi", 0);
  const uint16_t first = Tavrel().deletedIds.at(0);
  frame.Destroy(lib(), rd);
  // After the detach, the deletion is still reported. Destruction sends a second detach and then
  // reports the remaining owned image.
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_IMAGE, vx::MSG_DETACH_IMAGE, vx::MSG_IMAGE_DELETED,
                                                  vx::MSG_DETACH_IMAGE, vx::MSG_IMAGE_DELETED}));
  EXPECT_EQ(engine.messages[2].request.id, first);
  // No edit images were given, so nothing is left in the bank.
  EXPECT_EQ(Tavrel().liveImages(), 0);
}

// ---------------------------------------------------------------- EnumElts

struct EnumLog {
  // The visited ids, the undone ids, and each call's three trailing words are all logged. failOn
  // names the id whose visit returns failure.
  std::vector<uint16_t> enumerated, undone;
  std::vector<std::vector<uint32_t>> words;
  uint16_t failOn = 0;
  int32_t failure = 0;
};
EnumLog g_enum;

// A failing visit returns before the renumbering, so the failed id keeps its value. Any other id
// gains 100, which shows which ids were rewritten and later restored.
int32_t VX_STDCALL EnumerateId(uint16_t* id, uint32_t zero, uint32_t a, uint32_t b) {
  g_enum.enumerated.push_back(*id);
  g_enum.words.push_back({zero, a, b});
  if (*id == g_enum.failOn) return g_enum.failure;
  *id = uint16_t(*id + 100);  // the host renumbers in place
  return 0;
}

// Subtracting 100 reverses EnumerateId's change.
int32_t VX_STDCALL UndoId(uint16_t* id, uint32_t zero, uint32_t a, uint32_t b) {
  g_enum.undone.push_back(*id);
  g_enum.words.push_back({zero, a, b});
  *id = uint16_t(*id - 100);
  return 0;
}

// Trace: 11 becomes 111, 12 becomes 112, and 13 fails with -7. EnumElts returns -7 and undoes 112,
// then 111, so the stored ids read 11..14 again. The first argument, 0xDEAD, is not passed on;
// every callback receives 0, 0xA1 and 0xB2.
TEST_F(ImageOverlay, EnumEltsUndoesTheVisitedIdsInReverseWhenOneFails) {
  auto enumElts = lib().Export<int32_t(VX_STDCALL*)(uint32_t, void*, vx::HostEnumImageFn, vx::HostEnumImageFn,
                                                     uint32_t, uint32_t)>("EnumElts");
  ASSERT_NE(enumElts, nullptr);
  EditFields fields;
  fields.ids = {11, 12, 13, 14};
  std::vector<uint8_t> edit = Build(fields);
  // Reads the four ids straight from the edit bytes at kIdsOffset, so in-place rewrites are
  // visible.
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
  // A positive return also stops the visit. Failing at the first id leaves nothing to undo.
  EXPECT_EQ(enumElts(0, edit.data(), &EnumerateId, &UndoId, 0, 0), 1);
  EXPECT_TRUE(g_enum.undone.empty()) << "nothing before the first id to undo";

  g_enum = EnumLog{};
  // With no failure, every id is visited and left renumbered in the record.
  EXPECT_EQ(enumElts(0, edit.data(), &EnumerateId, &UndoId, 0, 0), 0);
  EXPECT_EQ(g_enum.enumerated, (std::vector<uint16_t>{11, 12, 13, 14}));
  EXPECT_EQ(ids(), (std::vector<uint16_t>{111, 112, 113, 114})) << "rewritten in place";

  g_enum = EnumLog{};
  // Null edit data make EnumElts return 0 without calling either callback.
  EXPECT_EQ(enumElts(0, nullptr, &EnumerateId, &UndoId, 0, 0), 0);
  EXPECT_TRUE(g_enum.enumerated.empty());
}

// ---------------------------------------------------------------- destruction

TEST_F(ImageOverlay, DestructionDeletesEveryOwnedImageAndReportsToALiveEngine) {
  PutFile("pic.vxpi", 4, 4);
  // The first pass keeps the engine in the frame. The second removes it just before destruction.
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
    // Loading into slots 2, 0 and 1 makes three owned images. Their creation order is what
    // deletedIds must match.
    for (int32_t slot : {2, 0, 1}) LoadFile(rd, "pic.vxpi", slot);
    const std::vector<uint16_t> owned = Owned(rd);
    ASSERT_EQ(owned.size(), 3u);
    // The list pointers are saved before destruction so the heap probe can check them afterwards.
    const ImageIdList* slotList = Data(rd)->ImageSlots;
    const ImageIdList* ownedList = Data(rd)->OwnedImages;
    engine.messages.clear();
    // After LeaveFrame, the engine is not reached during destruction, so it gets no message at
    // all.
    if (!engineAlive) engine.LeaveFrame();

    frame.Destroy(lib(), rd);
    EXPECT_EQ(Tavrel().deletedIds, owned) << "every owned image, in the order made";
    EXPECT_EQ(Tavrel().liveImages(), 1) << "the edit data's image stays";
    EXPECT_EQ(Tavrel().liveSurfaces(), 0);
    if (engineAlive) {
      // With the engine present, destruction sends one detach, then one deletion report per owned
      // image, in the order the images were made.
      ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_DETACH_IMAGE, vx::MSG_IMAGE_DELETED,
                                                      vx::MSG_IMAGE_DELETED, vx::MSG_IMAGE_DELETED}));
      for (size_t i = 0; i < owned.size(); ++i) EXPECT_EQ(engine.messages[i + 1].request.id, owned[i]);
    } else {
      EXPECT_TRUE(engine.messages.empty());
    }
    // The heap checks run only where HeapProbeAvailable reports that a probe exists.
    if (HeapProbeAvailable()) {
      EXPECT_FALSE(HeapHolds(slotList)) << "the control records are freed";
      EXPECT_FALSE(HeapHolds(ownedList));
    }
  }
}

}  // namespace
