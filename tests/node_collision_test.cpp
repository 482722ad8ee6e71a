// Node collisions driven through the light: the check that the engine's callback and the radius
// and translation setters start, the conditions it raises per hit, the readers of the hit
// records, and what happens when the engine and its records have gone; and, for every node kind,
// the answer of "Has collided with a node" to hits that name no node.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "framework/services.h"
#include "plugins/billboard/billboard_node.h"
#include "plugins/billboard/billboard_records.h"
#include "testkit/fixtures/camera_support.h"
#include "testkit/fixtures/node_support.h"
#include "testkit/fixtures/primitive_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"

using namespace vxt;
using namespace vxt::light;
using vx::EngineMessageBlock;
using vx::node::CollisionRecord;

namespace {

constexpr int32_t kNodeA = 0x00030007, kNodeB = 0x00040002, kNodeC = 0x00050001, kNobody = 0x00090009;

// Node identifiers the script puts into hits; kNobody appears in no hit, so every reader asked
// about it finds no record and answers 0.
class NodeCollision : public LightTest {
 protected:
  // Stubs the absolute position as (10, 20, 30) and then attaches and shows the node, so each test
  // starts with a live callback and an empty message log.
  void SetUp() override {
    LightTest::SetUp();
    // A fixed position lets the collide centre be checked exactly: with the fixture's translation
    // it becomes (10.25, 19.5, 30.75).
    engine.handlers[vx::MSG_GET_ABS_POSITION] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
      reply->x = 10.0f, reply->y = 20.0f, reply->z = 30.0f;
    };
    Attach();
  }

  // The engine calls the node back, as it does while it renders.
  void EngineCallsBack(int32_t phase = 0) {
    // In gtest, a failed ASSERT inside this helper returns only from the helper, so the calling
    // test goes on with its later expectations.
    ASSERT_NE(callback(), nullptr);
    EngineMessageBlock block{};
    // The callback finds the node through the addressee word; a block whose addressee is zero, or
    // no block at all, must start no check (see CallbackIgnoresOtherPhasesAndEmptyBlocks).
    block.addressee = vx::Word(rd);
    callback()(phase, &block);
  }
  vx::NodeCallback callback() const {
    // Uses the subject of the first attach message still in the log; once the log has been
    // cleared, it falls back to the callback saved at attach time.
    for (const auto& m : engine.Of(vx::MSG_ATTACH_LIGHT)) return reinterpret_cast<vx::NodeCallback>(m.request.subject);
    return lastCallback;
  }
  void Attach() {
    LightTest::Attach();
    frame.Action(lib, rd, A_SHOW);
    // Saved before the log is cleared, because clearing removes the attach message the callback
    // was read from.
    lastCallback = callback();
    engine.messages.clear();
  }
  // Condition numbers in the order they were raised, so tests can compare the exact sequence of
  // raises.
  std::vector<int32_t> RaisedNumbers() const {
    std::vector<int32_t> out;
    for (const auto& r : frame.raised) out.push_back(r.number);
    return out;
  }
  // Every raise of either collision condition records what "FVLastCollision(" answers then.
  void WatchLastCollision(std::vector<int32_t>& seen) {
    // Hooks both conditions, so the list shows which node FVLAST reports while each member of a
    // raise pair runs.
    for (int condition : {C_COLLIDED, C_COLLIDED_WITH})
      frame.OnRaise(rd, condition, [this, &seen] {
        seen.push_back(frame.Expression(lib, rd, E_FVLAST));
        return 0;
      });
  }

  // Answers the collide messages sent to the fixture's engine with the hits a test puts into it,
  // and counts the checks it has answered.
  CollisionScript script{engine};
  vx::NodeCallback lastCallback = nullptr;
};

// For example, At(kNodeA, 1) gives location (1, 2, 3) and intersection (-1, -2, -3), which the
// reader table in ReadersFindEveryRecordOfTheChain expects.
Hit At(int32_t node, float base) {
  Hit h;
  h.node = node;
  h.location = {base, base + 1, base + 2};
  h.intersection = {-base, -base - 1, -base - 2};
  return h;
}

