// The node core in the primitive's and the billboard's layouts, driven through the node test
// plug-ins VorlanxNP and VorlanxNB: where the engine finds the node fields, and the ways in which
// these two kinds differ from the common entries.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "framework/services.h"
#include "node/node_kinds.h"
#include "plugins/billboard/billboard_node.h"
#include "plugins/primitive/primitive_node.h"
#include "testkit/fixtures/node_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"

using namespace vxt;
using vx::EngineMessageBlock;
using vx::RunDataHeader;
using vx::node::CollisionRecord;

namespace {

// Indices follow the order in which the node fixture plug-in registers its conditions 0-2, actions
// 0-9 and expressions 0-3.
enum Condition { C_COLLIDED, C_COLLIDED_WITH, C_VISIBLE };
enum Action {
  A_ADD, A_SET_X, A_SET_Z, A_POSITION, A_VISIBILITY, A_COLLISIONS_OFF, A_COLLISIONS, A_RADIUS_X, A_SET_PARENT,
  A_COLLISIONS_ON
};
enum Expression { E_XPOS, E_XROT, E_ABS_ZSCALE, E_FVLAST };

// Written by the attach handler into the link at K::kLinkOffset; the placement tests look for it
// there.
constexpr int32_t kHandle = 515;

// Reference to a T at a byte offset in a record, used to read run and edit data at the offsets the
// engine uses.
template <typename T>
T& At(void* base, uint32_t offset) {
  return *vx::FieldAt<T>(base, offset);
}

// An edit record of kind K with a recognisable value in every node field.
template <typename K>
std::vector<uint8_t> EditOf(bool collisions) {
  // Axis i gets position 1+i, rotation 10+i, scale 20+i, radius 30+i and translation 40+i, so each
  // value shows which field it came from. The AutoAdd byte stays 0, so only Attach() links the
  // node.
  std::vector<uint8_t> edit(K::kEditDataSize, 0);
  vx::node::NodeEditBlock b;
  std::memset(&b, 0, sizeof b);
  for (int i = 0; i < 3; ++i) {
    b.Position[i] = 1.0f + float(i);
    b.Rotation[i] = 10.0f + float(i);
    b.Scale[i] = 20.0f + float(i);
    b.CollisionRadius[i] = 30.0f + float(i);
    b.CollisionTranslation[i] = 40.0f + float(i);
  }
  b.Visible = 1;
  b.AutomaticCulling = 3;
  b.DrawDebugData = 1;
  b.UseCollisions = collisions ? 1 : 0;
  std::memcpy(&edit[K::kEditBlockOffset], &b, sizeof b);
  edit[K::kEditAutoAddOffset] = 0;
  return edit;
}

template <typename K>
class NodeKind : public ::testing::Test {
 protected:
  NodeKind() {
    // The attach handler writes kHandle into the link of the record passed as extra; parent
    // changes are always accepted, and the absolute position query answers x = 1.
    engine.handlers[K::kAttachMessage] = [](const EngineMessageBlock& request, EngineMessageBlock*) {
      At<vx::node::NodeLink>(vx::PointerFromWord<void>(request.extra), K::kLinkOffset).NodeHandle = kHandle;
    };
    engine.handlers[vx::MSG_SET_PARENT] = [](const EngineMessageBlock&, EngineMessageBlock* reply) { reply->flag = 1; };
    engine.handlers[vx::MSG_GET_ABS_POSITION] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
      reply->x = 1.0f;
    };
  }
  void SetUp() override {
    edit = EditOf<K>(true);
    rd = frame.Create(lib, edit.data(), 0, 0);
  }
  // Tear-down destroys the node and fails if the framework reported any error during the test.
  void TearDown() override {
    frame.Destroy(lib, rd);
    EXPECT_TRUE(frame.errors.empty()) << ::testing::PrintToString(frame.errors);
  }
  void Attach() {
    frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
    engine.messages.clear();
  }
  typename K::State& S() { return At<typename K::State>(rd, K::kStateOffset); }
  // Counts the messages, requiring each to be the kind's attach message with a nonzero subject and
  // this node as extra; any other message fails the test.
  int Syncs() const {
    int n = 0;
    for (const auto& m : engine.messages) {
      EXPECT_EQ(m.code, K::kAttachMessage);
      EXPECT_NE(m.request.subject, 0u);
      EXPECT_EQ(m.request.extra, vx::Word(rd));
      ++n;
    }
    return n;
  }

