// What the engine renders through the camera: the matrices as addresses and as text, the pick
// requests and the picking and frame statistics the engine writes into the camera's record.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/services.h"
#include "testkit/fixtures/camera_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"

using namespace vxt;
using namespace vxt::camera;
using vx::EngineMessageBlock;
using vx::camera::CameraRunData;

namespace {

// A camera attached to the fixture's engine, which answers the matrix messages with the address of
// its own arrays.
class CameraViewTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // The projection's array starts two bytes into its storage: the engine's arrays need not be aligned.
    std::memset(storage, 0, sizeof storage);
    engine.handlers[vx::MSG_GET_VIEW_MATRIX] = [this](const EngineMessageBlock&, EngineMessageBlock* reply) {
      if (reply != nullptr) reply->a = int32_t(answerView ? vx::Word(view) : 0u);
    };
    engine.handlers[vx::MSG_GET_PROJECTION_MATRIX] = [this](const EngineMessageBlock&, EngineMessageBlock* reply) {
      if (reply != nullptr) reply->a = int32_t(vx::Word(storage + 2));
    };
  }
  void SetProjection(const float (&values)[16]) { std::memcpy(storage + 2, values, sizeof values); }

  float view[16] = {};
  bool answerView = true;
  alignas(4) uint8_t storage[2 + 64 + 2];
};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// ---------------------------------------------------------------- matrices

TEST_F(CameraViewTest, MatrixAddressesComeFromTheEngineAskedByHandle) {
  EXPECT_EQ(frame.Expression(lib, rd, E_VIEW), 0) << "detached";
  EXPECT_EQ(frame.Expression(lib, rd, E_PROJECTION), 0);
  EXPECT_TRUE(engine.messages.empty());

  Attach();
  rd->flags = 0;
  EXPECT_EQ(uint32_t(frame.Expression(lib, rd, E_VIEW)), vx::Word(view));
  EXPECT_EQ(uint32_t(frame.Expression(lib, rd, E_PROJECTION)), vx::Word(storage + 2));
  EXPECT_EQ(rd->flags, 0) << "integer results";
  ASSERT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_GET_VIEW_MATRIX, vx::MSG_GET_PROJECTION_MATRIX}));
  for (const auto& m : engine.messages) {
    EXPECT_TRUE(m.hadReply);
    EXPECT_EQ(m.request.addressee, uint32_t(kHandle)) << "+84 carries the camera's handle, not the engine";
    EXPECT_EQ(m.request.subject, 0u);
    EXPECT_EQ(m.request.extra, 0u);
    EXPECT_EQ(m.request.second, 0u);
  }
  answerView = false;
  EXPECT_EQ(frame.Expression(lib, rd, E_VIEW), 0);
  engine.LeaveFrame();
  EXPECT_EQ(frame.Expression(lib, rd, E_PROJECTION), 0);
}

TEST_F(CameraViewTest, MatrixTextOfTheIdentity) {
  Attach();
  std::memcpy(view, kIdentity, sizeof view);
  SetProjection(kIdentity);
  const std::string identity = "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0";
  EXPECT_EQ(frame.TextExpression(lib, rd, E_VIEW_TEXT), identity);
  EXPECT_EQ(frame.TextExpression(lib, rd, E_PROJECTION_TEXT), identity);
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_GET_VIEW_MATRIX, vx::MSG_GET_PROJECTION_MATRIX}));
}