// ---------------------------------------------------------------- the check

TEST_F(NodeCollision, CheckWithTwoHitsRaisesEachPairAndReportsEachHitsNode) {
  // Each hit raises the plain condition and then the with-node condition; FVLAST names that hit's
  // node during both, and HitIndex ends at 1, the zero-based index of the last hit.
  script.hits = {At(kNodeA, 1), At(kNodeB, 5)};
  std::vector<int32_t> seen;
  WatchLastCollision(seen);
  EngineCallsBack();

  EXPECT_EQ(RaisedNumbers(), (std::vector<int32_t>{C_COLLIDED, C_COLLIDED_WITH, C_COLLIDED, C_COLLIDED_WITH}));
  EXPECT_EQ(seen, (std::vector<int32_t>{kNodeA, kNodeA, kNodeB, kNodeB}));
  EXPECT_EQ(S().FirstCollision.HitIndex, 1);
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), kNodeB) << "after the check: the last hit";

  // A check sends exactly two messages, in this order: the position query and then the collide.
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_GET_ABS_POSITION, vx::MSG_COLLIDE}));
  const auto& position = engine.messages[0];
  EXPECT_EQ(position.request.subject, uint32_t(kHandle));
  EXPECT_TRUE(position.hadReply);
  const auto& collide = engine.messages[1];
  EXPECT_EQ(collide.request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(collide.request.subject, uint32_t(kHandle));
  EXPECT_EQ(collide.request.extra, 0u);
  EXPECT_NE(collide.request.second, 0u);
  // The centre is the absolute position moved by the translation, in float32.
  EXPECT_EQ(collide.request.x, 10.0f + 0.25f);
  EXPECT_EQ(collide.request.y, 20.0f + -0.5f);
  EXPECT_EQ(collide.request.z, 30.0f + 0.75f);
  // The radius recorded for the first check.
  EXPECT_EQ(script.radii.at(0), (std::array<float, 3>{4.0f, 5.0f, 6.0f}));
  EXPECT_TRUE(collide.hadReply);
  // The light points the reply at its own first record before it sends the message, so the engine
  // fills that record in place.
  EXPECT_EQ(collide.replyOnEntry.addressee, vx::Word(&S().FirstCollision)) << "preset before the call";
}

// The engine may call the node back from inside the attach message itself, so the check nests
// within the sync.
TEST_F(NodeCollision, EngineMayRunTheCheckInsideASync) {
  script.hits = {At(kNodeA, 1)};
  // Calls the callback at once, with the addressee the attach request carried in its extra word.
  engine.handlers[vx::MSG_ATTACH_LIGHT] = [this](const EngineMessageBlock& request, EngineMessageBlock*) {
    EngineMessageBlock block{};
    block.addressee = request.extra;
    reinterpret_cast<vx::NodeCallback>(request.subject)(0, &block);
  };
  frame.Action(lib, rd, A_SET_X, {Float(2.0f)});
  // The position query and the collide come after the attach message in the log, because the check
  // runs while that message is still being handled.
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_LIGHT, vx::MSG_GET_ABS_POSITION, vx::MSG_COLLIDE}));
  EXPECT_EQ(RaisedNumbers(), (std::vector<int32_t>{C_COLLIDED, C_COLLIDED_WITH}));
}

// An unnamed record between two named ones must not stop the readers from walking on to the next
// record.
TEST_F(NodeCollision, ReadersFindEveryRecordOfTheChain) {
  Hit unnamed = At(0, 9);
  unnamed.namesNode = false;
  // With three hits, the second record names no node; the readers must still reach kNodeB in the
  // third.
  script.hits = {At(kNodeA, 1), unnamed, At(kNodeB, 5)};
  EngineCallsBack();

  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 1);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeA)}), 1);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeB)}), 1);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNobody)}), 0);
  const struct {
    int expression;
    int32_t node;
    float expected;
  } cases[] = {
      {E_XLOCATION, kNodeA, 1},      {E_YLOCATION, kNodeA, 2},      {E_ZLOCATION, kNodeA, 3},
      {E_XINTERSECTION, kNodeA, -1}, {E_YINTERSECTION, kNodeA, -2}, {E_ZINTERSECTION, kNodeA, -3},
      {E_XLOCATION, kNodeB, 5},      {E_ZLOCATION, kNodeB, 7},      {E_YINTERSECTION, kNodeB, -6},
      {E_XLOCATION, kNobody, 0},     {E_ZINTERSECTION, kNobody, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(frame.FloatExpression(lib, rd, c.expression, {Int(c.node)}), c.expected);
  }
}