  // The library is chosen by comparing edit sizes: the primitive's size loads VorlanxNP, anything
  // else loads VorlanxNB.
  PluginLibrary lib{K::kEditDataSize == vx::primitive::PrimitiveNode::kEditDataSize ? "VorlanxNP" : "VorlanxNB"};
  // Declared before the frame and the engine, which are gone by its second reading.
  HeapBalance heapBalance{lib, EditOf<K>(true), "the test, its frame and its engine"};
  Frame frame;
  StandInEngine engine{frame};
  std::vector<uint8_t> edit;
  RunDataHeader* rd = nullptr;
};

using Primitive = NodeKind<vx::primitive::PrimitiveNode>;
using Billboard = NodeKind<vx::billboard::BillboardNode>;

// ---------------------------------------------------------------- where the engine reads the fields

struct Placement {
  uint32_t offset;
  float value;
};

// Primitive layout: position at 0x28C-0x294, rotation from 0x298, scale from 0x2A4, radius from
// 0x2B8 and translation from 0x2C4 (first and last axis checked), then flag bytes at 0x2B0-0x2B5,
// parent at 0x32C, engine at 0x388 and handle at 0x38C.
TEST_F(Primitive, CreationPutsTheNodeFieldsWhereTheEngineReadsThem) {
  const Placement floats[] = {{0x28C, 1},  {0x290, 2},  {0x294, 3},  {0x298, 10}, {0x2A0, 12}, {0x2A4, 20},
                              {0x2AC, 22}, {0x2B8, 30}, {0x2C0, 32}, {0x2C4, 40}, {0x2CC, 42}};
  for (const Placement& p : floats) EXPECT_EQ(At<float>(rd, p.offset), p.value) << std::hex << p.offset;
  EXPECT_EQ(At<uint8_t>(rd, 0x2B0), 1);
  EXPECT_EQ(At<int16_t>(rd, 0x2B2), 3);
  EXPECT_EQ(At<uint8_t>(rd, 0x2B4), 1);
  EXPECT_EQ(At<uint8_t>(rd, 0x2B5), 1);
  Attach();
  frame.Action(lib, rd, A_SET_PARENT, {Int(0x10001)});
  EXPECT_EQ(At<int32_t>(rd, 0x32C), 0x10001);
  EXPECT_EQ(At<RunDataHeader*>(rd, 0x388), engine.rd());
  EXPECT_EQ(At<int32_t>(rd, 0x38C), kHandle);
}

TEST_F(Billboard, CreationPutsTheNodeFieldsWhereTheEngineReadsThem) {
  // The edit record's rotation and scale bytes hold other things; the run data keeps them zero.
  ASSERT_EQ(At<float>(edit.data(), 0x20), 10.0f);
  ASSERT_EQ(At<float>(edit.data(), 0x34), 22.0f);
  // The 24 bytes after the position, where the primitive keeps rotation and scale, stay zero here.
  for (uint32_t offset = 0x28C; offset < 0x2A4; ++offset) EXPECT_EQ(At<uint8_t>(rd, offset), 0) << std::hex << offset;
  // Billboard layout: position at 0x280, radius from 0x2B4 and translation from 0x2C0, visibility,
  // culling and debug at 0x2A4-0x2A8, parent at 0x2AC, collisions at 0x2B0, engine at 0x344 and
  // handle at 0x348.
  const Placement floats[] = {{0x280, 1},  {0x284, 2},  {0x288, 3},  {0x2B4, 30},
                              {0x2BC, 32}, {0x2C0, 40}, {0x2C8, 42}};
  for (const Placement& p : floats) EXPECT_EQ(At<float>(rd, p.offset), p.value) << std::hex << p.offset;
  EXPECT_EQ(At<uint8_t>(rd, 0x2A4), 1);
  EXPECT_EQ(At<int16_t>(rd, 0x2A6), 3);
  EXPECT_EQ(At<uint8_t>(rd, 0x2A8), 1);
  EXPECT_EQ(At<uint8_t>(rd, 0x2B0), 1) << "UseCollisions after ParentFixedValue";
  Attach();
  frame.Action(lib, rd, A_SET_PARENT, {Int(0x10001)});
  EXPECT_EQ(At<int32_t>(rd, 0x2AC), 0x10001);
  EXPECT_EQ(At<RunDataHeader*>(rd, 0x344), engine.rd());
  EXPECT_EQ(At<int32_t>(rd, 0x348), kHandle);
}

