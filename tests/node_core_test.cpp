// The node core driven through the light: attachment and its states, the common setters and what
// each sends, parents, and the local, absolute and visibility queries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/services.h"
#include "testkit/fixtures/node_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"

using namespace vxt;
using namespace vxt::light;
using vx::EngineMessageBlock;

namespace {

// Kinds handed to StandInEngine: kVXEN is given explicitly for a second engine in the condition
// test, and an engine of kind kVXME is refused by A_ADD yet is picked by automatic attachment.
constexpr uint32_t kVXEN = vx::FourCC('V', 'X', 'E', 'N');
constexpr uint32_t kVXME = vx::FourCC('V', 'X', 'M', 'E');

using NodeCore = LightTest;

// ---------------------------------------------------------------- attachment

TEST_F(NodeCore, DetachedSetterStoresAndAttachingSendsTheStoredState) {
  // While detached, a setter only writes the node state in the run data, and the engine records no
  // message at all.
  frame.Action(lib, rd, A_SET_X, {Float(8.5f)});
  EXPECT_EQ(S().Position[0], 8.5f);
  EXPECT_TRUE(engine.messages.empty());

  // Attaching sends one sync whose subject is the node's own run data, so the engine reads the X
  // that was stored while detached rather than a copy made at send time.
  frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
  ASSERT_EQ(SyncsTo(engine), 1);
  const auto* seen = reinterpret_cast<const vx::light::LightRunData*>(engine.messages[0].subject.data());
  EXPECT_EQ(seen->node.Position[0], 8.5f) << "the engine reads the stored value in place";
  // After the sync the link holds kHandle, the handle this fixture expects the engine to have
  // assigned during the attach.
  EXPECT_EQ(L().link.NodeHandle, kHandle);

  // A repeated A_ADD to the same engine is not filtered out: a second attach message is sent, so
  // the count goes from 1 to 2.
  frame.Action(lib, rd, A_ADD, {Object(engine.rd())});
  EXPECT_EQ(SyncsTo(engine), 2) << "adding to the same engine again sends the attach message again";
}

// Each candidate is refused: a null object, a kVXME engine and a VXPR object all leave
// AttachedEngine null. A_REMOVE with the same candidates must not reach either engine either.
TEST_F(NodeCore, AddAcceptsOnlyAnEngineObject) {
  StandInEngine sideEngine(frame, kVXME);
  RunDataHeader* other = frame.AddObject(300, vx::FourCC('V', 'X', 'P', 'R'));
  for (RunDataHeader* candidate : {static_cast<RunDataHeader*>(nullptr), sideEngine.rd(), other}) {
    frame.Action(lib, rd, A_ADD, {Object(candidate)});
    EXPECT_EQ(L().link.AttachedEngine, nullptr);
    frame.Action(lib, rd, A_REMOVE, {Object(candidate)});
  }
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_TRUE(sideEngine.messages.empty());
}

// Moving to a second engine sends the attach to the new engine only; the first gets no detach, and
// later setters such as A_SHOW sync with the new engine.
TEST_F(NodeCore, AddingToASecondEngineLeavesTheFirstUntold) {
  Attach();
  StandInEngine second(frame);
  frame.Action(lib, rd, A_ADD, {Object(second.rd())});
  EXPECT_EQ(L().link.AttachedEngine, second.rd());
  EXPECT_EQ(SyncsTo(second), 1);
  EXPECT_TRUE(engine.messages.empty());
  frame.Action(lib, rd, A_SHOW);
  EXPECT_EQ(SyncsTo(second), 2);
  EXPECT_TRUE(engine.messages.empty());
}

// A_REMOVE addresses the engine named by its parameter, not the attached one: the detach goes to
// `named` with this node's handle and no reply block, and the link is cleared anyway.
TEST_F(NodeCore, RemoveDetachesFromTheNamedEngineEvenWhenAnotherIsAttached) {
  Attach();
  StandInEngine named(frame);
  frame.Action(lib, rd, A_REMOVE, {Object(named.rd())});
  ASSERT_EQ(named.codes(), std::vector<int32_t>{vx::MSG_DETACH_NODE});
  EXPECT_EQ(named.messages[0].request.addressee, vx::Word(named.rd()));
  EXPECT_EQ(named.messages[0].request.subject, uint32_t(kHandle)) << "this node's handle, sent to the named engine";
  EXPECT_FALSE(named.messages[0].hadReply);
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(L().link.AttachedEngine, nullptr);
  EXPECT_EQ(L().link.NodeHandle, 0);
  frame.Action(lib, rd, A_HIDE);
  // Exactly one message in total, the detach above; A_HIDE after it only stores.
  EXPECT_EQ(named.messages.size() + engine.messages.size(), 1u) << "detached: setters only store";
}

// Once the engine has left the frame, setters still store but nothing is sent, and the link keeps
// the old engine pointer instead of being cleared.
TEST_F(NodeCore, StaleEngineIsNeverAddressedAndStaysRemembered) {
  Attach();
  RunDataHeader* gone = engine.rd();
  engine.LeaveFrame();
  frame.Action(lib, rd, A_SET_Z, {Float(-4.0f)});
  frame.Action(lib, rd, A_VISIBILITY, {Int(-1)});
  EXPECT_EQ(S().Position[2], -4.0f);
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(L().link.AttachedEngine, gone);

  // Another engine later receives the whole state.
  StandInEngine next(frame);
  // A new A_ADD then syncs the whole record, including the Z of -4 that was set while the old
  // engine was gone.
  frame.Action(lib, rd, A_ADD, {Object(next.rd())});
  ASSERT_EQ(SyncsTo(next), 1);
  EXPECT_EQ(reinterpret_cast<const vx::light::LightRunData*>(next.messages[0].subject.data())->node.Position[2],
            -4.0f);
}

// The engine's record is still in the frame but now has kind VXPR; the node treats that as a gone
// engine and sends nothing for A_SHOW.
TEST_F(NodeCore, EngineRecordReusedByAnotherKindCountsAsGone) {
  Attach();
  engine.ReuseRecordAs(vx::FourCC('V', 'X', 'P', 'R'));
  frame.Action(lib, rd, A_SHOW);
  EXPECT_TRUE(engine.messages.empty());
}

TEST_F(NodeCore, DestroyingAStaleNodeSendsNothing) {
  Attach();
  engine.LeaveFrame();
  // DestroyRunObject is called directly so the link can be checked afterwards; with a stale engine
  // no detach is sent, and the handle and engine pointer stay as they were.
  auto destroy = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
  destroy(rd, 0);
  destroyed = true;
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(L().link.NodeHandle, kHandle) << "nothing was detached";
  EXPECT_NE(L().link.AttachedEngine, nullptr);
  // The destroyed object is then taken out of the frame by hand.
  frame.RemoveObject(rd);
}

// C_ADDED compares a fixed value with the attached engine: the attached one gives 1, another live
// engine or an unknown value gives 0, and the check sends no message.
TEST_F(NodeCore, AddedToEngineCondition) {
  StandInEngine other(frame, kVXEN, -1, 9);
  Attach();
  EXPECT_EQ(frame.Condition(lib, rd, C_ADDED, {Int(engine.fixedValue())}), 1);
  EXPECT_EQ(frame.Condition(lib, rd, C_ADDED, {Int(other.fixedValue())}), 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_ADDED, {Int(0x7777)}), 0);
  EXPECT_TRUE(engine.messages.empty() && other.messages.empty()) << "the condition sends nothing";