// The first record names no node, yet the named record chained after it is enough for both
// conditions and for FVLAST.
TEST_F(NodeCollision, AChainedRecordAloneCountsAsACollision) {
  Hit unnamed = At(0, 9);
  unnamed.namesNode = false;
  script.hits = {unnamed, At(kNodeB, 5)};
  EngineCallsBack();
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 1);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeB)}), 1);
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), kNodeB);
}

// Three hits fill the first record and chain two more; a later check with no hits must cut all of
// those links.
TEST_F(NodeCollision, CheckWithoutHitsUnlinksThePreviousResultAndRaisesNothing) {
  script.hits = {At(kNodeA, 1), At(kNodeB, 5), At(kNodeC, 9)};
  EngineCallsBack();
  const std::vector<CollisionRecord*> previous = script.chained();
  // The first hit is kept in the light's own record, so three hits chain only two engine records.
  ASSERT_EQ(previous.size(), 2u);
  frame.raised.clear();

  script.hits.clear();
  EngineCallsBack();
  EXPECT_TRUE(frame.raised.empty());
  EXPECT_EQ(S().FirstCollision.OtherNode, nullptr);
  EXPECT_EQ(S().FirstCollision.Next, nullptr);
  for (CollisionRecord* r : previous) {
    EXPECT_EQ(r->Next, nullptr);
    EXPECT_EQ(r->OtherNode, nullptr);
  }
  // Nothing is reported, so HitIndex keeps 2 from the three-hit check.
  EXPECT_EQ(S().FirstCollision.HitIndex, 2) << "the index of the last reported hit stays";
  EXPECT_EQ(S().FirstCollision.Location[0], 1.0f) << "the first record's own data is left as it was";
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0);
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), 0);
}

// A handler of the first raise changes the radius, which starts a second check that replaces the
// chain while the outer loop is still running.
TEST_F(NodeCollision, NestedCheckStartedByAnEventShortensTheChainUnderTheOuterLoop) {
  script.hits = {At(kNodeA, 1), At(kNodeB, 5)};
  std::vector<int32_t> seenLast, seenB;
  bool nested = false;
  frame.OnRaise(rd, C_COLLIDED, [&] {
    seenLast.push_back(frame.Expression(lib, rd, E_FVLAST));
    if (!nested) {
      nested = true;
      script.hits = {At(kNodeC, 20)};
      // The nested check has one hit, kNodeC, so the chain shrinks to one record under the outer
      // loop, which still counts two hits.
      frame.Action(lib, rd, A_RADIUS_X, {Float(40.0f)});  // a new radius: a check at once
    }
    return 0;
  });
  frame.OnRaise(rd, C_COLLIDED_WITH, [&] {
    seenB.push_back(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeB)}));
    return 0;
  });
  EngineCallsBack();

  EXPECT_EQ(script.checks, 2);
  // outer hit 0: a, [nested hit 0: a, b], b; outer hit 1: a, b
  EXPECT_EQ(RaisedNumbers(), (std::vector<int32_t>{C_COLLIDED, C_COLLIDED, C_COLLIDED_WITH, C_COLLIDED_WITH,
                                                    C_COLLIDED, C_COLLIDED_WITH}));
  EXPECT_EQ(seenLast, (std::vector<int32_t>{kNodeA, kNodeC, 0})) << "hit 1 lies beyond the refilled chain";
  // kNodeB is in no record once the nested check has refilled the chain, even in the outer loop's
  // raise for hit 0.
  EXPECT_EQ(seenB, (std::vector<int32_t>{0, 0, 0}));
  // The outer loop writes HitIndex last, so its final index of 1 remains after the nested check.
  EXPECT_EQ(S().FirstCollision.HitIndex, 1);
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), 0);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_XLOCATION, {Int(kNodeC)}), 20.0f);
}

