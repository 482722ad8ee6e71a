// The movement plug-in's first-person camera: the update's message sequence and values, auto
// targeting, the mouse rotation and its clamp, vertical movement and strafing, the look distance,
// the cache of the six expressions, gravity settings and the falling state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/lookup.h"
#include "testkit/fixtures/movement_support.h"

using namespace vxt;
using namespace vxt::movement;
using vx::EngineMessageBlock;

namespace {

constexpr int32_t kHandle = 0x4C41;  // the engine's handle of the camera node

// The eight mouse and speed parameters, in the order every FPS action and expression takes them
// after the camera's and engine's fixed values.
struct Inputs {
  int32_t oldX = 0, oldY = 0, newX = 0, newY = 0;
  float rotation = 0, movement = 0, strafing = 0;
  int32_t vertical = 0;
};

class FpsTest : public MovementTest {
 protected:
  // Node a serves as the camera at (0, 0, -10). The handlers answer from the fixture's target, up
  // and absolute fields through this, so a test changes those fields rather than the handlers.
  void SetUp() override {
    MovementTest::SetUp();
    // The host's view record: +0x08 leads on, and that record's +0x1C leads to width and height.
    hostView[2] = secondView;
    secondView[7] = viewSize;
    rd->viewRecord = hostView;
    camera = a;
    engineNodes.positions[camera] = {0, 0, -10};
    engine.handlers[vx::MSG_GET_CAMERA_TARGET] = [this](const EngineMessageBlock&, EngineMessageBlock* r) { Put(r, target); };
    engine.handlers[vx::MSG_GET_CAMERA_UP] = [this](const EngineMessageBlock&, EngineMessageBlock* r) { Put(r, up); };
    // Every handle query answers kHandle in the addressee field; the absolute-position and
    // rotation messages then carry it as their subject.
    engine.handlers[vx::MSG_GET_NODE_HANDLE] = [](const EngineMessageBlock&, EngineMessageBlock* r) {
      r->addressee = uint32_t(kHandle);
    };
    engine.handlers[vx::MSG_GET_ABS_POSITION] = [this](const EngineMessageBlock&, EngineMessageBlock* r) {
      Put(r, absolute);
    };
  }

  static void Put(EngineMessageBlock* reply, const Vec& v) {
    reply->x = v[0];
    reply->y = v[1];
    reply->z = v[2];
  }

  std::vector<Param> Mouse(const Inputs& in) {
    return {Int(in.oldX), Int(in.oldY), Int(in.newX), Int(in.newY), Float(in.rotation),
            Float(in.movement), Float(in.strafing), Int(in.vertical)};
  }

  // A cameraFv of 0 means the camera's own fixed value, so only a nonzero value such as 0x7FFF0000
  // can name an object that does not exist. The auto-target flag goes last.
  void Fps(const Inputs& in, int32_t autoTarget, int32_t cameraFv = 0) {
    std::vector<Param> p = {Int(cameraFv != 0 ? cameraFv : FV(camera)), Int(engine.fixedValue())};
    for (Param& m : Mouse(in)) p.push_back(m);
    p.push_back(Int(autoTarget));
    frame.Action(lib, rd, A_FPS, p);
  }

  // Takes the same parameters as the action, less the auto-target flag, evaluated as a float
  // expression.
  float Expr(int number, const Inputs& in, int32_t cameraFv = 0) {
    std::vector<Param> p = {Int(cameraFv != 0 ? cameraFv : FV(camera)), Int(engine.fixedValue())};
    for (Param& m : Mouse(in)) p.push_back(m);
    return frame.FloatExpression(lib, rd, number, p);
  }

  // Reads x, y and z of the last request sent with this code; if none was sent it fails the test
  // and returns the zero vector.
  Vec Sent(int32_t code) const {
    const auto m = engine.Of(code);
    EXPECT_FALSE(m.empty());
    if (m.empty()) return {};
    return {m.back().request.x, m.back().request.y, m.back().request.z};
  }
  static void ExpectNear(const Vec& got, const Vec& want, float tolerance = 1e-4f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
  }
  Vec CachedTarget() const { return {M().CachedTarget.x, M().CachedTarget.y, M().CachedTarget.z}; }