// Each value as "%f" writes it, trailing zeros dropped down to one digit after the point; the
// values keep the engine's array order.
TEST_F(CameraViewTest, MatrixTextOfEachValue) {
  Attach();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, "1.0"},
      {0.5f, "0.5"},
      {-2.25f, "-2.25"},
      {100.0f, "100.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {12.5f, "12.5"},
      {1.25f, "1.25"},
      {3.000001f, "3.000001"},
      {123456.789f, "123456.789062"},
      {1e-7f, "0.0"},
      {-1e-7f, "-0.0"},
      {1099511627776.0f, "1099511627776.0"},  // 2 to the 40th: 20 characters before trimming
      // Texts longer than 19 characters keep every digit of the integer part.
      {-1e16f, "-10000000272564224.0"},
      {1e18f, "999999984306749440.0"},
      {-1e18f, "-999999984306749440.0"},
      {1e20f, "100000002004087734272.0"},
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.0"},
      {inf, "inf"},
      {-inf, "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    float values[16] = {};
    values[0] = c.value;
    values[15] = c.value;
    SetProjection(values);
    std::string expected = c.text;
    for (int i = 1; i < 15; ++i) expected += ",0.0";
    expected += std::string(",") + c.text;
    EXPECT_EQ(frame.TextExpression(lib, rd, E_PROJECTION_TEXT), expected);
  }
  float ordered[16];
  for (int i = 0; i < 16; ++i) ordered[i] = float(i) - 7.5f;
  SetProjection(ordered);
  EXPECT_EQ(frame.TextExpression(lib, rd, E_PROJECTION_TEXT),
            "-7.5,-6.5,-5.5,-4.5,-3.5,-2.5,-1.5,-0.5,0.5,1.5,2.5,3.5,4.5,5.5,6.5,7.5");
}

TEST_F(CameraViewTest, MatrixTextWithNothingToReadIsTheEmptyText) {
  // Detached: nothing sent, and no host buffer taken for the empty text.
  EXPECT_EQ(frame.TextExpression(lib, rd, E_VIEW_TEXT), "");
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(frame.resultBuffersGiven, 0);
  // A reply without an address: nothing is read from address 0.
  Attach();
  answerView = false;
  EXPECT_EQ(frame.TextExpression(lib, rd, E_VIEW_TEXT), "");
  EXPECT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_GET_VIEW_MATRIX});
  EXPECT_EQ(frame.resultBuffersGiven, 0);
  // No host buffer for the text.
  SetProjection(kIdentity);
  frame.refuseResultBuffers = true;
  EXPECT_EQ(frame.TextExpression(lib, rd, E_PROJECTION_TEXT), "");
  // A stale camera.
  frame.refuseResultBuffers = false;
  engine.LeaveFrame();
  EXPECT_EQ(frame.TextExpression(lib, rd, E_PROJECTION_TEXT), "");
}

// ---------------------------------------------------------------- pick requests

TEST_F(CameraTest, RayPicksStoreTheRayAndTheRequest) {
  const std::vector<Param> ray = {Float(1.0f), Float(-2.0f), Float(3.5f), Float(10.0f), Float(20.0f), Float(-30.0f)};
  for (const auto& [action, request] : {std::pair{A_RAY_PICK, -1}, std::pair{A_RAY_PICK_FACEDATA, -2}}) {
    SCOPED_TRACE(action);
    // Detached: stored, and the expressions answer what is stored.
    frame.Action(lib, rd, action, ray);
    EXPECT_EQ(C().PickPoint[0], 1.0f);
    EXPECT_EQ(C().PickPoint[1], -2.0f);
    EXPECT_EQ(C().PickPoint[2], 3.5f);
    EXPECT_EQ(C().RayEnd[0], 10.0f);
    EXPECT_EQ(C().RayEnd[1], 20.0f);
    EXPECT_EQ(C().RayEnd[2], -30.0f);
    EXPECT_EQ(C().PickRequest, request);
    EXPECT_EQ(frame.Expression(lib, rd, E_PICK_FV), request);
    EXPECT_EQ(frame.FloatExpression(lib, rd, E_PICK_X), 1.0f);
    EXPECT_EQ(frame.FloatExpression(lib, rd, E_PICK_Z), 3.5f);
    EXPECT_TRUE(engine.messages.empty());
  }
  // Attached: one sync, which carries the whole request.
  Attach();
  C().PickRequest = 77;
  frame.Action(lib, rd, A_RAY_PICK, ray);
  ASSERT_EQ(SyncsTo(engine), 1);
  EXPECT_EQ(Seen(engine, 0).PickRequest, -1);
  EXPECT_EQ(Seen(engine, 0).RayEnd[2], -30.0f);
}

