// Events that destroy the very object whose condition they run for: the host destroys it inside
// the raise and frees its record only once the raising call has returned. The routine that raised
// must come back without touching what destruction released, and nothing may stay held.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/messages.h"
#include "testkit/fixtures/materials_media_support.h"
#include "testkit/fixtures/movement_support.h"
#include "testkit/fixtures/node_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"
#include "testkit/standins/tavrel_standin.h"

using namespace vxt;

namespace {

// The host's destruction of an object whose record it keeps for now.
void DestroyKeepingRecord(PluginLibrary& lib, RunDataHeader* rd) {
  auto destroy = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
  destroy(rd, 0);
}

// ---------------------------------------------------------------- node collisions

class NodeDestroyedInRaise : public LightTest {};

TEST_F(NodeDestroyedInRaise, ACollisionEventThatDestroysTheNodeEndsTheCheckCleanly) {
  CollisionScript script{engine};
  engine.handlers[vx::MSG_GET_ABS_POSITION] = [](const vx::EngineMessageBlock&, vx::EngineMessageBlock* reply) {
    reply->x = 1.0f, reply->y = 2.0f, reply->z = 3.0f;
  };
  Attach();
  Hit first, second;
  first.node = 0x00030007;
  second.node = 0x00040002;
  script.hits = {first, second};
  frame.Action(lib, rd, light::A_SHOW);  // a sync hands the engine the node callback
  ASSERT_FALSE(engine.Of(vx::MSG_ATTACH_LIGHT).empty());
  auto callback = reinterpret_cast<vx::NodeCallback>(engine.Of(vx::MSG_ATTACH_LIGHT).back().request.subject);
  ASSERT_NE(callback, nullptr);
  int destructions = 0;
  for (int condition : {light::C_COLLIDED, light::C_COLLIDED_WITH}) {
    frame.OnRaise(rd, condition, [&] {
      if (destructions++ == 0) DestroyKeepingRecord(lib, rd);
      return 0;
    });
  }
  vx::EngineMessageBlock block{};
  block.addressee = vx::Word(rd);
  callback(0, &block);
  destroyed = true;
  EXPECT_GE(destructions, 1) << "the check raised a collision";
  EXPECT_EQ(engine.Of(vx::MSG_DETACH_NODE).size(), 1u);
  frame.RemoveObject(rd);
}

// ---------------------------------------------------------------- shader constants

class MaterialsDestroyedInRaise : public materials::MaterialsMediaTest {};

TEST_F(MaterialsDestroyedInRaise, AShaderConstantsEventThatDestroysTheObjectLeavesNothingHeld) {
  frame.OnRaise(rd, materials::kCondShaderConstants, [&] {
    DestroyKeepingRecord(lib, rd);
    // Later events of the same raise may still name the object.
    frame.Action(lib, rd, materials::kActVertexConstant, {Text("c"), Float(1.0f)});
    frame.Expression(lib, rd, materials::kExprCallbackMaterial);
    return 5;
  });
  EXPECT_EQ(Callback(engine->rd(), 0x77, 1, 0x00030007), 5);
  EXPECT_EQ(frame.raised.size(), 1u);
  frame.RemoveObject(rd);
  rd = nullptr;
  EXPECT_EQ(Tavrel().liveImages(), 0);
}

// ---------------------------------------------------------------- path movements

class MovementDestroyedInRaise : public MovementTest {};

TEST_F(MovementDestroyedInRaise, APathCompleteEventThatDestroysTheObjectStopsTheFrameStep) {
  MoveTo(a, {0, 0, 10}, 100);
  MoveTo(b, {0, 0, 10}, 100);
  MoveVector(c, {1, 0, 0}, 100);
  int raises = 0;
  frame.OnRaise(rd, movement::C_PATH_COMPLETE, [&] {
    if (raises++ == 0) DestroyKeepingRecord(lib, rd);
    return 0;
  });
  Frame1();
  destroyed = true;
  EXPECT_EQ(raises, 1) << "no movement of a destroyed object completes";
  EXPECT_TRUE(engineNodes.SetsOf(c).empty()) << "the records after the completed one went with the object";
  frame.RemoveObject(rd);
}

}  // namespace
