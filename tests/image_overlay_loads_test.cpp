// The image overlay's three loads into a slot, driven as the host drives them: from an image file,
// from one image of a Surface object and from a capture of the frame window, with the images the
// object owns, the slots' sizes and the destination rectangle that follows the image shown.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "image_bank/surface_object.h"
#include "platform/tavrel.h"
#include "testkit/fixtures/image_overlay_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"
#include "testkit/standins/surface_object_standin.h"
#include "testkit/standins/tavrel_standin.h"

namespace {

using namespace vxt;
using namespace vxt::image_overlay;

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

}  // namespace