  // hostView and secondView form the chain that SetUp describes. viewSize holds the width and
  // height, 800 x 600, that mouse movement is divided by.
  void* hostView[4] = {};
  void* secondView[8] = {};
  int32_t viewSize[2] = {800, 600};
  RunDataHeader* camera = nullptr;
  // The engine's answers for the camera target, the up vector and the absolute position.
  Vec target{0, 0, 0}, up{0, 1, 0}, absolute{0, 0, -10};
};

// One full update: read position, target and up; write position and target; fetch the node handle;
// read the absolute position; then set the rotation.
const std::vector<int32_t> kUpdateSequence = {
    vx::MSG_GET_POSITION_XYZ, vx::MSG_GET_CAMERA_TARGET, vx::MSG_GET_CAMERA_UP, vx::MSG_SET_POSITION_XYZ,
    vx::MSG_SET_CAMERA_TARGET, vx::MSG_GET_NODE_HANDLE, vx::MSG_GET_ABS_POSITION, vx::MSG_SET_ROTATION_XYZ};

// memset also clears padding, so the 104-byte memcmp comparisons below see every byte.
EngineMessageBlock Zero() {
  EngineMessageBlock b;
  std::memset(&b, 0, sizeof b);
  return b;
}

// ---------------------------------------------------------------- the update

TEST_F(FpsTest, ACameraLookingAtTheOriginStaysAndAimsAtIt) {
  // The handle query's reply carries something besides the handle: the next query starts from it.
  engine.handlers[vx::MSG_GET_NODE_HANDLE] = [](const EngineMessageBlock&, EngineMessageBlock* r) {
    r->addressee = uint32_t(kHandle);
    r->x = 77;
  };
  // Zero speeds and no mouse movement, with auto targeting on, so the position and target go back
  // as they were read.
  Fps({}, 1);
  ASSERT_EQ(engine.codes(), kUpdateSequence);
  const auto& m = engine.messages;
  const uint32_t E = vx::Word(engine.rd()), C = vx::Word(camera);
  // The first five messages go from the engine's record about the camera's record.
  for (int i : {0, 1, 2, 3, 4}) {
    EXPECT_EQ(m[i].request.addressee, E) << i;
    EXPECT_EQ(m[i].request.subject, C) << i;
  }
  const EngineMessageBlock zero = Zero();
  // The three reads and the handle query find their reply blocks zeroed; the absolute-position
  // read does not, as the checks below show.
  for (int i : {0, 1, 2, 5}) EXPECT_EQ(std::memcmp(&m[i].replyOnEntry, &zero, 104), 0) << "zeroed reply " << i;
  // The position, target and rotation writes carry no reply block.
  for (int i : {3, 4, 7}) EXPECT_FALSE(m[i].hadReply) << i;

  EXPECT_EQ(Sent(vx::MSG_SET_POSITION_XYZ), (Vec{0, 0, -10}));
  ExpectNear(Sent(vx::MSG_SET_CAMERA_TARGET), {0, 0, 0});

  EngineMessageBlock handleRequest = Zero();
  handleRequest.addressee = C;
  EXPECT_EQ(std::memcmp(&m[5].request, &handleRequest, 104), 0) << "the camera's record as addressee, +88 zero";
  EngineMessageBlock absRequest = Zero();
  absRequest.addressee = E;
  absRequest.subject = uint32_t(kHandle);
  EXPECT_EQ(std::memcmp(&m[6].request, &absRequest, 104), 0);
  EXPECT_EQ(m[6].replyOnEntry.addressee, uint32_t(kHandle)) << "the handle query's reply block is used again";
  EXPECT_EQ(m[6].replyOnEntry.x, 77.0f);

  EXPECT_EQ(m[7].request.addressee, E);
  EXPECT_EQ(m[7].request.subject, uint32_t(kHandle));
  EXPECT_NEAR(m[7].request.x, 0, 1e-4);
  EXPECT_NEAR(m[7].request.y, 0, 1e-4);
  // Facing +Z gives pitch 0 and yaw 0, and z is +0 rather than -0.
  EXPECT_EQ(m[7].request.z, 0.0f);
  EXPECT_FALSE(std::signbit(m[7].request.z));
}

// Facings off the axes, where pitch and yaw differ: a camera aimed along -Z gives 0 for both and
// cannot tell which field carries which.
TEST_F(FpsTest, TheRotationSentCarriesPitchInXAndYawInY) {
  struct Case {
    const char* what;
    Vec towards;  // the engine's target, relative to the camera
    float pitch, yaw;
  } cases[] = {
      {"to the side", {10, 0, 0}, 0, 90},
      {"up and to the side", {10, 10, 0}, 315, 90},
      {"down and to the other side", {-10, -10, 0}, 45, 270},
  };
  // Degrees apart on the circle: 359.9999 lies next to 0.
  auto apart = [](float got, float want) {
    // The signed difference is folded into -180..180. For got 359.9999 and want 0, fmod(899.9999,
    // 360) - 180 = -0.0001, a distance of 0.0001.
    const double d = std::fmod(double(got) - want + 540.0, 360.0) - 180.0;
    return std::fabs(d);
  };
  // Pitch grows as the camera looks down: 45 degrees up reads 315 and 45 degrees down reads 45.
  // Yaw counts from +Z towards +X, so +X reads 90 and -X reads 270.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    engineNodes.positions[camera] = {0, 0, -10};
    // The engine's target is absolute, so the offset is added to the camera at (0, 0, -10).
    target = {k.towards[0], k.towards[1], -10 + k.towards[2]};
    engine.messages.clear();
    Fps({}, 1);
    ASSERT_EQ(engine.codes(), kUpdateSequence);
    const auto& sent = engine.messages[7];
    EXPECT_FALSE(sent.hadReply);
    EngineMessageBlock got = sent.request;
    EXPECT_LT(apart(got.x, k.pitch), 1e-3) << "x: the pitch, got " << got.x;
    EXPECT_LT(apart(got.y, k.yaw), 1e-3) << "y: the yaw, got " << got.y;
    EngineMessageBlock want = Zero();
    want.addressee = vx::Word(engine.rd());
    want.subject = uint32_t(kHandle);
    want.x = got.x;
    want.y = got.y;
    EXPECT_EQ(std::memcmp(&got, &want, 104), 0) << "nothing else in the block but the handle and z = 0";
  }
}

