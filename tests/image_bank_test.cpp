// The image-bank routines, compiled into this program as into the plug-ins, driven against the
// stand-in runtime library and engine.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "image_bank/image_bank.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"
#include "testkit/standins/tavrel_standin.h"

namespace {

using namespace vxt;
using vx::ImageOwner;
using vx::OwnedImageList;
using vx::TavrelSurface;

// Clears the list first, so a refused append fails the helper; an assertion here only leaves this
// helper, not the test.
void Fill(OwnedImageList& list, std::initializer_list<uint16_t> ids) {
  list.Clear();
  for (uint16_t id : ids) ASSERT_TRUE(list.Append(id));
}
// Copies the ids between the list's first and last pointers, in list order.
std::vector<uint16_t> Ids(const OwnedImageList& list) {
  return std::vector<uint16_t>(list.first, list.last);
}

class ImageBank : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTavrel();
    InstallTavrel(frame);
    owner = frame.AddObject(400, vx::FourCC('V', 'X', 'M', 'A'));
  }
  void TearDown() override {
    for (const std::string& e : Tavrel().errors) ADD_FAILURE() << "runtime library: " << e;
    // Zero live readers and open handles means every load, passing or refused, released what it
    // took from the library.
    EXPECT_EQ(Tavrel().liveReaders(), 0);
    EXPECT_EQ(Tavrel().openHandles(), 0);
  }

  // A constructed surface of the library, destroyed with the fixture's test.
  struct Surface {
    // Construction and destruction are tied to scope, so the surface is destroyed even when an
    // assertion leaves the test early.
    Surface() { ConstructSurface(&s); }
    ~Surface() { DestroySurface(&s); }
    TavrelSurface s{};
  };

  // Writes a test image under one file name, decodes it into a fresh surface and makes a bank
  // image from it. The surface is destroyed on return, so the returned id (0 when refused) must
  // not depend on it. Hot spots default to 0.
  uint16_t MakeFrom(int width, int height, bool alpha, int32_t hx = 0, int32_t hy = 0) {
    Tavrel().files["pic.vxp"] = EncodeTestImage(uint16_t(width), uint16_t(height), 32, alpha, 0x00FF00FF);
    Surface surface;
    EXPECT_EQ(vx::LoadFileIntoSurface(owner, &surface.s, "pic.vxp", 0), 1);
    return vx::MakeBankImage(owner, &surface.s, hx, hy);
  }

  Frame frame;
  RunDataHeader* owner = nullptr;
};

// ---------------------------------------------------------------- decoding a file

TEST_F(ImageBank, LoadsAFileThroughTheHostsOpenAndCloseRoutines) {
  Tavrel().files["art/wall.vxp"] = EncodeTestImage(3, 2, 24, true, 0x123456);
  Tavrel().fileOffset = 0;
  Surface surface;
  EXPECT_EQ(vx::LoadFileIntoSurface(owner, &surface.s, "art/wall.vxp", 0), 1);
  EXPECT_EQ(GetSurfaceWidth(&surface.s), 3);
  EXPECT_EQ(GetSurfaceHeight(&surface.s), 2);
  EXPECT_EQ(SurfaceHasAlpha(&surface.s), 1);
  EXPECT_EQ(GetSurfaceTransparentColour(&surface.s), 0x123456u);
  EXPECT_EQ(Tavrel().openedPaths, std::vector<std::string>{"art/wall.vxp"});
  EXPECT_EQ(Tavrel().opens, 1);
  EXPECT_EQ(Tavrel().closes, 1);
  EXPECT_EQ(Tavrel().readersConstructed, 1);
  EXPECT_EQ(Tavrel().decodeFlags, std::vector<uint32_t>{0x10});
}

