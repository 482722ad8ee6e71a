// The 2D-to-3D transposition, driven through the node test plug-ins with the primitive's layout
// (VorlanxNP) and the billboard's (VorlanxNB).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "node/node_kinds.h"
#include "plugins/billboard/billboard_node.h"
#include "plugins/primitive/primitive_node.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"

using namespace vxt;
using vx::EngineMessageBlock;
using vx::RunDataHeader;

namespace {

// Action numbers passed to frame.Action in enumeration order: 0 attaches the node to an engine
// object, 1 sets X and 2 sets Z of the position.
enum Action { A_ADD, A_SET_X, A_SET_Z };

// Byte offsets into a kind's edit data and run data, plus its library name and message code, so
// one parameterised suite drives both plug-ins.
struct KindInfo {
  const char* library;
  uint32_t editSize, editBlock, editMode, editAutoAdd;
  uint32_t mode, position, link;
  int32_t attachMessage;
  bool perFrameCarriesCallback;
};
template <typename K>
KindInfo Info(const char* library, bool perFrameCarriesCallback) {
  // The braced list follows the field order exactly, so the run-data position offset comes from
  // kStateOffset; reordering either side silently swaps offsets.
  return {library,        K::kEditDataSize,           K::kEditBlockOffset, K::kEditTranspose2DModeOffset,
          K::kEditAutoAddOffset, K::kTranspose2DModeOffset, K::kStateOffset, K::kLinkOffset,
          K::kAttachMessage, perFrameCarriesCallback};
}
const KindInfo kPrimitive = Info<vx::primitive::PrimitiveNode>("VorlanxNP", false);
// Only the billboard's per-frame message carries the node callback in its subject; the primitive's
// sends 0 there.
const KindInfo kBillboard = Info<vx::billboard::BillboardNode>("VorlanxNB", true);

template <typename T>
T& At(void* base, uint32_t offset) {
  return *vx::FieldAt<T>(base, offset);
}

class Transpose : public ::testing::TestWithParam<KindInfo> {
 protected:
  // Members initialise in declaration order, so k must precede lib, which reads k.library.
  const KindInfo& k = GetParam();
  PluginLibrary lib{k.library};
  // Declared before the frame and the engine, which are gone by its second reading.
  HeapBalance heapBalance{lib, std::vector<uint8_t>(k.editSize, 0), "the test, its frame and its engine"};
  Frame frame;
  StandInEngine engine{frame};
  std::vector<uint8_t> edit = std::vector<uint8_t>(k.editSize, 0);

  // Any error the frame recorded during a test fails it here, after the test body.
  void TearDown() override { EXPECT_TRUE(frame.errors.empty()) << ::testing::PrintToString(frame.errors); }