TEST_F(FpsTest, MovementAndStrafingSpeedsMoveByAnEighthOfTheSpeed) {
  struct Case {
    float movement, strafing;
    Vec expected;
  } cases[] = {{100, 0, {0, 0, 2.5f}}, {0, 100, {-12.5f, 0, -10}}, {-100, 0, {0, 0, -22.5f}}, {0, -200, {25, 0, -10}}};
  // From (0, 0, -10) facing +Z, each speed of 100 moves 100 / 8 = 12.5. Movement goes forward to z
  // 2.5 and strafing goes towards -X; negative speeds go the other way, so -200 gives +25 in x.
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.expected));
    engineNodes.positions[camera] = {0, 0, -10};
    engine.messages.clear();
    Inputs in;
    in.movement = k.movement;
    in.strafing = k.strafing;
    Fps(in, 1);
    ExpectNear(Sent(vx::MSG_SET_POSITION_XYZ), k.expected);
  }
}

TEST_F(FpsTest, AutoTargetingOffKeepsTheCachedTargetUntilThePositionRepeats) {
  target = {10, 0, -10};  // looking along +X
  // The fresh cache holds position (0, 0, 0), unlike the camera at (0, 0, -10), so the cached
  // target (0, 0, 0) is sent although the engine looks along +X.
  Fps({}, 0);
  EXPECT_EQ(Sent(vx::MSG_SET_CAMERA_TARGET), (Vec{0, 0, 0})) << "the cached target of a fresh object";
  engine.messages.clear();
  Fps({}, 0);  // the camera now stands where the cache says: the target is computed afresh
  ExpectNear(Sent(vx::MSG_SET_CAMERA_TARGET), {10, 0, -10});
  ExpectNear(CachedTarget(), {10, 0, -10});
}

TEST_F(FpsTest, MouseMovementAlwaysComputesAFreshTarget) {
  target = {10, 0, -10};
  Inputs in;
  in.oldX = 5;
  in.newX = 5;
  in.oldY = 3;
  in.newY = 4;  // moved, by a rotation speed of 0
  // Auto targeting is off, yet the changed Y pair alone makes the target come from the engine's
  // answer.
  Fps(in, 0);
  ExpectNear(Sent(vx::MSG_SET_CAMERA_TARGET), {10, 0, -10});
}

