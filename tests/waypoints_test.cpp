// The waypoint text of a path movement, read into points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugins/movement/waypoints.h"

using vx::movement::Float3;
using vx::movement::ParseWaypoints;

namespace {

// Copies each Float3 into a plain array so that EXPECT_EQ can compare and print whole point lists.
std::vector<std::array<float, 3>> Points(const char* text) {
  std::vector<std::array<float, 3>> out;
  for (const Float3& p : ParseWaypoints(text)) out.push_back({p.x, p.y, p.z});
  return out;
}

TEST(Waypoints, GroupsWithTwoCommasGiveOnePointEach) {
  using P = std::vector<std::array<float, 3>>;
  // The cases expect text split on '|', a point only from a group with at least two commas, empty
  // groups and fields read as zero, unreadable fields as zero, and trailing characters after a
  // number ignored.
  struct Case {
    const char* text;
    P points;
  } cases[] = {
      {"1,2,3|4,5,6", {{1, 2, 3}, {4, 5, 6}}},
      {"1,2,3,4", {{1, 2, 3}}},
      {"1,2,3,4|5,6", {{1, 2, 3}}},
      {"1,2", {}},
      {"", {}},
      {"1,2,|7", {{1, 2, 0}}},
      {"1,2,3|", {{1, 2, 3}}},
      {"|||,,|", {{0, 0, 0}}},
      {",,", {{0, 0, 0}}},
      {" 1.5 , -2.25e1,\t+.5x|a,b,c", {{1.5f, -22.5f, 0.5f}, {0, 0, 0}}},
      {"0x10,1e2,-0", {{16, 100, -0.0f}}},
      {"0.1,1e-50,1e50", {{0.1f, 0, INFINITY}}},
  };
  for (const Case& k : cases) {
    // Labels any failure with the quoted input text.
    SCOPED_TRACE(std::string("\"") + k.text + "\"");
    EXPECT_EQ(Points(k.text), k.points);
  }
  // A null text is expected to yield no points.
  EXPECT_TRUE(Points(nullptr).empty());
  const auto special = Points("nan,inf,-infinity");
  ASSERT_EQ(special.size(), 1u);
  // NaN compares unequal to itself, so it is checked with isnan rather than EXPECT_EQ.
  EXPECT_TRUE(std::isnan(special[0][0]));
  EXPECT_EQ(special[0][1], INFINITY);
  EXPECT_EQ(special[0][2], -INFINITY);
}

TEST(Waypoints, ALongTextIsReadWholeInOrder) {
  std::string text;
  // Every group ends in '|', which the "1,2,3|" case shows adds no extra point.
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + ",1," + std::to_string(-i) + "|";
  const auto points = Points(text.c_str());
  ASSERT_EQ(points.size(), 20000u);
  EXPECT_EQ(points[12345], (std::array<float, 3>{12345, 1, -12345}));
}

}  // namespace