  // Attached automatically to a `VXME` object: the condition still says no.
  StandInEngine side(frame, kVXME, -1, 5);
  // With AutoAdd set and both kVXEN engines gone, creating the light and running Handle once
  // attaches it to the kVXME engine.
  edit.AutoAdd = 1;
  engine.LeaveFrame();
  other.LeaveFrame();
  RunDataHeader* autoLight = frame.Create(lib, &edit);
  frame.Handle(lib, autoLight);
  ASSERT_EQ(reinterpret_cast<vx::light::LightRunData*>(autoLight)->link.AttachedEngine, side.rd());
  // Even so, C_ADDED with that engine's fixed value answers 0.
  EXPECT_EQ(frame.Condition(lib, autoLight, C_ADDED, {Int(side.fixedValue())}), 0);
  frame.Destroy(lib, autoLight);
}

// ---------------------------------------------------------------- setters

TEST_F(NodeCore, EveryCommonSetterStoresAndSyncsOnce) {
  // One row per setter: the action, its parameters, and a predicate the stored NodeState must
  // satisfy afterwards.
  struct Case {
    int action;
    std::vector<Param> params;
    std::function<bool(const vx::node::NodeState&)> stored;
  };
  // The rows fix the normalisation: A_VISIBILITY, A_DEBUG and A_COLLISIONS turn any nonzero value
  // into 1 (2 or -5 give 1), A_CULL clamps into 0..3 (7 and 4 give 3, -2 gives 0), and scales may
  // be negative.
  const std::vector<Case> cases = {
      {A_SET_X, {Float(1.25f)}, [](auto& s) { return s.Position[0] == 1.25f; }},
      {A_SET_Y, {Float(-2.5f)}, [](auto& s) { return s.Position[1] == -2.5f; }},
      {A_SET_Z, {Float(3.75f)}, [](auto& s) { return s.Position[2] == 3.75f; }},
      {A_ANGLE_X, {Float(91.0f)}, [](auto& s) { return s.Rotation[0] == 91.0f; }},
      {A_ANGLE_Y, {Float(92.0f)}, [](auto& s) { return s.Rotation[1] == 92.0f; }},
      {A_ANGLE_Z, {Float(93.0f)}, [](auto& s) { return s.Rotation[2] == 93.0f; }},
      {A_SCALE_X, {Float(0.1f)}, [](auto& s) { return s.Scale[0] == 0.1f; }},
      {A_SCALE_Y, {Float(0.2f)}, [](auto& s) { return s.Scale[1] == 0.2f; }},
      {A_SCALE_Z, {Float(0.3f)}, [](auto& s) { return s.Scale[2] == 0.3f; }},
      {A_HIDE, {}, [](auto& s) { return s.IsVisible == 0; }},
      {A_SHOW, {}, [](auto& s) { return s.IsVisible == 1; }},
      {A_VISIBILITY, {Int(0)}, [](auto& s) { return s.IsVisible == 0; }},
      {A_VISIBILITY, {Int(2)}, [](auto& s) { return s.IsVisible == 1; }},
      {A_CULL_BOX, {}, [](auto& s) { return s.AutomaticCulling == 1; }},
      {A_CULL_FBOX, {}, [](auto& s) { return s.AutomaticCulling == 2; }},
      {A_CULL_FSPHERE, {}, [](auto& s) { return s.AutomaticCulling == 3; }},
      {A_CULL_OFF, {}, [](auto& s) { return s.AutomaticCulling == 0; }},
      {A_CULL, {Int(7)}, [](auto& s) { return s.AutomaticCulling == 3; }},
      {A_CULL, {Int(-2)}, [](auto& s) { return s.AutomaticCulling == 0; }},
      {A_CULL, {Int(4)}, [](auto& s) { return s.AutomaticCulling == 3; }},
      {A_CULL, {Int(2)}, [](auto& s) { return s.AutomaticCulling == 2; }},
      {A_DEBUG_OFF, {}, [](auto& s) { return s.DrawDebugData == 0; }},
      {A_DEBUG_ON, {}, [](auto& s) { return s.DrawDebugData == 1; }},
      {A_DEBUG, {Int(0)}, [](auto& s) { return s.DrawDebugData == 0; }},
      {A_DEBUG, {Int(-5)}, [](auto& s) { return s.DrawDebugData == 1; }},
      {A_COLLISIONS_OFF, {}, [](auto& s) { return s.UseCollisions == 0; }},
      {A_COLLISIONS_ON, {}, [](auto& s) { return s.UseCollisions == 1; }},
      {A_COLLISIONS, {Int(0)}, [](auto& s) { return s.UseCollisions == 0; }},
      {A_COLLISIONS, {Int(-3)}, [](auto& s) { return s.UseCollisions == 1; }},
      {A_POSITION, {Float(4), Float(5), Float(6)},
       [](auto& s) { return s.Position[0] == 4 && s.Position[1] == 5 && s.Position[2] == 6; }},
      {A_ROTATION, {Float(7), Float(8), Float(9)},
       [](auto& s) { return s.Rotation[0] == 7 && s.Rotation[1] == 8 && s.Rotation[2] == 9; }},
      {A_SCALE, {Float(-1), Float(-2), Float(-3)},
       [](auto& s) { return s.Scale[0] == -1 && s.Scale[1] == -2 && s.Scale[2] == -3; }},
  };
  // The table runs twice, detached and then attached; state is not reset between rows, and
  // Attach() runs once before the second pass.
  for (bool attached : {false, true}) {
    if (attached) Attach();
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "action " << c.action << (attached ? " attached" : " detached"));
      engine.messages.clear();
      frame.Action(lib, rd, c.action, c.params);
      EXPECT_TRUE(c.stored(S()));
      EXPECT_EQ(frame.lastUnfetched, 0);
      // Attached, each setter sends exactly one sync and nothing else; detached, it sends nothing.
      EXPECT_EQ(SyncsTo(engine), attached ? 1 : 0);
      EXPECT_EQ(engine.messages.size(), attached ? 1u : 0u) << "no other message";
      if (attached && !engine.messages.empty()) {
        // The engine reads the record when the message arrives, so the predicate is applied to the
        // message's subject data to show the new value was stored before sending.
        EXPECT_TRUE(c.stored(reinterpret_cast<const vx::light::LightRunData*>(engine.messages[0].subject.data())->node))
            << "the stored value is in the record when the engine reads it";
      }
    }
  }
}