  // Writes the creation position {1, 2, 3}, the mode as a 16-bit value and the auto-add byte into
  // the edit data, then creates the object at host coordinates (x, y); each object is kept for
  // destruction.
  RunDataHeader* Create(int16_t mode, int32_t x, int32_t y, bool autoAdd = false) {
    const float position[3] = {1.0f, 2.0f, 3.0f};
    std::memcpy(&edit[k.editBlock], position, sizeof position);
    std::memcpy(&edit[k.editMode], &mode, sizeof mode);
    edit[k.editAutoAdd] = autoAdd ? 1 : 0;
    RunDataHeader* rd = frame.Create(lib, edit.data(), x, y);
    objects.push_back(rd);
    return rd;
  }
  std::vector<float> Position(RunDataHeader* rd) {
    float* p = vx::FieldAt<float>(rd, k.position);
    return {p[0], p[1], p[2]};
  }
  // The message a node sends each frame while attached: the attach code, addressed to the engine's
  // run data, with the node's run data as extra, and no reply expected.
  void CheckPerFrameMessage(const StandInEngine::Message& m, RunDataHeader* rd, const StandInEngine& e) {
    EXPECT_EQ(m.code, k.attachMessage);
    EXPECT_EQ(m.request.addressee, vx::Word(e.rd()));
    EXPECT_EQ(m.request.extra, vx::Word(rd));
    EXPECT_EQ(m.request.subject != 0, k.perFrameCarriesCallback) << "+88: the node callback or 0";
    EXPECT_FALSE(m.hadReply);
  }
  // Runs before any member is destroyed, so every object goes while frame, engine and lib still
  // exist; heapBalance, declared before frame and engine, is destroyed after them.
  ~Transpose() override {
    for (RunDataHeader* rd : objects) frame.Destroy(lib, rd);
  }
  std::vector<RunDataHeader*> objects;
};

// With x = 10 and y = 20 the mode picks which components take them: mode 3 gives X = 20 and Y =
// 10, giving {20, 10, 3}; mode 7 gives Z = -20; modes 9 and -1 leave all three at 0.
TEST_P(Transpose, CreationPlacesTheCreationPositionByMode) {
  const struct {
    int16_t mode;
    std::vector<float> expected;
  } cases[] = {
      {0, {1, 2, 3}},   {1, {10, 20, 3}}, {2, {10, 2, 20}}, {3, {20, 10, 3}}, {4, {1, 10, 20}},
      {5, {20, 2, 10}}, {6, {1, 20, 10}}, {7, {10, 2, -20}}, {9, {0, 0, 0}},   {-1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    RunDataHeader* rd = Create(c.mode, 10, 20);
    EXPECT_EQ(At<int16_t>(rd, k.mode), c.mode);
    EXPECT_EQ(Position(rd), c.expected);
    EXPECT_EQ(rd->frameFlag, 0);
  }
  EXPECT_TRUE(engine.messages.empty());
}

// Mode 7 writes -y into Z, so y = 0 must give +0.0 with all bits clear, not -0.0.
TEST_P(Transpose, InvertedYGivesPositiveZeroForZero) {
  EXPECT_EQ(Position(Create(7, 5, 100))[2], -100.0f);
  const float z = Position(Create(7, 5, 0))[2];
  uint32_t bits;
  std::memcpy(&bits, &z, 4);
  EXPECT_EQ(bits, 0u) << "0.0 - 0 is +0.0";
}

// Mode 3 maps y to X and x to Y, so at x = 101 and y = -50 the position is {-50, 101, -8}; Z, set
// by action, is kept.
TEST_P(Transpose, EveryFrameFollowsTheObjectAndResendsWhileAttached) {
  RunDataHeader* rd = Create(3, 10, 20);
  frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
  frame.Action(lib, rd, A_SET_Z, {Float(-8.0f)});
  engine.messages.clear();
  for (int i = 0; i < 3; ++i) {
    rd->x = 100 + i;  // the host moves the object
    rd->y = -50;
    EXPECT_EQ(frame.Handle(lib, rd), 2);
    EXPECT_EQ(Position(rd), (std::vector<float>{-50.0f, float(100 + i), -8.0f})) << "Z is not mapped: it stays";
    EXPECT_EQ(rd->frameFlag, 1);
    ASSERT_EQ(engine.messages.size(), size_t(i + 1)) << "one message per frame, also without a move";
    CheckPerFrameMessage(engine.messages.back(), rd, engine);
  }
  // A mapped component set by an action lasts only until the next frame.
  frame.Action(lib, rd, A_SET_X, {Float(7.0f)});
  EXPECT_EQ(Position(rd)[0], 7.0f);
  frame.Handle(lib, rd);
  EXPECT_EQ(Position(rd)[0], -50.0f);
}

// Mode 0 leaves the position and frameFlag untouched and sends nothing even while attached.
TEST_P(Transpose, ModeZeroNeitherMovesNorSends) {
  RunDataHeader* rd = Create(0, 10, 20);
  frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
  engine.messages.clear();
  rd->x = 500;
  EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(Position(rd), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(rd->frameFlag, 0);
  EXPECT_TRUE(engine.messages.empty());
}

// Mode 9 left the position at 0 on creation and the frame keeps it there, yet each of the two
// frames sets frameFlag and sends one message.
TEST_P(Transpose, UnknownModeMovesNothingButStillMarksAndSends) {
  RunDataHeader* rd = Create(9, 10, 20);
  frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
  engine.messages.clear();
  rd->x = 500;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(frame.Handle(lib, rd), 2);
  EXPECT_EQ(Position(rd), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(rd->frameFlag, 1);
  ASSERT_EQ(engine.messages.size(), 2u);
  CheckPerFrameMessage(engine.messages[1], rd, engine);
}

// One node never attached, the other attached to an engine that then left the frame: mode 1 still
// moves both to X = 33 and flags them, but neither sends.
TEST_P(Transpose, DetachedOrStaleNodesMoveSilently) {
  RunDataHeader* detached = Create(1, 10, 20);
  RunDataHeader* stale = Create(1, 10, 20);
  frame.Action(lib, stale, A_ADD, {Object(engine.rd())});
  engine.LeaveFrame();
  engine.messages.clear();
  for (RunDataHeader* rd : {detached, stale}) {
    rd->x = 33;
    frame.Handle(lib, rd);
    EXPECT_EQ(Position(rd)[0], 33.0f);
    EXPECT_EQ(rd->frameFlag, 1);
  }
  EXPECT_TRUE(engine.messages.empty());
}

// On its first frame an auto-add node attaches to each engine; the link ends at the last one, the
// only engine that gets the later resends.
TEST_P(Transpose, FirstFrameAttachesToEveryEngineThenResendsToTheLast) {
  StandInEngine second(frame);
  RunDataHeader* rd = Create(2, 10, 20, true);
  EXPECT_EQ(frame.Handle(lib, rd), 2);
  ASSERT_EQ(engine.messages.size(), 1u);
  EXPECT_NE(engine.messages[0].request.subject, 0u) << "the automatic attachment carries the callback";
  ASSERT_EQ(second.messages.size(), 2u) << "the attachment, then the frame's resend";
  EXPECT_EQ(At<RunDataHeader*>(rd, k.link), second.rd());
  CheckPerFrameMessage(second.messages[1], rd, second);
  frame.Handle(lib, rd);
  EXPECT_EQ(engine.messages.size(), 1u);
  EXPECT_EQ(second.messages.size(), 3u);
}

// Skipping the first seven characters of the library name gives the suffixes NP and NB.
INSTANTIATE_TEST_SUITE_P(Kinds, Transpose, ::testing::Values(kPrimitive, kBillboard),
                         [](const auto& info) { return std::string(info.param.library + 7); });

}  // namespace