// ---------------------------------------------------------------- billboard variations

TEST_F(Billboard, PositionSettersStoreAndSyncOnlyAChange) {
  // Billboard position setters compare first: storing the value already there sends nothing, and a
  // different value sends one sync. NaN never compares equal, so setting it twice syncs both
  // times.
  Attach();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    int action;
    std::vector<Param> params;
    int syncs;
  } steps[] = {
      {A_SET_X, {Float(1.0f)}, 0},                              // the stored X
      {A_SET_X, {Float(5.0f)}, 1},
      {A_SET_Z, {Float(nan)}, 1},                               // a NaN always counts as a change
      {A_SET_Z, {Float(nan)}, 1},
      {A_SET_Z, {Float(3.0f)}, 1},
      {A_POSITION, {Float(5.0f), Float(2.0f), Float(3.0f)}, 0},  // all three as stored
      {A_POSITION, {Float(5.0f), Float(2.0f), Float(-3.0f)}, 1},
  };
  for (const auto& s : steps) {
    engine.messages.clear();
    frame.Action(lib, rd, s.action, s.params);
    EXPECT_EQ(frame.lastUnfetched, 0);
    EXPECT_EQ(Syncs(), s.syncs) << "action " << s.action;
  }
  EXPECT_EQ(S().Position[0], 5.0f);
  EXPECT_EQ(S().Position[2], -3.0f);
}

// Billboard visibility is normalised to 0 or 1 and synced only on a change; -1 never sends the
// special message, and -1 then 7 on a visible node send nothing.
TEST_F(Billboard, VisibilityChangesOnlyAndNeverSendsTheSpecialMessage) {
  Attach();
  S().IsVisible = 0;
  frame.Action(lib, rd, A_VISIBILITY, {Int(-1)});
  EXPECT_EQ(S().IsVisible, 1);
  EXPECT_EQ(Syncs(), 1);
  engine.messages.clear();
  frame.Action(lib, rd, A_VISIBILITY, {Int(-1)});
  frame.Action(lib, rd, A_VISIBILITY, {Int(7)});
  EXPECT_TRUE(engine.messages.empty());
  frame.Action(lib, rd, A_VISIBILITY, {Int(0)});
  EXPECT_EQ(S().IsVisible, 0);
  EXPECT_EQ(Syncs(), 1);
}

// Even with a parent, the billboard's rotation and absolute scale expressions return +0.0, checked
// by its bits so -0.0 would fail, and send nothing.
TEST_F(Billboard, RotationAndScaleQueriesAnswerZero) {
  Attach();
  frame.Action(lib, rd, A_SET_PARENT, {Int(0x10001)});
  engine.messages.clear();
  EXPECT_EQ(vx::FloatBits(frame.FloatExpression(lib, rd, E_XROT)), 0u);
  EXPECT_EQ(vx::FloatBits(frame.FloatExpression(lib, rd, E_ABS_ZSCALE)), 0u);
  EXPECT_TRUE(engine.messages.empty());
}

// ---------------------------------------------------------------- primitive variations

class PrimitiveCollisions : public Primitive {
 protected:
  // Set-up attaches, scripts three hits and runs a collision check through A_RADIUS_X; the two
  // chained records are kept so each test can see whether they were unlinked.
  void SetUp() override {
    Primitive::SetUp();
    Attach();
    script.hits = {Hit{0x10001}, Hit{0x20002}, Hit{0x30003}};
    frame.Action(lib, rd, A_RADIUS_X, {Float(99.0f)});  // runs a check
    ASSERT_EQ(script.chained().size(), 2u);
    chained = script.chained();
    engine.messages.clear();
  }
  void ExpectNoLinks() {
    EXPECT_EQ(S().FirstCollision.OtherNode, nullptr);
    EXPECT_EQ(S().FirstCollision.Next, nullptr);
  }
  CollisionScript script{engine};
  std::vector<CollisionRecord*> chained;
};