// Turning collisions off makes every reader answer 0, but the records stay; turning them on again
// brings back the old answers.
TEST_F(NodeCollision, CollisionsOffHideTheResultsAndStopTheCallback) {
  script.hits = {At(kNodeA, 1), At(kNodeB, 5)};
  EngineCallsBack();
  frame.Action(lib, rd, A_COLLISIONS_OFF);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeA)}), 0);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_XLOCATION, {Int(kNodeA)}), 0.0f);
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), 0);
  EXPECT_NE(S().FirstCollision.Next, nullptr) << "the light keeps the records";

  engine.messages.clear();
  EngineCallsBack();
  EXPECT_TRUE(engine.messages.empty()) << "no check while collisions are off";

  frame.Action(lib, rd, A_COLLISIONS_ON);
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), kNodeB) << "the records answer again until the next check";
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeA)}), 1);
}

// Only phase 0 starts a check; phases 1 and -1, a block with no addressee and a null block send
// nothing and raise nothing.
TEST_F(NodeCollision, CallbackIgnoresOtherPhasesAndEmptyBlocks) {
  script.hits = {At(kNodeA, 1)};
  EngineCallsBack(1);
  EngineCallsBack(-1);
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_TRUE(frame.raised.empty());
  EngineMessageBlock empty{};
  callback()(0, &empty);  // a block without a node
  callback()(0, nullptr);
  EXPECT_TRUE(engine.messages.empty());
}

// ---------------------------------------------------------------- radius and translation setters

TEST_F(NodeCollision, RadiusAndTranslationSettersCheckOnlyOnAChange) {
  // Each setter is paired with the reader of the same field, so the last stored value can be
  // checked.
  const struct {
    int action, expression;
  } setters[] = {{A_RADIUS_X, E_COLLISION_XRADIUS},         {A_RADIUS_Y, E_COLLISION_YRADIUS},
                 {A_RADIUS_Z, E_COLLISION_ZRADIUS},         {A_TRANSLATION_X, E_COLLISION_XTRANSLATION},
                 {A_TRANSLATION_Y, E_COLLISION_YTRANSLATION}, {A_TRANSLATION_Z, E_COLLISION_ZTRANSLATION}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& s : setters) {
    SCOPED_TRACE(s.action);
    const struct {
      float value;
      int checks;  // checks run by this call
    } steps[] = {{12.5f, 1}, {12.5f, 0}, {0.0f, 1}, {-0.0f, 0}, {nan, 1}, {nan, 1}, {3.0f, 1}};
    for (const auto& step : steps) {
      const int before = script.checks;
      engine.messages.clear();
      frame.Action(lib, rd, s.action, {Float(step.value)});
      EXPECT_EQ(script.checks - before, step.checks) << step.value;
      // These fields are sent with the collide message, not through a sync, so a setter must not
      // send an attach message.
      EXPECT_TRUE(engine.Of(vx::MSG_ATTACH_LIGHT).empty()) << "no attach message for these fields";
    }
    EXPECT_EQ(frame.FloatExpression(lib, rd, s.expression), 3.0f);
  }
}

// With collisions off, and later after removal from the engine, a setter stores its value but
// starts no check; the readers report the stored values in either state.
TEST_F(NodeCollision, SettersStoreWithoutACheckWhenOffOrDetached) {
  frame.Action(lib, rd, A_COLLISIONS_OFF);
  frame.Action(lib, rd, A_RADIUS_X, {Float(1.0f)});
  EXPECT_EQ(script.checks, 0);
  frame.Action(lib, rd, A_COLLISIONS_ON);
  // Removing the node from the engine detaches it while collisions are on again, so the next
  // setter tests the detached case alone.
  frame.Action(lib, rd, A_REMOVE, {Object(engine.rd())});
  frame.Action(lib, rd, A_TRANSLATION_Z, {Float(2.0f)});
  EXPECT_EQ(script.checks, 0);
  EXPECT_EQ(S().CollisionRadius[0], 1.0f);
  EXPECT_EQ(S().CollisionTranslation[2], 2.0f);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_COLLISION_XRADIUS), 1.0f);
  frame.Action(lib, rd, A_COLLISIONS_OFF);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_COLLISION_ZTRANSLATION), 2.0f) << "whatever collisions hold";
}