// Visibility -1 stores 1 like any nonzero value; attached, it first sends MSG_VISIBILITY_SPECIAL
// with the handle and a zeroed reply block, and the usual sync follows.
TEST_F(NodeCore, VisibilityMinusOneSendsTheSpecialMessageBeforeTheSync) {
  S().IsVisible = 0;
  frame.Action(lib, rd, A_VISIBILITY, {Int(-1)});
  EXPECT_EQ(S().IsVisible, 1);
  EXPECT_TRUE(engine.messages.empty()) << "detached: only stored";

  Attach();
  S().IsVisible = 0;
  frame.Action(lib, rd, A_VISIBILITY, {Int(-1)});
  EXPECT_EQ(S().IsVisible, 1);
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_VISIBILITY_SPECIAL, vx::MSG_ATTACH_LIGHT}));
  EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
  EXPECT_TRUE(engine.messages[0].hadReply) << "a zeroed reply block is passed and not read";
}

// E_AUTOCULL returns an integer: the float-result flag stays clear, and the value is the clamped
// mode (7 gives 3, -2 gives 0, 1 stays 1).
TEST_F(NodeCore, AutoCullIsAnIntegerDespiteItsRegisteredKind) {
  for (int32_t mode : {7, -2, 1}) {
    frame.Action(lib, rd, A_CULL, {Int(mode)});
    // Flags are cleared first, so a float flag seen afterwards can only come from this expression.
    rd->flags = 0;
    EXPECT_EQ(frame.Expression(lib, rd, E_AUTOCULL), mode >= 3 ? 3 : mode <= 0 ? 0 : mode);
    EXPECT_EQ(rd->flags & vx::kFloatResultFlag, 0);
  }
}

