// The movement plug-in's cursor entries through the stand-in USER32, and its distance and angle
// expressions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "testkit/fixtures/movement_support.h"

using namespace vxt;
using namespace vxt::movement;

namespace {

class CursorTest : public MovementTest {
 protected:
  // Passes point A's x, y, z and then point B's as six float parameters and returns the float that
  // the given expression number yields.
  float Geometry(int number, std::array<float, 6> p) {
    std::vector<Param> params;
    for (float v : p) params.push_back(Float(v));
    return frame.FloatExpression(lib, rd, number, params);
  }
};

TEST_F(CursorTest, ReadingWidensTheClipRectangleAndPutsItBack) {
  User32().cursor = {5, 7};
  EXPECT_EQ(frame.Expression(lib, rd, E_MOUSE_X), 5);
  // The rectangle GetClipCursor returned is put back as the last call. That happens after the
  // cursor is read inside the wider rectangle built from two system metrics.
  EXPECT_EQ(User32().calls, (std::vector<std::string>{"GetClipCursor", "GetSystemMetrics 59", "GetSystemMetrics 60",
                                                       "ClipCursor 0 0 1036 780", "GetCursorPos",
                                                       "ClipCursor 0 0 1024 768"}));
  EXPECT_EQ(frame.Expression(lib, rd, E_MOUSE_Y), 7);
  EXPECT_EQ(rd->flags & (vx::kFloatResultFlag | vx::kStringResultFlag), 0) << "integer results leave the flags alone";
}

TEST_F(CursorTest, MovementIsMeasuredFromTheLastRecording) {
  User32().cursor = {5, 7};
  // Nothing is recorded before the first frame, so the recording is (-1, -1): 5 - (-1) = 6 and 7 -
  // (-1) = 8.
  EXPECT_EQ(frame.Expression(lib, rd, E_LAST_MOUSE_X), 6) << "before the first frame: from -1";
  EXPECT_EQ(frame.Expression(lib, rd, E_LAST_MOUSE_Y), 8);
  // The frame records where the cursor is, (5, 7), and later readings subtract it: 2 - 5 = -3 and
  // 20 - 7 = 13.
  Frame1();
  EXPECT_EQ(M().RecordedCursorX, 5);
  EXPECT_EQ(M().RecordedCursorY, 7);
  User32().cursor = {2, 20};
  EXPECT_EQ(frame.Expression(lib, rd, E_LAST_MOUSE_X), -3);
  EXPECT_EQ(frame.Expression(lib, rd, E_LAST_MOUSE_Y), 13);
  // The difference wraps as int32 arithmetic does.
  M().RecordedCursorX = std::numeric_limits<int32_t>::min();
  // 2 - INT32_MIN is 2^31 + 2, which wraps to INT32_MIN + 2.
  EXPECT_EQ(frame.Expression(lib, rd, E_LAST_MOUSE_X), std::numeric_limits<int32_t>::min() + 2);
}

TEST_F(CursorTest, SettingAnAxisMovesTheCursorAndRecordsWhatWasAsked) {
  User32().cursor = {5, 7};
  frame.Action(lib, rd, A_MOUSE_X, {Int(100)});
  // Setting an axis uses two other metrics and a different widened rectangle. It reads the cursor
  // for the axis left alone and sets (100, 7) before putting the clip back.
  EXPECT_EQ(User32().calls, (std::vector<std::string>{"GetClipCursor", "GetSystemMetrics 16", "GetSystemMetrics 17",
                                                       "ClipCursor 0 0 1024 740", "GetCursorPos",
                                                       "SetCursorPos 100 7", "ClipCursor 0 0 1024 768"}));
  EXPECT_EQ(User32().cursor.x, 100);
  EXPECT_EQ(M().RecordedCursorX, 100);
  EXPECT_EQ(M().RecordedCursorY, 7);
  User32().cursor = {130, 7};
  // The recording holds the 100 that was asked for, so moving the cursor to 130 reads as 130 - 100
  // = 30.
  EXPECT_EQ(frame.Expression(lib, rd, E_LAST_MOUSE_X), 30);

  // Beyond the screen the system stops the cursor at the edge; the value asked for is recorded.
  frame.Action(lib, rd, A_MOUSE_Y, {Int(5000)});
  EXPECT_EQ(User32().positionsAsked.back().y, 5000);
  // The y asked for, 5000, lies outside the 740-high clip, so the cursor stops at 739; x is
  // recorded as the 130 read at that moment.
  EXPECT_EQ(User32().cursor.y, 739);
  EXPECT_EQ(M().RecordedCursorX, 130);
  EXPECT_EQ(M().RecordedCursorY, 5000);
  // The asked value is recorded rather than the one reached, so the next reading gives 739 - 5000
  // = -4261.
  EXPECT_EQ(frame.Expression(lib, rd, E_LAST_MOUSE_Y), 739 - 5000);
}

TEST_F(CursorTest, AFailingCursorApiReadsNothingAndMovesNothing) {
  User32().cursor = {5, 7};
  struct Case {
    const char* what;
    bool getClip, widen, getPos;
    // Whether the last USER32 call puts back the 1024 x 768 rectangle; when GetClipCursor fails
    // there is nothing to put back.
    bool restores;
  } cases[] = {
      {"GetClipCursor fails", true, false, false, false},
      {"widening fails", false, true, false, true},
      {"GetCursorPos fails", false, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ResetUser32();
    User32().cursor = {5, 7};
    User32().refuseGetClipCursor = k.getClip;
    User32().refuseGetCursorPos = k.getPos;
    // Every rectangle except the original 1024 x 768 is refused, so the widening fails while
    // putting the clip back succeeds.
    if (k.widen) User32().refuseClip = [](const vx::RECT& r) { return r.right != 1024 || r.bottom != 768; };
    for (int e : {E_MOUSE_X, E_MOUSE_Y, E_LAST_MOUSE_X, E_LAST_MOUSE_Y}) EXPECT_EQ(frame.Expression(lib, rd, e), 0) << e;
    Frame1();
    frame.Action(lib, rd, A_MOUSE_X, {Int(100)});
    frame.Action(lib, rd, A_MOUSE_Y, {Int(100)});
    EXPECT_EQ(frame.lastUnfetched, 0) << "the coordinate is fetched all the same";
    // No recording happens when a cursor step fails, so both stay at their creation value of -1.
    EXPECT_EQ(M().RecordedCursorX, -1);
    EXPECT_EQ(M().RecordedCursorY, -1);
    EXPECT_TRUE(User32().positionsAsked.empty());
    EXPECT_EQ(User32().clip.right, 1024);
    const bool restored = !User32().calls.empty() && User32().calls.back() == "ClipCursor 0 0 1024 768";
    EXPECT_EQ(restored, k.restores);
  }
}

// ---------------------------------------------------------------- geometry

TEST_F(CursorTest, DistancesAndAnglesOfTwoPoints) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each case lists A and then B. The angle expressions give the angle of A minus B in one
  // coordinate plane, within 0..360: for YANGLE, (1, 0, 1) against the origin gives 45, (-1, 0, 0)
  // gives 180 and (0, 0, -1) gives 270, with Y playing no part.
  struct Case {
    int expression;
    std::array<float, 6> ab;
    float expected;
  } cases[] = {
      {E_DISTANCE, {0, 0, 0, 3, 4, 0}, 5.0f},
      {E_DISTANCE, {1.5f, -2, 7, 1.5f, -2, 7}, 0.0f},
      {E_YANGLE, {1, 0, 1, 0, 0, 0}, 45.0f},
      {E_YANGLE, {-1, 0, 0, 0, 0, 0}, 180.0f},
      {E_YANGLE, {0, 0, -1, 0, 0, 0}, 270.0f},
      {E_YANGLE, {1, 99, 1, 0, -99, 0}, 45.0f},  // Y is not used
      {E_ZANGLE, {0, 1, 0, 0, 0, 0}, 90.0f},
      {E_ZANGLE, {5, 5, 9, 4, 5, -9}, 0.0f},
      {E_XANGLE, {0, 1, 1, 0, 0, 0}, 45.0f},
      {E_YANGLE, {1, 0, -1e-9f, 0, 0, 0}, 360.0f},  // a tiny negative angle becomes exactly 360
      {E_ZANGLE, {3, 3, 3, 3, 3, 3}, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.ab) + " expression " + std::to_string(k.expression));
    // Compared exactly: a tiny negative angle plus 360 rounds to 360.0f in float, and coincident
    // points give 0 rather than NaN.
    EXPECT_EQ(Geometry(k.expression, k.ab), k.expected);
  }
  EXPECT_TRUE(std::isnan(Geometry(E_DISTANCE, {nan, 0, 0, 0, 0, 0})));
  EXPECT_TRUE(std::isnan(Geometry(E_YANGLE, {nan, 0, 0, 0, 0, 0})));
  // 1e30 squared is above the float maximum, so the sum is already infinite before the square
  // root.
  EXPECT_EQ(Geometry(E_DISTANCE, {0, 0, 0, 0, 0, 1e30f}), std::numeric_limits<float>::infinity())
      << "the squares are summed in float32";
}

}  // namespace