TEST_F(CameraTest, MousePickSwitches) {
  Attach();
  const struct {
    int action;
    uint8_t constant, once;
  } steps[] = {{A_CONSTANT_PICK_ON, 1, 0}, {A_PICK_ONCE, 1, 1}, {A_CONSTANT_PICK_OFF, 0, 1}, {A_PICK_ONCE, 0, 1}};
  for (const auto& s : steps) {
    engine.messages.clear();
    frame.Action(lib, rd, s.action);
    EXPECT_EQ(C().ConstantMousePick, s.constant);
    EXPECT_EQ(C().MousePickOnce, s.once) << "only the engine resets it";
    EXPECT_EQ(SyncsTo(engine), 1);
  }
}

// ---------------------------------------------------------------- picking results and statistics

TEST_F(CameraTest, PickingAndStatisticsAreReadAfterARefresh) {
  Attach();
  // The engine writes its results into the record during the attach message.
  engine.handlers[vx::MSG_ATTACH_CAMERA] = [](const EngineMessageBlock& request, EngineMessageBlock*) {
    auto* d = vx::PointerFromWord<CameraRunData>(request.extra);
    d->link.NodeHandle = kHandle;
    d->PickRequest = 0x30005;
    d->PickPoint[0] = 1.25f;
    d->PickPoint[1] = -8.0f;
    d->PickPoint[2] = 1e30f;
    d->PickFI = 17;
    d->PickFM = -3;
    std::strcpy(d->PickedName, "Crate 7");
    d->FramesPerSecond = 60;
    d->TriangleCount = 16777217;  // not a float32: converts to the nearest one
  };
  struct Case {
    int expression;
    bool isFloat;
    int32_t integer;
    float real;
  };
  const Case cases[] = {
      {E_PICK_FV, false, 0x30005, 0}, {E_PICK_X, true, 0, 1.25f}, {E_PICK_Y, true, 0, -8.0f},
      {E_PICK_Z, true, 0, 1e30f},     {E_PICK_FI, false, 17, 0},  {E_PICK_FM, false, -3, 0},
      {E_FPS, true, 0, 60.0f},        {E_TRI, true, 0, 16777216.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    std::memset(C().PickedName, 0, sizeof C().PickedName);
    C().PickRequest = C().PickFI = C().PickFM = C().FramesPerSecond = C().TriangleCount = 0;
    std::memset(C().PickPoint, 0, sizeof C().PickPoint);
    engine.messages.clear();
    if (c.isFloat) {
      EXPECT_EQ(frame.FloatExpression(lib, rd, c.expression), c.real);
    } else {
      rd->flags = 0;
      EXPECT_EQ(frame.Expression(lib, rd, c.expression), c.integer);
      EXPECT_EQ(rd->flags, 0);
    }
    EXPECT_EQ(SyncsTo(engine), 1);
    EXPECT_EQ(engine.messages.size(), 1u);
  }
  engine.messages.clear();
  EXPECT_EQ(frame.TextExpression(lib, rd, E_PICK_NAME), "Crate 7");
  EXPECT_EQ(SyncsTo(engine), 1);
  // The engine goes: the last values stay readable, and nothing is sent.
  engine.LeaveFrame();
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_FPS), 60.0f);
  EXPECT_EQ(frame.TextExpression(lib, rd, E_PICK_NAME), "Crate 7");
}

TEST_F(CameraTest, PickedNameIsReadWithinItsField) {
  const std::string long129(129, 'n');
  const struct {
    const char* name;
    std::string bytes;  // as the engine left the 130-byte field
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"short", "Cube01", "Cube01"},
      {"129 characters", long129, long129},
      {"no terminator", std::string(130, 'x'), std::string(129, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(C().PickedName, 0, sizeof C().PickedName);
    std::memcpy(C().PickedName, c.bytes.data(), c.bytes.size());
    const int buffers = frame.resultBuffersGiven;
    EXPECT_EQ(frame.TextExpression(lib, rd, E_PICK_NAME), c.expected);
    EXPECT_EQ(frame.resultBuffersGiven, buffers + 1) << "the name is copied into a host buffer";
  }
  frame.refuseResultBuffers = true;
  EXPECT_EQ(frame.TextExpression(lib, rd, E_PICK_NAME), "");
  EXPECT_TRUE(engine.messages.empty());
}

}  // namespace