// ---------------------------------------------------------------- the engine's records after it has gone

TEST_F(NodeCollision, ReadersIgnoreTheRecordsOfAGoneEngine) {
  script.hits = {At(kNodeA, 1), At(kNodeB, 5)};
  EngineCallsBack();
  engine.LeaveFrame();
  script.ReleaseEngineMemory();  // the chained records and node records are freed with the engine

  // Reading through the freed records would be caught by the address checker.
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeB)}), 0);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ZINTERSECTION, {Int(kNodeA)}), 0.0f);
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), 0);
  // The callback and a setter after the engine has gone start no check, so the count stays at 1,
  // from before it left.
  EngineCallsBack();
  frame.Action(lib, rd, A_RADIUS_Y, {Float(99.0f)});
  frame.Action(lib, rd, A_COLLISIONS_OFF);
  EXPECT_EQ(script.checks, 1) << "no check without the engine";
  EXPECT_EQ(S().CollisionRadius[1], 99.0f);
}

// The engine leaves while it answers the position query; the check must then send no collide
// message but must still clear the first record's links.
TEST_F(NodeCollision, EngineLeavingDuringThePositionQueryStillDropsThePreviousResult) {
  script.hits = {At(kNodeA, 1), At(kNodeB, 5)};
  EngineCallsBack();
  engine.handlers[vx::MSG_GET_ABS_POSITION] = [this](const EngineMessageBlock&, EngineMessageBlock*) {
    engine.LeaveFrame();
    script.ReleaseEngineMemory();
  };
  engine.messages.clear();
  frame.raised.clear();
  EngineCallsBack();
  // The log holds only the position query; no collide message follows.
  EXPECT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_GET_ABS_POSITION}) << "nothing more to a gone engine";
  EXPECT_TRUE(frame.raised.empty());
  EXPECT_EQ(S().FirstCollision.OtherNode, nullptr);
  EXPECT_EQ(S().FirstCollision.Next, nullptr);

  // Attached to another engine, the readers find nothing of the gone engine's records.
  StandInEngine next(frame);
  frame.Action(lib, rd, A_ADD, {Object(next.rd())});
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeB)}), 0);
  EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), 0);
}

// The chain filled by one engine must not be followed once another engine has taken the node over
// and the first one has gone, whether the node was removed from it first or not.
TEST_F(NodeCollision, AnotherEngineTakingOverForgetsTheGoneEnginesRecords) {
  // The first pass leaves the engine while the node is attached to it; the second removes the node
  // from it first.
  for (bool removedFirst : {false, true}) {
    SCOPED_TRACE(removedFirst ? "removed, then the engine left" : "the engine left while attached");
    StandInEngine first(frame);
    // Copies the fixture's handlers, so the position query made during the check is answered.
    first.handlers = engine.handlers;
    CollisionScript firstScript{first};
    frame.Action(lib, rd, A_ADD, {Object(first.rd())});
    firstScript.hits = {At(kNodeA, 1), At(kNodeB, 5)};
    EngineCallsBack();
    ASSERT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeB)}), 1);
    // In the second pass the node is removed from the first engine before that engine leaves.
    if (removedFirst) frame.Action(lib, rd, A_REMOVE, {Object(first.rd())});
    first.LeaveFrame();
    firstScript.ReleaseEngineMemory();

    StandInEngine next(frame);
    // Adding the node to a new engine must not revive the records of the engine that left.
    frame.Action(lib, rd, A_ADD, {Object(next.rd())});
    EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED), 0);
    EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeB)}), 0);
    EXPECT_EQ(frame.Expression(lib, rd, E_FVLAST), 0);
    frame.Action(lib, rd, A_COLLISIONS_OFF);  // would clear the chain through the freed records
    frame.Action(lib, rd, A_COLLISIONS_ON);
  }
}

