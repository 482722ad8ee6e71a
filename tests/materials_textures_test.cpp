// Texture loads into material slots, as the game runs them: from image files, Surface objects and
// Active objects, with the engine they name, the images the object owns, and the slots' sizes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "testkit/fixtures/materials_media_support.h"

using namespace vxt;
using namespace vxt::materials;

namespace {

using TexturesTest = MaterialsMediaTest;

// Puts an image file of that size into the stand-in file table.
void AddFile(const std::string& path, uint16_t width, uint16_t height, bool alpha = false) {
  Tavrel().files[path] = EncodeTestImage(width, height, 32, alpha, 0x00FF00FFu, 0xC0DE0000u + width);
}

// The ids the object owns, in the order it made them.
std::vector<uint16_t> OwnedIds(const MaterialsRunData& d) {
  return std::vector<uint16_t>(d.OwnedImages->first, d.OwnedImages->last);
}

bool Owned(const MaterialsRunData& d, uint16_t id) {
  for (uint16_t owned : OwnedIds(d))
    if (owned == id) return true;
  return false;
}

// ---------------------------------------------------------------- from files

TEST_F(TexturesTest, FileLoadsFillTheirOwnSlotAndReportItsSize) {
  // Each slot has its own load action and its own width and height expressions, so each is picked
  // by slot from its table; the sizes differ per slot (slot 2 loads 10 by 22), so a load that
  // filled or reported the wrong slot would show.
  for (int slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const std::string path = "tex" + std::to_string(slot) + ".vxpi";
    AddFile(path, uint16_t(8 + slot), uint16_t(20 + slot));
    // The parameters are the material index, the path and the engine's fixed value, and the action
    // returns 0.
    EXPECT_EQ(Act(kActLoadFile[slot], {Int(1), Text(path), Int(engine->fixedValue())}), 0);
    // A lastUnfetched of 0 means the action fetched all three of its parameters.
    EXPECT_EQ(frame.lastUnfetched, 0);
    const uint16_t id = M(1).ImageId[slot];
    ASSERT_NE(id, 0);
    EXPECT_TRUE(Owned(D(), id));
    // AddFile seeds each file's pixels from its width, so slot 3's file, 11 wide, must put
    // 0xC0DE000B into the bank's first pixel.
    EXPECT_EQ(Tavrel().images[id].pixels.data[0], 0xC0DE0000u + 8 + slot) << "the file's pixels reach the bank";
    EXPECT_EQ(Expr(kExprWidth[slot], {Int(1)}), 8 + slot);
    EXPECT_EQ(Expr(kExprHeight[slot], {Int(1)}), 20 + slot);
    EXPECT_EQ(M(0).ImageId[slot], 0) << "the other material is untouched";
  }
  // Four successful loads leave four owned images, and each file is opened and closed exactly
  // once.
  EXPECT_EQ(OwnedIds(D()).size(), 4u);
  // TextureEngine holds the run data of the engine named by the last load's third parameter.
  EXPECT_EQ(D().TextureEngine, engine->rd());
  EXPECT_EQ(Tavrel().opens, 4);
  EXPECT_EQ(Tavrel().closes, 4);
  for (int slot = 0; slot < 3; ++slot)
    EXPECT_NE(M(1).ImageId[slot], M(1).ImageId[slot + 1]) << "each load makes its own image";
}

TEST_F(TexturesTest, ABadIndexStillNamesTheEngineAndDoesNothingElse) {
  // With materials 0 and 1 in place, 2 is the first index past the end, and the two extremes cover
  // both ends of the int32 range.
  for (int32_t index : {-1, 2, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    // Clearing the engine each round shows that this very call named it again.
    D().TextureEngine = nullptr;
    AddFile("a.vxpi", 4, 4);
    Act(kActLoadFile[0], {Int(index), Text("a.vxpi"), Int(engine->fixedValue())});
    EXPECT_EQ(D().TextureEngine, engine->rd());
  }
  // No file was opened and nothing was built or added, so the index is checked after the engine is
  // recorded but before any file work.
  EXPECT_EQ(Tavrel().opens, 0);
  EXPECT_EQ(Tavrel().imagesAdded, 0);
  EXPECT_EQ(Tavrel().surfacesConstructed, 0);
}

TEST_F(TexturesTest, ARenderTargetSlotIsNeitherReleasedNorLoaded) {
  AddFile("a.vxpi", 4, 4);
  // The first load passes 0 for the engine, so a real image lands in slot 2 before it is marked.
  Act(kActLoadFile[2], {Int(0), Text("a.vxpi"), Int(0)});
  const uint16_t first = M(0).ImageId[2];
  ASSERT_NE(first, 0);
  // Writing the flag straight into the record stands in for the slot having become a render
  // target.
  M(0).RenderTarget[2] = 1;
  Act(kActLoadFile[2], {Int(0), Text("a.vxpi"), Int(engine->fixedValue())});
  EXPECT_EQ(D().TextureEngine, engine->rd());
  // The slot keeps its old id, the object still owns it, nothing is deleted, and the single open
  // is the first load's.
  EXPECT_EQ(M(0).ImageId[2], first);
  EXPECT_TRUE(Owned(D(), first));
  EXPECT_EQ(Tavrel().imagesDeleted, 0);
  EXPECT_EQ(Tavrel().opens, 1) << "no file access for a render target";
}

TEST_F(TexturesTest, LoadingASlotAgainDeletesItsImageFirstAndTellsTheEngine) {
  AddFile("a.vxpi", 4, 4);
  AddFile("b.vxpi", 6, 6);
  Act(kActLoadFile[0], {Int(0), Text("a.vxpi"), Int(engine->fixedValue())});
  const uint16_t first = M(0).ImageId[0];
  int addedWhenTold = -1;
  uint16_t slotWhenTold = 0xFFFF;
  // The handler runs while the engine is told of the deletion and records the bank and the slot at
  // that moment, which pins the order of the steps.
  engine->handlers[vx::MSG_IMAGE_DELETED] = [&](const vx::EngineMessageBlock&, vx::EngineMessageBlock*) {
    addedWhenTold = Tavrel().imagesAdded;
    slotWhenTold = M(0).ImageId[0];
  };
  Act(kActLoadFile[0], {Int(0), Text("b.vxpi"), Int(engine->fixedValue())});
  const uint16_t second = M(0).ImageId[0];
  ASSERT_NE(second, 0);
  // Only the first image is deleted, and the deletion is announced once with that id.
  EXPECT_EQ(Tavrel().deletedIds, std::vector<uint16_t>{first});
  const auto told = engine->Of(vx::MSG_IMAGE_DELETED);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].request.id, first);
  // The deletion message is sent without waiting for a reply.
  EXPECT_FALSE(told[0].hadReply);
  EXPECT_EQ(addedWhenTold, 1) << "the old image goes before the new one is made";
  EXPECT_EQ(slotWhenTold, 0) << "the engine never sees the slot name a deleted image";
  // The owned list drops the deleted id and holds just the new one, whose width of 6 is now
  // reported.
  EXPECT_EQ(OwnedIds(D()), std::vector<uint16_t>{second});
  EXPECT_EQ(Expr(kExprWidth[0], {Int(0)}), 6);
  // The handler writes into this test's locals: the deletions of the teardown are not its to see.
  engine->handlers.erase(vx::MSG_IMAGE_DELETED);
}