TEST_F(ImageBank, PathsThatOpenNothing) {
  Surface surface;
  EXPECT_EQ(vx::LoadFileIntoSurface(owner, &surface.s, nullptr, 0), 0);
  EXPECT_EQ(vx::LoadFileIntoSurface(owner, &surface.s, "", 0), 0);
  // The open routine's buffer holds 259 characters and the terminator: a longer path is refused
  // whole rather than cut into the name of another file.
  const std::string longest(259, 'a');
  // The file exists under the first 259 characters of this path, so cutting the path would open
  // it; zero opens shows the path was refused whole.
  const std::string tooLong(260, 'a');
  Tavrel().files[tooLong.substr(0, 259)] = EncodeTestImage(1, 1);
  EXPECT_EQ(vx::LoadFileIntoSurface(owner, &surface.s, tooLong.c_str(), 0), 0);
  EXPECT_EQ(Tavrel().opens, 0);
  EXPECT_EQ(vx::LoadFileIntoSurface(owner, &surface.s, longest.c_str(), 0), 1);
  EXPECT_EQ(Tavrel().opens, 1);
}

TEST_F(ImageBank, EveryRefusedStepGivesZeroAndReleasesWhatWasTaken) {
  Tavrel().files["a.vxp"] = EncodeTestImage(2, 2);
  Tavrel().files["broken.vxp"] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e', 0, 0, 0, 0};
  struct Case {
    const char* what;
    const char* path;
    bool TavrelStandIn::*refuse;
    int closes;  // a file that never opened is never closed
  };
  const Case cases[] = {
      {"missing file", "none.vxp", nullptr, 0},
      {"open refused", "a.vxp", &TavrelStandIn::refuseOpen, 0},
      {"reader refused", "a.vxp", &TavrelStandIn::refuseReader, 1},
      {"decode refused", "a.vxp", &TavrelStandIn::refuseDecode, 1},
      {"not an image", "broken.vxp", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counters and all three refusals are reset each round, so every case starts from the same
    // state.
    Tavrel().opens = Tavrel().closes = 0;
    Tavrel().refuseOpen = Tavrel().refuseReader = Tavrel().refuseDecode = false;
    if (c.refuse != nullptr) Tavrel().*c.refuse = true;
    Surface surface;
    EXPECT_EQ(vx::LoadFileIntoSurface(owner, &surface.s, c.path, 0), 0);
    // Each case reaches the open routine once, including the missing file, whose open attempt
    // fails.
    EXPECT_EQ(Tavrel().opens, 1);
    EXPECT_EQ(Tavrel().closes, c.closes);
  }
}

TEST_F(ImageBank, NoHostServicesOpensNothing) {
  // With the host services gone, both loading and making a bank image must return 0 before
  // touching the library.
  frame.header()->HostServices = nullptr;
  Surface surface;
  EXPECT_EQ(vx::LoadFileIntoSurface(owner, &surface.s, "a.vxp", 0), 0);
  EXPECT_EQ(vx::MakeBankImage(owner, &surface.s, 0, 0), 0);
  EXPECT_EQ(Tavrel().opens, 0);
  EXPECT_EQ(Tavrel().imagesAdded, 0);
}

// ---------------------------------------------------------------- making bank images

TEST_F(ImageBank, HotSpotsAreCutToSixteenBitsBelowTheLimit) {
  const struct {
    int32_t value;
    uint32_t passed;
  } cases[] = {{0, 0},           {1, 1},           {65535, 65535},     {65536, 0},
               {100000, 34464},  {109999, 44463},  {110000, 44464},    {200000, 44464},
               {INT32_MAX, 44464}, {-1, 65535},    {INT32_MIN, 0}};
  // Y is always 100000, which is below the limit and cut to 16 bits: 100000 - 65536 = 34464. For
  // X, 200000 and INT32_MAX give the same 44464 as 110000, since 110000 - 65536 = 44464; -1 gives
  // 65535 and INT32_MIN gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Tavrel().addCalls.clear();
    ASSERT_NE(MakeFrom(4, 4, false, c.value, 100000), 0);
    ASSERT_EQ(Tavrel().addCalls.size(), 1u);
    EXPECT_EQ(Tavrel().addCalls[0].hotSpotX, c.passed);
    EXPECT_EQ(Tavrel().addCalls[0].hotSpotY, 34464u);
  }
}