TEST_F(FpsTest, MouseRotationTurnsByTheShareOfTheViewAndClampsThePitch) {
  struct Case {
    const char* what;
    int32_t oldX, newX, oldY, newY;
    float pitch, yaw;  // after the rotation and the clamp
  } cases[] = {
      {"right by the whole width", 0, 800, 0, 0, 0, 90},
      {"down to 100 becomes 88", 0, 0, 0, 600, 88, 0},
      {"down to 200 becomes 272", 0, 0, 0, 1200, 272, 0},
      {"178 becomes 272: the split lies at 176", 0, 0, 0, 1068, 272, 0},
      {"300 stays", 0, 0, 0, 1800, 300, 0},
      {"-5 stays", 0, 0, 30, 0, -5, 0},
  };
  // Pitch turns by the Y change over the height, times the rotation speed. 600 / 600 * 100 = 100
  // is clamped to 88, and 1068 / 600 * 100 = 178 lies past the split at 176, so it becomes 272; -5
  // and 300 pass unchanged.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    engineNodes.positions[camera] = {0, 0, -10};
    Inputs in;
    in.oldX = k.oldX;
    in.newX = k.newX;
    in.oldY = k.oldY;
    in.newY = k.newY;
    in.rotation = 100.0f;
    // The yaw case uses speed 90, so 800 / 800 * 90 = 90 degrees.
    if (k.yaw != 0) in.rotation = 90.0f;
    Fps(in, 0);
    const double p = k.pitch * M_PI / 180, y = k.yaw * M_PI / 180;
    // The look vector at the camera's distance of 10 from the origin, with positive pitch pointing
    // down: x = 10 cos p sin y, y = -10 sin p, z = 10 cos p cos y.
    const Vec look{float(10 * std::cos(p) * std::sin(y)), float(-10 * std::sin(p)), float(10 * std::cos(p) * std::cos(y))};
    ExpectNear(CachedTarget(), {look[0], look[1], -10 + look[2]}, 2e-3f);
  }
}

TEST_F(FpsTest, AMissingOrEmptyViewSizeTurnsNothingOnItsAxis) {
  Inputs in;
  in.newX = 800;
  in.newY = 600;
  in.rotation = 45;
  // Without the size record no axis turns, so the fresh target is the engine's answer, the origin.
  secondView[7] = nullptr;
  Fps(in, 0);
  ExpectNear(CachedTarget(), {0, 0, 0});
  rd->viewRecord = nullptr;
  Fps(in, 0);
  ExpectNear(CachedTarget(), {0, 0, 0});
  rd->viewRecord = hostView;
  secondView[7] = viewSize;
  viewSize[0] = 0;  // no width: only the pitch turns
  Fps(in, 0);
  const double p = 45 * M_PI / 180;
  // The pitch turns by 600 / 600 * 45 = 45 degrees, the zero width leaves the yaw at 0, and every
  // component stays finite.
  ExpectNear(CachedTarget(), {0, float(-10 * std::sin(p)), float(-10 + 10 * std::cos(p))}, 1e-3f);
  for (float v : {M().CachedTarget.x, M().CachedTarget.y, M().CachedTarget.z}) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(FpsTest, VerticalMovementFollowsTheLookVectorOnlyWhenOn) {
  target = {0, -10, 0};  // 45 degrees down
  Inputs in;
  in.movement = 100;
  Fps(in, 1);
  // With vertical movement off the move stays level: 12.5 along +Z gives z 2.5 despite the
  // downward look.
  ExpectNear(Sent(vx::MSG_SET_POSITION_XYZ), {0, 0, 2.5f});
  engineNodes.positions[camera] = {0, 0, -10};
  in.vertical = 1;
  Fps(in, 1);
  // With it on, the 12.5 units follow the look direction (0, -1, 1) / sqrt 2, about 8.84 along
  // each of -Y and +Z.
  const float d = float(12.5 / std::sqrt(2.0));
  ExpectNear(Sent(vx::MSG_SET_POSITION_XYZ), {0, -d, -10 + d});
}

// The sideways direction is the look vector crossed with the engine's up vector. With an upright
// up vector it is level anyway; only a tilted one gives it a vertical part, which counts only
// when vertical movement is on.
TEST_F(FpsTest, StrafingStaysLevelUnlessVerticalMovementIsOn) {
  // Looking along +Z from (0, 0, -10): look (0, 0, 10) x up (ux, uy, 0) = (-10 uy, 10 ux, 0).
  const float d = float(12.5 / std::sqrt(2.0));
  // For up (0.5, 1, 0) the sideways vector is (-10, 5, 0), of length 5 sqrt 5; scaled to 12.5 it
  // becomes (-2w, w, 0).
  const float w = float(12.5 / std::sqrt(5.0));
  struct Case {
    const char* what;
    Vec up;
    int32_t vertical;
    Vec expected;
  } cases[] = {
      {"up tilted towards +X, level", {1, 1, 0}, 0, {-12.5f, 0, -10}},
      {"up tilted towards +X, vertical", {1, 1, 0}, 1, {-d, d, -10}},
      {"up tilted towards -X, level", {-1, 1, 0}, 0, {-12.5f, 0, -10}},
      {"up tilted towards -X, vertical", {-1, 1, 0}, 1, {-d, -d, -10}},
      {"up tilted by half, level", {0.5f, 1, 0}, 0, {-12.5f, 0, -10}},
      {"up tilted by half, vertical", {0.5f, 1, 0}, 1, {-2 * w, w, -10}},
  };
  // Level strafing keeps only the horizontal part of the sideways vector and still moves the full
  // 12.5, so all three level cases end at x -12.5.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    engineNodes.positions[camera] = {0, 0, -10};
    up = k.up;
    Inputs in;
    in.strafing = 100;
    in.vertical = k.vertical;
    Fps(in, 1);
    ExpectNear(Sent(vx::MSG_SET_POSITION_XYZ), k.expected);
  }
}