// Collisions off clears FirstCollision and the links of every chained record before the sync,
// since the attach handler already sees Next as null; turning them back on shows no earlier
// collision.
TEST_F(PrimitiveCollisions, SwitchingCollisionsOffDropsTheResultsBeforeTheSync) {
  std::vector<CollisionRecord*> seenNext;
  engine.handlers[vx::MSG_ATTACH_PRIMITIVE] = [&](const EngineMessageBlock&, EngineMessageBlock*) {
    seenNext.push_back(S().FirstCollision.Next);
  };
  frame.Action(lib, rd, A_COLLISIONS_OFF);
  ExpectNoLinks();
  for (CollisionRecord* r : chained) EXPECT_TRUE(r->Next == nullptr && r->OtherNode == nullptr);
  EXPECT_EQ(seenNext, std::vector<CollisionRecord*>{nullptr}) << "dropped before the sync";

  frame.Action(lib, rd, A_COLLISIONS_ON);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0) << "nothing from before the switch";
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), 0);
}

// Value 1 keeps the chain (Next is still chained[0]) and syncs once; 0 drops it and syncs once.
TEST_F(PrimitiveCollisions, CollisionsByValueDropTheResultsOnlyForZero) {
  frame.Action(lib, rd, A_COLLISIONS, {Int(1)});
  EXPECT_EQ(S().FirstCollision.Next, chained[0]);
  EXPECT_EQ(Syncs(), 1);
  engine.messages.clear();
  frame.Action(lib, rd, A_COLLISIONS, {Int(0)});
  ExpectNoLinks();
  EXPECT_EQ(chained[0]->Next, nullptr);
  EXPECT_EQ(Syncs(), 1);
}

// With the engine gone, only the node's own record is cleared; the chained records are not
// touched.
TEST_F(PrimitiveCollisions, WithoutTheEngineOnlyTheOwnRecordIsUnlinked) {
  engine.LeaveFrame();
  script.ReleaseEngineMemory();  // writing into the freed records would be caught by the address checker
  frame.Action(lib, rd, A_COLLISIONS_OFF);
  ExpectNoLinks();
}

// The attach handler calls back into the node through the subject pointer, which runs a check
// finding 0x40004. The condition fetches its parameter, then syncs, then answers from the
// refreshed records.
TEST_F(PrimitiveCollisions, CollisionConditionsSyncBeforeTheyAnswer) {
  // The engine runs a check inside the sync: the conditions answer from the refreshed records.
  script.hits = {Hit{0x40004}};
  engine.handlers[vx::MSG_ATTACH_PRIMITIVE] = [](const EngineMessageBlock& request, EngineMessageBlock*) {
    EngineMessageBlock block{};
    block.addressee = request.extra;
    reinterpret_cast<vx::NodeCallback>(request.subject)(0, &block);
  };
  size_t messagesAtFetch = 99;
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Lazy(Param::Kind::Int, [&] {
                                messagesAtFetch = engine.messages.size();
                                return uint32_t(0x40004);
                              })}),
            1);
  EXPECT_EQ(messagesAtFetch, 0u) << "the fixed value is fetched before the sync";
  // The order is the sync, the absolute position query made by the check, then MSG_COLLIDE.
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_PRIMITIVE, vx::MSG_GET_ABS_POSITION, vx::MSG_COLLIDE}));
  // 0x20002 came from the set-up check and is gone after the refresh, so the answer is 0.
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(0x20002)}), 0);

  engine.messages.clear();
  // C_COLLIDED also syncs before it answers, again with a nonzero callback pointer as subject.
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 1);
  EXPECT_EQ(engine.messages.front().code, vx::MSG_ATTACH_PRIMITIVE);
  EXPECT_NE(engine.messages.front().request.subject, 0u);
}

}  // namespace