TEST_F(ImageBank, ModeTakesTheHostsLowBitsAndTheSurfacesAlpha) {
  // Of 0x0123 only the low bits reach the mode, here 3; an alpha surface adds 0x1000, giving
  // 0x1003 against 0x0003.
  Tavrel().services.imageMode = 0x0123;
  ASSERT_NE(MakeFrom(2, 2, true), 0);
  ASSERT_NE(MakeFrom(2, 2, false), 0);
  ASSERT_EQ(Tavrel().addCalls.size(), 2u);
  EXPECT_EQ(Tavrel().addCalls[0].mode, 0x1003u);
  EXPECT_EQ(Tavrel().addCalls[1].mode, 0x0003u);
}

TEST_F(ImageBank, TheNewImageIsACopyOfTheSurface) {
  const uint16_t id = MakeFrom(3, 2, false);
  ASSERT_NE(id, 0);
  const TavrelStandIn::AddImageCall& call = Tavrel().addCalls.at(0);
  EXPECT_EQ(call.bank, Tavrel().bank);
  EXPECT_EQ(call.width, 3);
  EXPECT_EQ(call.height, 2);
  EXPECT_EQ(call.transparent, 0x00FF00FFu);
  // All four of these words must be zero, so their OR is checked in one comparison.
  EXPECT_EQ(call.zeros[0] | call.zeros[1] | call.zeros[2] | call.zeros[3], 0u);
  const std::vector<uint32_t>& pixels = Tavrel().images.at(id).pixels.data;
  ASSERT_EQ(pixels.size(), 6u);
  // Pixel i is expected to hold 0x11223344 + i, so the first and sixth pixels together show that
  // count and order survived the copy.
  EXPECT_EQ(pixels[0], 0x11223344u);
  EXPECT_EQ(pixels[5], 0x11223344u + 5);
  // The surface is locked exactly once and unlocked once, and none outlives the call.
  EXPECT_EQ(Tavrel().locks, 1);
  EXPECT_EQ(Tavrel().unlocks, 1);
  EXPECT_EQ(Tavrel().liveSurfaces(), 0);
}

TEST_F(ImageBank, ARefusedImageOrLock) {
  Tavrel().refuseAddImage = true;
  EXPECT_EQ(MakeFrom(2, 2, false), 0);
  // A refused add stops before any lock is attempted.
  EXPECT_EQ(Tavrel().locks, 0);
  // A refused lock keeps the image as the bank made it; it is still the caller's.
  Tavrel().refuseAddImage = false;
  Tavrel().refuseLock = true;
  const uint16_t id = MakeFrom(2, 2, false);
  EXPECT_NE(id, 0);
  EXPECT_EQ(Tavrel().images.count(id), 1u);
  EXPECT_EQ(Tavrel().unlocks, 0);
  EXPECT_EQ(Tavrel().liveSurfaces(), 0);
}

// ---------------------------------------------------------------- owned images

class OwnedImages : public ImageBank {
 protected:
  // The engine is built only after the base setup has reset and installed the library in the
  // frame.
  void SetUp() override {
    ImageBank::SetUp();
    engine = std::make_unique<StandInEngine>(frame);
  }
  ImageOwner Owner() { return ImageOwner{owner, &owned, engine->rd()}; }
  std::vector<uint16_t> DeletionMessages() const {
    std::vector<uint16_t> ids;
    for (const auto& m : engine->Of(vx::MSG_IMAGE_DELETED)) {
      // Each deletion notice must be addressed to the engine and must not wait for a reply; the
      // ids are returned in the order they were sent.
      EXPECT_FALSE(m.hadReply);
      EXPECT_EQ(m.request.addressee, vx::Word(engine->rd()));
      ids.push_back(m.request.id);
    }
    return ids;
  }

  OwnedImageList owned;
  std::unique_ptr<StandInEngine> engine;
};