// ---------------------------------------------------------------- parents

class NodeParent : public LightTest {
 protected:
  void SetUp() override {
    LightTest::SetUp();
    // The parent is a VXPR object created with 7 and 3; parentFv packs them as 3 * 65536 + 7 =
    // 196615, which the tests use as its fixed value.
    parent = frame.AddObject(300, vx::FourCC('V', 'X', 'P', 'R'), 7, 3);
    parentFv = 3 * 65536 + 7;
    // The engine answers MSG_SET_PARENT and MSG_HAS_PARENT from the fields below, so each test can
    // flip the reply between calls.
    engine.handlers[vx::MSG_SET_PARENT] = [this](const EngineMessageBlock&, EngineMessageBlock* reply) {
      reply->flag = accepts;
    };
    engine.handlers[vx::MSG_HAS_PARENT] = [this](const EngineMessageBlock&, EngineMessageBlock* reply) {
      reply->flag = hasParent;
    };
  }
  RunDataHeader* parent = nullptr;
  int32_t parentFv = 0;
  // Copied into reply->flag by the handlers above; both start at 1, meaning accept and yes.
  uint8_t accepts = 1, hasParent = 1;
};

// Detached, A_SET_PARENT cannot ask the engine, so it clears the stored parent instead of storing
// 196615, and C_HAS_PARENT answers 0.
TEST_F(NodeParent, SetOnADetachedNodeClearsTheStoredParent) {
  S().ParentFixedValue = 1234;
  frame.Action(lib, rd, A_SET_PARENT, {Int(parentFv)});
  EXPECT_EQ(S().ParentFixedValue, 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_PARENT), 0);
  EXPECT_TRUE(engine.messages.empty());
}