// The look vector, and so the new target, lies as far from the camera as the camera lies from
// the world origin, but never less than one unit.
TEST_F(FpsTest, TheTargetLiesTheCamerasDistanceFromTheOriginAwayButAtLeastOneUnit) {
  struct Case {
    const char* what;
    Vec position;
    Vec towards;   // the engine's target, relative to the camera: only its direction counts
    float length;  // of the look vector
  } cases[] = {
      {"at the origin", {0, 0, 0}, {0, 0, 5}, 1},
      {"half a unit behind the origin", {0, 0, -0.5f}, {0, 0, 5}, 1},
      {"half a unit above the origin", {0, 0.5f, 0}, {0, 0, 5}, 1},
      {"0.92 units out, looking along +X", {0.6f, 0, 0.7f}, {5, 0, 0}, 1},
      {"1.5 units out: the distance itself", {0, 0, -1.5f}, {0, 0, 5}, 1.5f},
      {"3 units out, looking along +X", {3, 0, 0}, {5, 0, 0}, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Vec& p = k.position;
    engineNodes.positions[camera] = p;
    target = {p[0] + k.towards[0], p[1] + k.towards[1], p[2] + k.towards[2]};
    // The cases have no Y in towards, so n is its full length. A camera within one unit of the
    // origin gets a unit look vector: (0.6, 0, 0.7) lies sqrt 0.85, about 0.92, from it.
    const float n = std::sqrt(k.towards[0] * k.towards[0] + k.towards[2] * k.towards[2]);
    const Vec expected{p[0] + k.length * k.towards[0] / n, p[1], p[2] + k.length * k.towards[2] / n};
    engine.messages.clear();
    Fps({}, 1);
    ExpectNear(CachedTarget(), expected);
    ExpectNear(Sent(vx::MSG_SET_CAMERA_TARGET), expected);
  }
}

TEST_F(FpsTest, TheUpdateEndsTheCamerasNodeMovementUnlessTheEngineHasNoPosition) {
  MoveVector(camera, {1, 0, 0}, 100);
  engineNodes.silent.insert(camera);
  engine.messages.clear();
  // The engine gives no position for the camera, so the update stops after its first message. It
  // keeps the node's movement and leaves the cached key unchanged.
  Fps({}, 1);
  EXPECT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_GET_POSITION_XYZ});
  EXPECT_EQ(Has(camera), 1);
  EXPECT_EQ(M().CachedNewX, 0);
  engineNodes.silent.clear();
  // A full update ends the direction movement started on the camera.
  Fps({}, 1);
  EXPECT_EQ(Has(camera), 0);
}