TEST_F(TexturesTest, ALoadThatGetsNoImageEmptiesTheSlotItReleased) {
  AddFile("a.vxpi", 4, 4);
  // A good load first, so the failing load below has an image to release.
  Act(kActLoadFile[1], {Int(0), Text("a.vxpi"), Int(engine->fixedValue())});
  const uint16_t first = M(0).ImageId[1];
  Act(kActLoadFile[1], {Int(0), Text("missing.vxpi"), Int(engine->fixedValue())});
  EXPECT_EQ(M(0).ImageId[1], 0) << "the bank may give the deleted id to another image";
  // The release still happens in full: the bank forgets the old id and the object owns nothing
  // afterwards.
  EXPECT_EQ(Tavrel().deletedIds, std::vector<uint16_t>{first});
  EXPECT_EQ(Tavrel().images.count(first), 0u);
  EXPECT_TRUE(OwnedIds(D()).empty());
  EXPECT_EQ(Tavrel().addCalls.size(), 2u) << "the empty surface still goes to the bank, which refuses it";
  // An empty slot reports a width of 0.
  EXPECT_EQ(Expr(kExprWidth[1], {Int(0)}), 0);
}

TEST_F(TexturesTest, AnImageFromTheEditDataIsNeverDeletedAndStaysWhenALoadFails) {
  // AddHostImage puts images into the bank that the object does not own, as if they came from the
  // edit data.
  const uint16_t hostImage = AddHostImage(3, 5);
  MaterialRecord stored = StoredRecord("Stored");
  stored.ImageId[0] = hostImage;
  stored.ImageId[3] = AddHostImage(40000, 2);  // the bank reports it as a negative 16-bit width
  // Recreate builds the object from the stored record, so both slots start out naming host images.
  Recreate({stored});
  EXPECT_EQ(Expr(kExprWidth[0], {Int(0)}), 3);
  EXPECT_EQ(Expr(kExprHeight[0], {Int(0)}), 5);
  EXPECT_EQ(Expr(kExprWidth[3], {Int(0)}), 40000 - 65536) << "the 16-bit width is sign-extended";
  // The file is missing, so the load fails, and the host image stays both in the slot and in the
  // bank.
  Act(kActLoadFile[0], {Int(0), Text("missing.vxpi"), Int(engine->fixedValue())});
  EXPECT_EQ(M(0).ImageId[0], hostImage);
  EXPECT_EQ(Tavrel().images.count(hostImage), 1u);
  AddFile("a.vxpi", 4, 4);
  // A good load replaces the slot's id, but a host image is not released.
  Act(kActLoadFile[0], {Int(0), Text("a.vxpi"), Int(engine->fixedValue())});
  EXPECT_NE(M(0).ImageId[0], hostImage);
  // Destroying the object deletes only what it owns, so the single announced deletion is the image
  // from the second load.
  DestroyObject();
  EXPECT_EQ(Tavrel().images.count(hostImage), 1u) << "the host's image outlives the object";
  EXPECT_EQ(engine->Of(vx::MSG_IMAGE_DELETED).size(), 1u) << "only the object's own image is announced";
}