// A_SET_PARENT sends MSG_SET_PARENT with the handle as subject and the parent's run data as extra,
// and no sync follows. The fixed value is stored only when reply->flag is nonzero; otherwise it is
// cleared.
TEST_F(NodeParent, SetStoresOnlyWhatTheEngineAccepts) {
  Attach();
  frame.Action(lib, rd, A_SET_PARENT, {Int(parentFv)});
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_SET_PARENT}) << "no sync after a parent change";
  EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
  EXPECT_EQ(engine.messages[0].request.extra, vx::Word(parent));
  EXPECT_TRUE(engine.messages[0].hadReply);
  EXPECT_EQ(S().ParentFixedValue, parentFv);

  accepts = 0;
  frame.Action(lib, rd, A_SET_PARENT, {Int(parentFv)});
  EXPECT_EQ(S().ParentFixedValue, 0);

  // A fixed value that names no object sends a null parent, and is stored when accepted; 0 clears.
  accepts = 1;
  // 0x55550001 names no object, so extra is 0, yet the value is stored once accepted; 0 takes the
  // same path and stores 0.
  for (int32_t fv : {0x55550001, 0}) {
    engine.messages.clear();
    frame.Action(lib, rd, A_SET_PARENT, {Int(fv)});
    ASSERT_EQ(engine.messages.size(), 1u);
    EXPECT_EQ(engine.messages[0].request.extra, 0u);
    EXPECT_EQ(S().ParentFixedValue, fv);
  }
}

// C_HAS_PARENT and E_PARENT need both the engine's yes and the parent object in the frame. Either
// one failing clears ParentFixedValue, so the test resets it before each check.
TEST_F(NodeParent, ParentTestAndQueryFollowTheEngineAndTheParentObject) {
  Attach();
  frame.Action(lib, rd, A_SET_PARENT, {Int(parentFv)});
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_PARENT), 1);
  EXPECT_EQ(frame.Expression(lib, rd, E_PARENT), parentFv);

  frame.RemoveObject(parent);  // the parent object leaves the frame; the engine still says yes
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_PARENT), 0);
  EXPECT_EQ(S().ParentFixedValue, 0);

  S().ParentFixedValue = parentFv;
  hasParent = 0;
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_PARENT), 0);
  EXPECT_EQ(S().ParentFixedValue, 0) << "the engine's no clears the stored parent";

  S().ParentFixedValue = parentFv;
  EXPECT_EQ(frame.Expression(lib, rd, E_PARENT), 0);
  EXPECT_EQ(S().ParentFixedValue, 0);
}