TEST_F(FpsTest, GravityIsHandedOverFirstAndOnlyWithBothObjects) {
  auto gravityAction = [&](int32_t cameraFv) {
    std::vector<Param> p = {Int(cameraFv), Int(engine.fixedValue())};
    for (Param& m : Mouse({})) p.push_back(m);
    for (Param q : {Int(5), Float(2.5f), Float(0.5f), Float(-9.81f), Float(1.25f), Int(1)}) p.push_back(q);
    frame.Action(lib, rd, A_FPS_GRAVITY, p);
  };
  // 0x7FFF0000 names no object, so not even the gravity message goes out.
  gravityAction(0x7FFF0000);
  EXPECT_TRUE(engine.messages.empty()) << "a camera that is not found: nothing at all";

  gravityAction(FV(camera));
  std::vector<int32_t> expected = {vx::MSG_SET_FPS_GRAVITY};
  expected.insert(expected.end(), kUpdateSequence.begin(), kUpdateSequence.end());
  // The gravity message comes first, followed by the same update as the plain action.
  ASSERT_EQ(engine.codes(), expected);
  EngineMessageBlock gravity = Zero();
  // A jumping input of 5 arrives as flag 1, and the three gravity components travel in x, y and z.
  gravity.flag = 1;
  gravity.x = 0.5f;
  gravity.y = -9.81f;
  gravity.z = 1.25f;
  const double jumpingSpeed = 2.5;
  // The jumping speed travels as an 8-byte double in d.
  std::memcpy(gravity.d, &jumpingSpeed, 8);
  gravity.addressee = vx::Word(engine.rd());
  gravity.subject = vx::Word(camera);
  EXPECT_EQ(std::memcmp(&engine.messages[0].request, &gravity, 104), 0);
  EXPECT_FALSE(engine.messages[0].hadReply);
}

TEST_F(FpsTest, FallingStateIsTheEnginesAnswer) {
  engine.handlers[vx::MSG_GET_FALL_STATE] = [](const EngineMessageBlock&, EngineMessageBlock* r) {
    r->flag = 2;
    r->x = 0.5f;
    r->y = -3;
    r->z = 7;
  };
  // The condition returns the engine's flag as it is, 2 here, and each fall expression returns one
  // component of the same reply.
  EXPECT_EQ(frame.Condition(lib, rd, C_FALLING, {Int(FV(camera)), Int(engine.fixedValue())}), 2);
  const float expected[3] = {0.5f, -3, 7};
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_EQ(frame.FloatExpression(lib, rd, E_FALL_X + axis, {Int(FV(camera)), Int(engine.fixedValue())}),
              expected[axis]);
  const auto& m = engine.messages[0];
  EXPECT_EQ(m.request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(m.request.subject, vx::Word(camera));
  engine.messages.clear();
  EXPECT_EQ(frame.Condition(lib, rd, C_FALLING, {Int(0x7FFF0000), Int(engine.fixedValue())}), 0);
  // b's fixed value is not an engine, so nothing is asked and 0.0 comes back.
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_FALL_Y, {Int(FV(camera)), Int(FV(b))}), 0.0f);
  EXPECT_TRUE(engine.messages.empty());
}

// ---------------------------------------------------------------- the six expressions and their cache