TEST_F(TexturesTest, OnlyAVxenNamedByTheLoadIsToldOfDeletions) {
  StandInEngine side(frame, vx::FourCC('V', 'X', 'M', 'E'));
  RunDataHeader* other = frame.AddObject(0x300, vx::FourCC('V', 'X', 'L', 'I'));
  struct Case {
    const char* what;
    int32_t fixedValue;
  } cases[] = {
      {"a VXME engine", side.fixedValue()},
      {"an object of another kind", vx::FixedValueOf(other)},
      {"no object", 0x7FFF0000},
  };
  AddFile("a.vxpi", 4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round first names the real engine, so every case starts from the same state.
    Act(kActLoadFile[0], {Int(0), Text("a.vxpi"), Int(engine->fixedValue())});
    ASSERT_EQ(D().TextureEngine, engine->rd());
    const size_t toldBefore = engine->messages.size();
    // A load whose third parameter names no usable engine clears TextureEngine rather than keeping
    // the old one.
    Act(kActLoadFile[0], {Int(0), Text("a.vxpi"), Int(c.fixedValue)});
    EXPECT_EQ(D().TextureEngine, nullptr);
    Act(kActLoadFile[0], {Int(0), Text("a.vxpi"), Int(c.fixedValue)});
    // The loads above both release an image, yet neither is told to any engine; the engine is
    // settled before the release, so the real one is left out.
    EXPECT_EQ(engine->messages.size(), toldBefore) << "deletions go untold once no engine is named";
    EXPECT_TRUE(side.messages.empty());
  }
}