// With the engine gone, C_HAS_PARENT falls back to whether the parent object is in the frame,
// while E_PARENT clears the stored value; the next C_HAS_PARENT then finds 0 and answers 0.
TEST_F(NodeParent, WithoutALiveEngineTheQueryClearsAndTheTestUsesTheFrame) {
  Attach();
  frame.Action(lib, rd, A_SET_PARENT, {Int(parentFv)});
  engine.LeaveFrame();
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_PARENT), 1) << "the parent object is still in the frame";
  EXPECT_EQ(frame.Expression(lib, rd, E_PARENT), 0);
  EXPECT_EQ(S().ParentFixedValue, 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_HAS_PARENT), 0);
}

// ---------------------------------------------------------------- queries

TEST_F(NodeCore, LocalQueriesAskTheEngineStoreTheAnswerAndTruncate) {
  // Attached, a local query sends MSG_GET_* with the axis in request.a, stores reply->x in that
  // component and returns it. The integer conditions truncate toward zero: -2.7 gives -2 and 2.9
  // gives 2.
  Attach();
  float answer = -2.7f;
  for (int code : {vx::MSG_GET_POSITION, vx::MSG_GET_ROTATION, vx::MSG_GET_SCALE})
    engine.handlers[code] = [&](const EngineMessageBlock&, EngineMessageBlock* reply) { reply->x = answer; };

  EXPECT_EQ(frame.Condition(lib, rd, C_XPOS), -2) << "truncated toward zero";
  EXPECT_EQ(S().Position[0], -2.7f);
  ASSERT_EQ(engine.messages.size(), 1u);
  EXPECT_EQ(engine.messages[0].code, vx::MSG_GET_POSITION);
  EXPECT_EQ(engine.messages[0].request.a, 0);
  EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
  EXPECT_EQ(frame.lastUnfetched, 0);

  const struct {
    int expression, code, axis;
  } cases[] = {{E_YPOS, vx::MSG_GET_POSITION, 1}, {E_ZROT, vx::MSG_GET_ROTATION, 2}, {E_XSCALE, vx::MSG_GET_SCALE, 0}};
  for (const auto& c : cases) {
    engine.messages.clear();
    // answer is axis + 0.5, so Y position 1.5, Z rotation 2.5 and X scale 0.5 each land in a
    // distinct stored component.
    answer = float(c.axis) + 0.5f;
    EXPECT_EQ(frame.FloatExpression(lib, rd, c.expression), answer);
    ASSERT_EQ(engine.messages.size(), 1u);
    EXPECT_EQ(engine.messages[0].code, c.code);
    EXPECT_EQ(engine.messages[0].request.a, c.axis);
  }
  EXPECT_EQ(S().Position[1], 1.5f);
  EXPECT_EQ(S().Rotation[2], 2.5f);
  EXPECT_EQ(S().Scale[0], 0.5f);

  answer = 2.9f;
  EXPECT_EQ(frame.Condition(lib, rd, C_ZPOS), 2);
  // A NaN, and a value beyond the int32 range such as 3.0e9, both give INT32_MIN rather than a
  // wrapped number.
  answer = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(frame.Condition(lib, rd, C_YPOS), INT32_MIN);
  answer = 3.0e9f;
  EXPECT_EQ(frame.Condition(lib, rd, C_YPOS), INT32_MIN);

  // Without a live engine the stored component is returned as it is: -9.9, or -9 after truncation.
  engine.LeaveFrame();
  S().Position[0] = -9.9f;
  EXPECT_EQ(frame.Condition(lib, rd, C_XPOS), -9) << "without an engine: the stored value";
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_XPOS), -9.9f);
}