// While the former engine is still in the frame, its records stay readable after a switch.
TEST_F(NodeCollision, SwitchingBetweenLiveEnginesKeepsTheResults) {
  // The fixture's engine stays in the frame, so its records must stay readable after the node is
  // added to another engine.
  script.hits = {At(kNodeA, 1), At(kNodeB, 5)};
  EngineCallsBack();
  StandInEngine next(frame);
  frame.Action(lib, rd, A_ADD, {Object(next.rd())});
  EXPECT_EQ(frame.Condition(lib, rd, C_COLLIDED_WITH, {Int(kNodeB)}), 1);
}

// ---------------------------------------------------------------- every node kind

// The billboard for the fixture below: collisions on, every other field zero.
struct CollidingBillboard {
  using Edit = vx::billboard::BillboardEditData;
  using Run = vx::billboard::BillboardRunData;
  using Node = vx::billboard::BillboardNode;
  static constexpr const char* kName = "VorlanxBI";
  static constexpr int32_t kHandle = 5151;
  static constexpr int kAddAction = 0;
  static constexpr unsigned kStandIns = kKernel32StandIn;
  static constexpr bool kCreatedInSetUp = true;
  // Value-initialisation zeroes every field; only the header's size and version and UseCollisions
  // are set.
  static Edit TypicalEdit() {
    Edit e{};
    e.Header.size = sizeof e;
    e.Header.version = vx::billboard::kEditDataVersion;
    e.UseCollisions = 1;
    return e;
  }
};

// The same test runs once for each traits type listed below, each providing its node class, add
// action, and edit data.
template <typename Traits>
class EveryNodeKind : public NodePluginTest<Traits> {};
using NodeKinds = ::testing::Types<LightPlugin, CameraPlugin, PrimitivePlugin, CollidingBillboard>;
TYPED_TEST_SUITE(EveryNodeKind, NodeKinds);

// The engine reports hits, but a record may name no node. The condition counts only the records
// that do: the host asks it in each raise of the check and again later, and with no record naming
// a node the game's event must not run.
TYPED_TEST(EveryNodeKind, HasCollidedWithANodeCountsOnlyRecordsThatNameANode) {
  // Each node class supplies its own condition number and its own attach message.
  constexpr int collided = TypeParam::Node::kCollidedCondition;
  Frame& frame = this->frame;
  CollisionScript script{this->engine};
  this->Act(TypeParam::kAddAction, {Object(this->engine.rd())});
  const auto syncs = this->engine.Of(TypeParam::Node::kAttachMessage);
  ASSERT_FALSE(syncs.empty());
  // The callback is taken from the latest attach message the add action caused.
  const auto callback = reinterpret_cast<vx::NodeCallback>(uintptr_t(syncs.back().request.subject));
  ASSERT_NE(callback, nullptr);

  // An unnamed hit is built like any other but is marked as naming no node.
  Hit unnamed = At(0, 9);
  unnamed.namesNode = false;
  const struct {
    const char* what;
    std::vector<Hit> hits;
    int32_t expected;
  } cases[] = {
      {"the first record names no node", {unnamed}, 0},
      {"neither the first nor the chained record names a node", {unnamed, unnamed}, 0},
      {"only the chained record names a node", {unnamed, At(kNodeB, 5)}, 1},
      {"only the first record names a node", {At(kNodeA, 1), unnamed}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    script.hits = c.hits;
    std::vector<int32_t> answers;
    frame.OnRaise(this->rd, collided, [&] {
      answers.push_back(frame.Condition(this->lib, this->rd, collided));
      return 0;
    });
    EngineMessageBlock block{};
    block.addressee = vx::Word(this->rd);
    callback(0, &block);
    // There is one raise per hit, named or not; the condition's answer in each raise must already
    // be the final count, so with no named record it is 0 in every raise.
    EXPECT_EQ(answers, std::vector<int32_t>(c.hits.size(), c.expected)) << "asked in each raise";
    // Asked again after the check, the condition must give the same answer as during the raises.
    EXPECT_EQ(frame.Condition(this->lib, this->rd, collided), c.expected) << "asked after the check";
  }
}

}  // namespace