TEST_F(TexturesTest, LongAndEmptyPathsOpenNothing) {
  // A file of this 300-character name exists, so only the path's length can keep it from being
  // opened.
  const std::string longPath(300, 'p');
  AddFile(longPath, 4, 4);
  // The long path, the empty one and the null one all leave the slot empty, and none opens a file.
  for (const Param& path : {Text(longPath), Text(""), NullText()}) {
    Act(kActLoadFile[0], {Int(0), path, Int(engine->fixedValue())});
    EXPECT_EQ(M(0).ImageId[0], 0);
  }
  EXPECT_EQ(Tavrel().opens, 0);
}

TEST_F(TexturesTest, TheDeprecatedOverlayLoadsDoNothing) {
  for (int number : kActDeprecatedOverlay) {
    // Each deprecated overlay action returns 0.
    EXPECT_EQ(Act(number, {Int(0), Int(engine->fixedValue()), Int(engine->fixedValue())}), 0);
    EXPECT_EQ(frame.lastUnfetched, 3) << "action " << number << " fetches no parameter";
  }
  // Because no parameter is fetched, the engine they carry is never recorded, and no surface is
  // built.
  EXPECT_EQ(D().TextureEngine, nullptr);
  EXPECT_EQ(Tavrel().surfacesConstructed, 0);
}

// ---------------------------------------------------------------- from Surface objects

TEST_F(TexturesTest, SurfaceObjectImagesGoIntoEachSlot) {
  SurfaceObject surfaces(frame);
  // The surface object holds two images; the third parameter below picks one by index, so 1
  // selects the 5 by 7 image seeded 0x5EED0001.
  surfaces.AddImage(16, 8, 0x5EED0000u);
  surfaces.AddImage(5, 7, 0x5EED0001u);
  for (int slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    // The call records are cleared per slot, so each load's calls are counted alone.
    surfaces.countCalls = 0;
    surfaces.imagesAsked.clear();
    Act(kActLoadSurfaceObject[slot], {Int(0), Int(surfaces.fixedValue()), Int(1), Int(engine->fixedValue())});
    EXPECT_EQ(frame.lastUnfetched, 0);
    const uint16_t id = M(0).ImageId[slot];
    ASSERT_NE(id, 0);
    EXPECT_EQ(Tavrel().images[id].pixels.data[0], 0x5EED0001u);
    EXPECT_EQ(Expr(kExprWidth[slot], {Int(0)}), 5);
    EXPECT_EQ(Expr(kExprHeight[slot], {Int(0)}), 7);
    // The count is asked for once per load.
    EXPECT_EQ(surfaces.countCalls, 1);
    EXPECT_EQ(surfaces.imagesAsked.size(), 3u) << "asked anew for the check, the validity test and the copy";
    EXPECT_EQ(D().TextureEngine, engine->rd());
  }
}