// With no stored parent, absolute queries return the local values from the edit record and send
// nothing. With one, they send MSG_GET_ABS_* and return the axis from x, y or z of the reply,
// without storing it.
TEST_F(NodeCore, AbsoluteQueriesAskOnlyForANodeWithAParent) {
  Attach();
  engine.handlers[vx::MSG_GET_ABS_POSITION] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
    reply->x = 100.0f, reply->y = 200.0f, reply->z = 300.0f;
  };
  engine.handlers[vx::MSG_GET_ABS_SCALE] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
    reply->x = 7.0f, reply->y = 8.0f, reply->z = 9.0f;
  };
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ABS_XPOS), edit.node.Position[0]);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ABS_YROT), edit.node.Rotation[1]);
  EXPECT_TRUE(engine.messages.empty()) << "no parent: the local transform, no message";

  // Any nonzero ParentFixedValue is enough to make the absolute queries ask the engine.
  S().ParentFixedValue = 0x30007;
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ABS_YPOS), 200.0f);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ABS_ZSCALE), 9.0f);
  // MSG_GET_ABS_ROTATION has no handler, so the query reads the zeroed reply block and gives 0.
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ABS_XROT), 0.0f) << "an unanswered query reads the zeroed reply";
  EXPECT_EQ(engine.codes(),
            (std::vector<int32_t>{vx::MSG_GET_ABS_POSITION, vx::MSG_GET_ABS_SCALE, vx::MSG_GET_ABS_ROTATION}));
  EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
  EXPECT_EQ(S().Position[1], edit.node.Position[1]) << "absolute answers are not stored";

  engine.LeaveFrame();
  // With the engine gone, the local Z is returned even though a parent is stored.
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_ABS_ZPOS), edit.node.Position[2]);
}