TEST_F(OwnedImages, ReleasingOneDeletesEveryEntryOfItAndTellsTheEngine) {
  const uint16_t a = AddHostImage(1, 1), b = AddHostImage(1, 1);
  // Image a appears twice, so releasing it must delete both entries, with one bank delete and one
  // engine notice for each.
  Fill(owned, {a, b, a});
  vx::ReleaseOwnedImage(Owner(), a);
  EXPECT_EQ(Ids(owned), std::vector<uint16_t>{b});
  EXPECT_EQ(Tavrel().deletedIds, (std::vector<uint16_t>{a, a}));
  EXPECT_EQ(DeletionMessages(), (std::vector<uint16_t>{a, a}));
  Tavrel().errors.clear();  // the bank itself refuses the second delete of one image
}

TEST_F(OwnedImages, IdsTheObjectDoesNotOwnAreLeftAlone) {
  const uint16_t a = AddHostImage(1, 1), foreign = AddHostImage(1, 1);
  Fill(owned, {a});
  // A foreign id, id 0 and an owner with no list are each left alone: nothing deleted, no message
  // sent.
  vx::ReleaseOwnedImage(Owner(), foreign);
  vx::ReleaseOwnedImage(Owner(), 0);
  vx::ReleaseOwnedImage(ImageOwner{owner, nullptr, engine->rd()}, a);
  EXPECT_EQ(Ids(owned), std::vector<uint16_t>{a});
  EXPECT_TRUE(Tavrel().deletedIds.empty());
  EXPECT_TRUE(engine->messages.empty());
}

TEST_F(OwnedImages, ReleasingAllGoesInListOrder) {
  const uint16_t a = AddHostImage(1, 1), b = AddHostImage(1, 1), c = AddHostImage(1, 1);
  // The list is deliberately out of id order, to show that release follows the list.
  Fill(owned, {c, a, b});
  vx::ReleaseAllOwnedImages(Owner());
  EXPECT_EQ(owned.size(), 0u);
  EXPECT_EQ(Tavrel().deletedIds, (std::vector<uint16_t>{c, a, b}));
  EXPECT_EQ(DeletionMessages(), (std::vector<uint16_t>{c, a, b}));
}

TEST_F(OwnedImages, AnEngineThatIsGoneOrAnotherObjectIsNotTold) {
  // Variant 0 has the engine leave the frame, variant 1 reuses its record under another identifier
  // and variant 2 names no engine. In every variant the images are still deleted and the list
  // emptied.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    Frame f;
    InstallTavrel(f);
    RunDataHeader* self = f.AddObject(400, vx::FourCC('V', 'X', 'M', 'A'));
    StandInEngine gone(f);
    if (variant == 0) gone.LeaveFrame();
    if (variant == 1) gone.ReuseRecordAs(vx::FourCC('V', 'X', 'L', 'I'));
    const RunDataHeader* named = variant == 2 ? nullptr : gone.rd();
    OwnedImageList list;
    const uint16_t a = AddHostImage(1, 1), b = AddHostImage(1, 1);
    Fill(list, {a, b});
    vx::ReleaseOwnedImage(ImageOwner{self, &list, named}, a);
    vx::ReleaseAllOwnedImages(ImageOwner{self, &list, named});
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(Tavrel().images.count(a) + Tavrel().images.count(b), 0u);
    // Messages are checked only where the engine object still exists.
    if (variant != 0) {
      EXPECT_TRUE(gone.messages.empty());
    }
  }
}

TEST_F(OwnedImages, OnlyNonZeroIdsAreRemembered) {
  // Id 0 and a null list are both refused; only a nonzero id with a list is stored.
  EXPECT_FALSE(vx::RememberOwnedImage(&owned, 0));
  EXPECT_FALSE(vx::RememberOwnedImage(nullptr, 7));
  EXPECT_TRUE(vx::RememberOwnedImage(&owned, 7));
  EXPECT_EQ(Ids(owned), std::vector<uint16_t>{7});
}

}  // namespace