TEST_F(TexturesTest, ASurfaceObjectImageOutsideItsListStopsAfterTheRelease) {
  SurfaceObject surfaces(frame);
  // Index 0 is valid, index 1 is the pixel-less entry and index 2 is the null one, so the count is
  // 3.
  surfaces.AddImage(4, 4);
  surfaces.AddEmptyImage();  // no pixels: not valid
  surfaces.AddMissingImage();
  Act(kActLoadSurfaceObject[1], {Int(0), Int(surfaces.fixedValue()), Int(0), Int(engine->fixedValue())});
  ASSERT_NE(M(0).ImageId[1], 0);
  struct Case {
    const char* what;
    int32_t n;
    int imageCalls;
  } cases[] = {
      {"n equal to the count", 3, 0}, {"n below 0", -1, 0},       {"n at INT32_MIN", INT32_MIN, 0},
      {"a surface without pixels", 1, 2}, {"a null surface", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A valid load before each case gives the slot an image of its own to release.
    Act(kActLoadSurfaceObject[1], {Int(0), Int(surfaces.fixedValue()), Int(0), Int(engine->fixedValue())});
    const uint16_t previous = M(0).ImageId[1];
    ASSERT_NE(previous, 0);
    const size_t told = engine->Of(vx::MSG_IMAGE_DELETED).size();
    surfaces.imagesAsked.clear();
    Act(kActLoadSurfaceObject[1], {Int(0), Int(surfaces.fixedValue()), Int(c.n), Int(engine->fixedValue())});
    EXPECT_EQ(int(surfaces.imagesAsked.size()), c.imageCalls);
    EXPECT_EQ(Tavrel().images.count(previous), 0u) << "the slot's own image is deleted first";
    // The release is still announced once, even though no new image follows.
    EXPECT_EQ(engine->Of(vx::MSG_IMAGE_DELETED).size(), told + 1);
    EXPECT_EQ(M(0).ImageId[1], 0) << "and the slot no longer names it";
  }
}

TEST_F(TexturesTest, OnlyARecognisedSurfaceObjectIsCalled) {
  AddFile("a.vxpi", 4, 4);
  SurfaceObject real(frame);
  real.AddImage(4, 4);
  SurfaceObject nodeLike(frame, vx::FourCC('V', 'X', 'P', 'R'));  // a primitive keeps its node state there
  nodeLike.AddImage(4, 4);
  SurfaceObject active(frame);
  active.AddImage(4, 4);
  // Setting kind to 2 makes this object the Active object case below.
  active.rd()->kind = 2;
  SurfaceObject noRoutines(frame);
  noRoutines.AddImage(4, 4);
  *vx::FieldAt<void*>(noRoutines.rd(), 0x2BC) = nullptr;
  const int32_t freeSlot = 40;
  struct Case {
    const char* what;
    int32_t fixedValue;
  } cases[] = {
      {"an object of this system", nodeLike.fixedValue()},
      {"an Active object", active.fixedValue()},
      {"an object without the count routine", noRoutines.fixedValue()},
      {"the engine", engine->fixedValue()},
      {"the materials object itself", vx::FixedValueOf(rd)},
      {"a free slot", freeSlot},
      {"a number beyond the list", 0x0000FFF0},
      {"a negative number", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round gives the slot an image first, so a refused object shows as the slot going back
    // to 0.
    Act(kActLoadFile[3], {Int(1), Text("a.vxpi"), Int(engine->fixedValue())});
    ASSERT_NE(M(1).ImageId[3], 0);
    Act(kActLoadSurfaceObject[3], {Int(1), Int(c.fixedValue), Int(0), Int(engine->fixedValue())});
    EXPECT_EQ(M(1).ImageId[3], 0);
  }
  // None of the refused objects was asked for a count or an image.
  for (const SurfaceObject* o : {&nodeLike, &active, &noRoutines}) {
    EXPECT_EQ(o->countCalls, 0);
    EXPECT_TRUE(o->imagesAsked.empty());
  }
  // The real surface object was not in the cases, so it has not been called yet.
  EXPECT_EQ(real.countCalls, 0);
  // The high half of the fixed value is not looked at: the object number alone names the object.
  Act(kActLoadSurfaceObject[3], {Int(1), Int(int32_t(0x12340000u | uint16_t(real.rd()->objectNumber))), Int(0),
                                 Int(engine->fixedValue())});
  // The call goes through to the real object even though the high half reads 0x1234.
  EXPECT_NE(M(1).ImageId[3], 0);
  EXPECT_EQ(real.countCalls, 1);
}

// ---------------------------------------------------------------- from Active objects

TEST_F(TexturesTest, EveryActiveObjectOfTheNameAddsAnImageAndTheLastFillsTheSlot) {
  const uint16_t a = AddHostImage(3, 3, 0xAAAA0000u);
  const uint16_t b = AddHostImage(4, 4, 0xBBBB0000u);
  const uint16_t c = AddHostImage(5, 6, 0xCCCC0000u);
  // Names match exactly and by case, so "hero" and "Hero2" are passed over, as are the non-Active
  // object of kind 3 and the removed one; first, second and third add a, b and c in that order.
  NamedObject first(frame, "Hero", a);
  NamedObject otherCase(frame, "hero", b);
  NamedObject gone(frame, "Hero", c);
  NamedObject second(frame, "Hero", b);
  NamedObject notActive(frame, "Hero", a, 3);
  NamedObject longer(frame, "Hero2", a);
  NamedObject third(frame, "Hero", c);
  frame.RemoveObject(gone.rd());  // a free slot inside the list is skipped
  Act(kActLoadActiveObject[0], {Int(0), Text("Hero"), Int(engine->fixedValue())});
  EXPECT_EQ(frame.lastUnfetched, 0);
  ASSERT_EQ(OwnedIds(D()).size(), 3u);
  const uint16_t last = OwnedIds(D())[2];
  // The slot holds the last image added, so it reports c's 5 by 6.
  EXPECT_EQ(M(0).ImageId[0], last);
  EXPECT_EQ(Tavrel().images[OwnedIds(D())[0]].pixels.data[0], 0xAAAA0000u);
  EXPECT_EQ(Tavrel().images[OwnedIds(D())[1]].pixels.data[0], 0xBBBB0000u);
  EXPECT_EQ(Tavrel().images[last].pixels.data[0], 0xCCCC0000u);
  EXPECT_EQ(Expr(kExprWidth[0], {Int(0)}), 5);
  EXPECT_EQ(Expr(kExprHeight[0], {Int(0)}), 6);
  // Each image locked for copying is unlocked again.
  EXPECT_EQ(Tavrel().locks, Tavrel().unlocks);
  EXPECT_EQ(D().TextureEngine, engine->rd());
  DestroyObject();
  EXPECT_EQ(engine->Of(vx::MSG_IMAGE_DELETED).size(), 3u) << "all three are the object's";
}

TEST_F(TexturesTest, AnActiveObjectWhoseImageCannotBeLockedIsSkipped) {
  const uint16_t good = AddHostImage(3, 3);
  NamedObject unlockable(frame, "Hero", 999);  // names no image of the bank
  NamedObject fine(frame, "Hero", good);
  // A negative id also names no image of the bank.
  NamedObject negative(frame, "Hero", -1);
  Act(kActLoadActiveObject[0], {Int(0), Text("Hero"), Int(engine->fixedValue())});
  // Only the image that could be locked is copied into a new image, added and owned, and it fills
  // the slot.
  EXPECT_EQ(Tavrel().addCalls.size(), 1u) << "nothing goes to the bank for an image that was not copied";
  EXPECT_EQ(Tavrel().imagesAdded, 1);
  ASSERT_EQ(OwnedIds(D()).size(), 1u);
  EXPECT_EQ(M(0).ImageId[0], OwnedIds(D())[0]);
}

TEST_F(TexturesTest, TheOtherSlotsSkipTheirUnusedThirdParameter) {
  const uint16_t image = AddHostImage(2, 9);
  NamedObject hero(frame, "Hero", image);
  for (int slot = 1; slot < 4; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    D().TextureEngine = nullptr;
    // The third parameter, 5, is fetched and ignored, so a slot that read the engine from it would
    // name nothing.
    Act(kActLoadActiveObject[slot], {Int(1), Text("Hero"), Int(5), Int(engine->fixedValue())});
    EXPECT_EQ(frame.lastUnfetched, 0);
    EXPECT_EQ(D().TextureEngine, engine->rd()) << "the engine comes from the fourth parameter";
    EXPECT_NE(M(1).ImageId[slot], 0);
    EXPECT_EQ(Expr(kExprHeight[slot], {Int(1)}), 9);
  }
}

TEST_F(TexturesTest, NoActiveObjectOfTheNameLeavesTheSlotEmpty) {
  NamedObject hero(frame, "Hero", AddHostImage(2, 2));
  Act(kActLoadActiveObject[0], {Int(0), Text("Hero"), Int(engine->fixedValue())});
  ASSERT_NE(M(0).ImageId[0], 0);
  // A name that matches nothing, an empty one and a null one all release the slot and leave it
  // empty.
  for (const Param& name : {Text("Nobody"), Text(""), NullText()}) {
    Act(kActLoadActiveObject[0], {Int(0), name, Int(engine->fixedValue())});
    EXPECT_EQ(M(0).ImageId[0], 0);
  }
  // The only image added is the first load's, and only the first failing load had one to delete.
  EXPECT_EQ(Tavrel().imagesAdded, 1);
  EXPECT_EQ(Tavrel().imagesDeleted, 1);
}

TEST_F(TexturesTest, AnEmptyFrameListIsNotWalked) {
  NamedObject hero(frame, "Hero", AddHostImage(2, 2));
  for (int32_t count : {0, -5}) {
    // A count of zero or below counts as an empty frame, so the objects are not walked at all.
    frame.SetObjectCount(count);
    Act(kActLoadActiveObject[0], {Int(0), Text("Hero"), Int(engine->fixedValue())});
    EXPECT_EQ(D().TextureEngine, nullptr) << "no engine is found in an empty frame either";
  }
  EXPECT_EQ(Tavrel().imagesAdded, 0);
}

// ---------------------------------------------------------------- sizes

TEST_F(TexturesTest, SizesOfEmptySlotsAndBadIndicesAreZero) {
  for (int slot = 0; slot < 4; ++slot) {
    // Index 0 exists but has no image, while the others are out of range; all of them give 0.
    for (int32_t index : {0, -1, 2, INT32_MIN, INT32_MAX}) {
      EXPECT_EQ(Expr(kExprWidth[slot], {Int(index)}), 0);
      EXPECT_EQ(Expr(kExprHeight[slot], {Int(index)}), 0);
    }
  }
}

// The engine may run the game's events while it is told of a deletion; a load must then not
// write into a record that has moved or gone.
TEST_F(TexturesTest, AMaterialRemovedWhileTheEngineIsToldIsNotWritten) {
  AddFile("a.vxpi", 4, 4);
  // Material 1 gets an image, so the next load has to release it and tell the engine.
  Act(kActLoadFile[0], {Int(1), Text("a.vxpi"), Int(engine->fixedValue())});
  // The address is taken now, while material 1 still sits there.
  MaterialRecord* second = &M(1);
  engine->handlers[vx::MSG_IMAGE_DELETED] = [&](const vx::EngineMessageBlock&, vx::EngineMessageBlock*) {
    // Removing material 1 from inside the handler means the load resumes after the record it was
    // filling is gone.
    frame.Action(lib, rd, kActRemoveMaterial, {Int(1)});
  };
  Act(kActLoadFile[0], {Int(1), Text("a.vxpi"), Int(engine->fixedValue())});
  // After the removal, material 1 no longer resolves.
  EXPECT_EQ(Expr(kExprGetMaterial, {Int(1)}), -1);
  // The old place holds the 0 the slot was cleared to before the engine was told, not the new
  // image's id.
  EXPECT_EQ(second->ImageId[0], 0) << "the vacated place is not written";
  // The load aimed at material 1 does not put its image into material 0 either.
  EXPECT_EQ(M(0).ImageId[0], 0);
}

}  // namespace