// With a parent set, all eighteen transform expressions are checked. Local ones carry the axis in
// request.a, are answered 100 + axis and stored in their own component; absolute ones return -1,
// -2 or -3, taken from the reply's x, y or z by axis.
TEST_F(NodeCore, EveryTransformQueryAsksForItsOwnMessageAndAxis) {
  Attach();
  S().ParentFixedValue = 0x30007;
  for (int code : {vx::MSG_GET_POSITION, vx::MSG_GET_ROTATION, vx::MSG_GET_SCALE})
    engine.handlers[code] = [](const EngineMessageBlock& request, EngineMessageBlock* reply) {
      reply->x = 100.0f + float(request.a);
    };
  for (int code : {vx::MSG_GET_ABS_POSITION, vx::MSG_GET_ABS_ROTATION, vx::MSG_GET_ABS_SCALE})
    engine.handlers[code] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
      reply->x = -1.0f, reply->y = -2.0f, reply->z = -3.0f;
    };
  const struct {
    int expression, code, axis;
    // Pointer to the NodeState array a local answer is stored in; null marks the absolute rows,
    // whose answers are not stored.
    float (vx::node::NodeState::*field)[3];
  } cases[] = {
      {E_XPOS, vx::MSG_GET_POSITION, 0, &vx::node::NodeState::Position},
      {E_YPOS, vx::MSG_GET_POSITION, 1, &vx::node::NodeState::Position},
      {E_ZPOS, vx::MSG_GET_POSITION, 2, &vx::node::NodeState::Position},
      {E_XROT, vx::MSG_GET_ROTATION, 0, &vx::node::NodeState::Rotation},
      {E_YROT, vx::MSG_GET_ROTATION, 1, &vx::node::NodeState::Rotation},
      {E_ZROT, vx::MSG_GET_ROTATION, 2, &vx::node::NodeState::Rotation},
      {E_XSCALE, vx::MSG_GET_SCALE, 0, &vx::node::NodeState::Scale},
      {E_YSCALE, vx::MSG_GET_SCALE, 1, &vx::node::NodeState::Scale},
      {E_ZSCALE, vx::MSG_GET_SCALE, 2, &vx::node::NodeState::Scale},
      {E_ABS_XPOS, vx::MSG_GET_ABS_POSITION, 0, nullptr},
      {E_ABS_YPOS, vx::MSG_GET_ABS_POSITION, 1, nullptr},
      {E_ABS_ZPOS, vx::MSG_GET_ABS_POSITION, 2, nullptr},
      {E_ABS_XROT, vx::MSG_GET_ABS_ROTATION, 0, nullptr},
      {E_ABS_YROT, vx::MSG_GET_ABS_ROTATION, 1, nullptr},
      {E_ABS_ZROT, vx::MSG_GET_ABS_ROTATION, 2, nullptr},
      {E_ABS_XSCALE, vx::MSG_GET_ABS_SCALE, 0, nullptr},
      {E_ABS_YSCALE, vx::MSG_GET_ABS_SCALE, 1, nullptr},
      {E_ABS_ZSCALE, vx::MSG_GET_ABS_SCALE, 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    engine.messages.clear();
    const float result = frame.FloatExpression(lib, rd, c.expression);
    ASSERT_EQ(engine.messages.size(), 1u);
    EXPECT_EQ(engine.messages[0].code, c.code);
    EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
    if (c.field != nullptr) {
      EXPECT_EQ(engine.messages[0].request.a, c.axis);
      EXPECT_EQ(result, 100.0f + float(c.axis));
      EXPECT_EQ((S().*c.field)[c.axis], result) << "the local answer is stored in its own component";
    } else {
      EXPECT_EQ(result, -1.0f - float(c.axis)) << "the reply's component of that axis";
    }
  }
}

// Without a parent, C_TRULY_VISIBLE answers from IsVisible and sends nothing. With one it asks
// MSG_IS_TRULY_VISIBLE, and the engine's 0 wins; once the engine is gone it falls back to
// IsVisible.
TEST_F(NodeCore, TrulyVisibleAsksOnlyForANodeWithAParent) {
  Attach();
  engine.handlers[vx::MSG_IS_TRULY_VISIBLE] = [](const EngineMessageBlock&, EngineMessageBlock* reply) {
    reply->flag = 0;
  };
  S().IsVisible = 1;
  EXPECT_EQ(frame.Condition(lib, rd, C_TRULY_VISIBLE), 1);
  EXPECT_TRUE(engine.messages.empty());
  S().ParentFixedValue = 0x30007;
  EXPECT_EQ(frame.Condition(lib, rd, C_TRULY_VISIBLE), 0) << "a hidden parent hides the node";
  EXPECT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_IS_TRULY_VISIBLE});
  engine.LeaveFrame();
  EXPECT_EQ(frame.Condition(lib, rd, C_TRULY_VISIBLE), 1);
}

// These conditions read the stored bytes; the fixture's edit data starts with all three set.
TEST_F(NodeCore, FlagConditionsReadTheStoredBytes) {
  EXPECT_EQ(frame.Condition(lib, rd, C_VISIBLE), 1);
  EXPECT_EQ(frame.Condition(lib, rd, C_DEBUG), 1);
  EXPECT_EQ(frame.Condition(lib, rd, C_USES_COLLISIONS), 1);
  frame.Action(lib, rd, A_HIDE);
  frame.Action(lib, rd, A_DEBUG_OFF);
  frame.Action(lib, rd, A_COLLISIONS_OFF);
  EXPECT_EQ(frame.Condition(lib, rd, C_VISIBLE), 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_DEBUG), 0);
  EXPECT_EQ(frame.Condition(lib, rd, C_USES_COLLISIONS), 0);
}

}  // namespace