TEST_F(FpsTest, ExpressionsAnswerFromTheCacheWhileTheInputsRepeatAndNothingMoves) {
  target = {10, 0, -10};
  Inputs in;
  in.oldX = in.newX = 3;
  const float x = Expr(E_FPS_XPOS, in);
  // A first evaluation reads position, target and up and sends nothing else; that fills the cache
  // for all six expressions.
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_GET_POSITION_XYZ, vx::MSG_GET_CAMERA_TARGET,
                                                  vx::MSG_GET_CAMERA_UP}));
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(Expr(E_FPS_ZPOS, in), -10.0f);
  EXPECT_NEAR(Expr(E_FPS_XTARGET, in), 10, 1e-4);
  EXPECT_NEAR(Expr(E_FPS_YTARGET, in), 0, 1e-4);
  EXPECT_NEAR(Expr(E_FPS_ZTARGET, in), -10, 1e-4);
  EXPECT_EQ(engine.messages.size(), 3u) << "the same inputs at zero speeds send nothing more";

  in.movement = 100;
  // With a speed the result is computed afresh each time. The camera faces +X, so 100 / 8 = 12.5
  // moves x from 0 to 12.5.
  EXPECT_EQ(Expr(E_FPS_XPOS, in), 12.5f);
  EXPECT_EQ(Expr(E_FPS_XPOS, in), 12.5f) << "computed afresh from the same engine state";
  // Three reads for the first evaluation and three for each of these two make 9.
  EXPECT_EQ(engine.messages.size(), 9u);
  EXPECT_TRUE(engine.Of(vx::MSG_SET_POSITION_XYZ).empty()) << "the expressions never move the camera";
}

// The cache answers only while both speeds are 0: a moving or strafing camera is asked afresh
// even when the mouse input repeats. The camera moves in the engine between two readings, so an
// answer from the cache shows the earlier place.
TEST_F(FpsTest, ExpressionsAskTheEngineAgainWhileEitherSpeedIsNotZero) {
  // Strafing at -0.5 moves 0.5 / 8 = 0.0625 towards +X, and moving at 100 from z -20 ends at -7.5.
  struct Case {
    const char* what;
    float movement, strafing;
    Vec before, after;  // the position read before and after the camera moved from z -10 to -20
    bool fromCache;
  } cases[] = {
      {"both speeds 0: the cache answers", 0, 0, {0, 0, -10}, {0, 0, -10}, true},
      {"strafing only", 0, 100, {-12.5f, 0, -10}, {-12.5f, 0, -20}, false},
      {"strafing only, backwards and slowly", 0, -0.5f, {0.0625f, 0, -10}, {0.0625f, 0, -20}, false},
      {"moving only", 100, 0, {0, 0, 2.5f}, {0, 0, -7.5f}, false},
  };
  int32_t mouse = 3;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Inputs in;
    in.oldX = in.newX = ++mouse;  // a key of its own for each case, without mouse movement
    in.movement = k.movement;
    in.strafing = k.strafing;
    auto read = [&] { return Vec{Expr(E_FPS_XPOS, in), Expr(E_FPS_YPOS, in), Expr(E_FPS_ZPOS, in)}; };

    engineNodes.positions[camera] = {0, 0, -10};
    ExpectNear(read(), k.before);
    engineNodes.positions[camera] = {0, 0, -20};
    engine.messages.clear();
    ExpectNear(read(), k.after);
    // Each of the three reads sends its own position query unless the cache answers it.
    EXPECT_EQ(engine.Of(vx::MSG_GET_POSITION_XYZ).size(), k.fromCache ? 0u : 3u);
  }
}

TEST_F(FpsTest, ExpressionsLeaveTheCacheAloneWhenTheyCannotCompute) {
  MoveVector(camera, {1, 0, 0}, 100);
  Inputs in;
  in.movement = 100;
  // From (0, 0, -10) facing the origin, moving at 100 gives z 2.5, and the camera's node movement
  // stays.
  EXPECT_EQ(Expr(E_FPS_ZPOS, in), 2.5f);
  EXPECT_EQ(Has(camera), 1) << "the expressions do not end the node movement";
  // An unknown camera gives 0.0.
  EXPECT_EQ(Expr(E_FPS_ZPOS, in, 0x7FFF0000), 0.0f);
  engineNodes.silent.insert(camera);
  in.newX = 9;
  // A new key with no engine answer gives 0.0 and stores neither the position nor the new X.
  EXPECT_EQ(Expr(E_FPS_ZPOS, in), 0.0f);
  EXPECT_EQ(M().CachedPosition.z, 2.5f);
  EXPECT_EQ(M().CachedNewX, 0);
  // The update of the action also leaves its result for the expressions.
  engineNodes.silent.clear();
  Inputs still;
  Fps(still, 1);
  engine.messages.clear();
  // The update's inputs repeat at zero speeds, so its stored position, z -10, answers without a
  // message.
  EXPECT_EQ(Expr(E_FPS_ZPOS, still), -10.0f);
  EXPECT_TRUE(engine.messages.empty());
}

}  // namespace
