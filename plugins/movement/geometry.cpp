/*
 * Holds the vector arithmetic behind node movements and the first-person camera. Direction
 * movements rotate a unit vector about each axis with a float32 degree factor. Path movements add
 * segment lengths and interpolate a point at a share of the total length. The camera converts a
 * direction into pitch and yaw with a shortened pi in double, builds a rotation matrix from those
 * degrees, and transforms row vectors by it. HorizontalAngle, RotationMatrixFromDegrees and
 * TransformPoint agree on the axes: yaw 90 with pitch 0 maps (0, 0, L) to (L, 0, 0), and pitch 90
 * maps it to (0, −L, 0).
 */
#include "plugins/movement/geometry.h"

#include <cmath>

namespace vx::movement {

namespace {

// The float32 constant nearest to pi / 180, applied in float32.
constexpr float kDegreesToRadiansF = 0.017453292f;
// 3.1415926535 / 180 and its inverse, in double: the camera's shortened pi.
constexpr double kCameraDegreesToRadians = 0.017453292519444445;
constexpr double kCameraRadiansToDegrees = 57.29577951471995;

struct CosSin {
  float c;
  float s;
};

CosSin Turn(float degrees) {
  const float radians = degrees * kDegreesToRadiansF;
  // The radians are computed in float32, then widened for cos and sin, and both results are
  // narrowed back to float.
  return {float(std::cos(double(radians))), float(std::sin(double(radians)))};
}

// Into [0, 360) by at most one turn either way.
float WrapDegrees(float angle) {
  // Only one turn is added or removed. For example, −30 becomes 330 and 370 becomes 10, but −400
  // becomes −40. The atan2-based inputs HorizontalAngle passes stay within one turn.
  if (angle < 0.0f) angle = angle + 360.0f;
  if (angle >= 360.0f) angle = angle - 360.0f;
  return angle;
}

}  // namespace

void RotateAboutX(float degrees, Float3& v) {
  const CosSin t = Turn(degrees);
  const Float3 in = v;
  // The input is copied first, so each new component uses the old values rather than ones already
  // overwritten.
  v = {in.x, in.y * t.c - in.z * t.s, in.y * t.s + in.z * t.c};
}

void RotateAboutY(float degrees, Float3& v) {
  const CosSin t = Turn(degrees);
  const Float3 in = v;
  v = {in.x * t.c - in.z * t.s, in.y, in.x * t.s + in.z * t.c};
}

void RotateAboutZ(float degrees, Float3& v) {
  const CosSin t = Turn(degrees);
  const Float3 in = v;
  v = {in.x * t.c - in.y * t.s, in.x * t.s + in.y * t.c, in.z};
}

float SegmentLength(const Float3& a, const Float3& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  // The components are summed in this order in float32, before the root is taken in double.
  const float squares = (dy * dy + dx * dx) + dz * dz;
  return float(std::sqrt(double(squares)));
}

float PathLength(const Float3& start, const std::vector<Float3>& points) {
  float total = 0.0f;
  const Float3* previous = &start;
  for (const Float3& point : points) {
    total = total + SegmentLength(*previous, point);
    // Each segment starts where the previous one ended. An empty list gives 0.
    previous = &point;
  }
  return total;
}

Float3 PointAlongPath(const Float3& start, const std::vector<Float3>& points, float progress, float total) {
  // Example: start (0,0,0), points (10,0,0) and (10,10,0), total 20, progress 0.75. The distance
  // is 15. The first segment ends at 10, which is short of 15. The second ends at 20, so t = (15 −
  // 10) / 10 = 0.5, giving (10, 5, 0).
  const float distance = progress * total;
  const Float3* previous = &start;
  float sum = 0.0f;
  for (const Float3& q : points) {
    const float before = sum;
    sum = sum + SegmentLength(*previous, q);
    if (sum >= distance) {
      const float span = sum - before;
      // 0 / 0 would put NaN into the engine; the segment's end is where a zero-length step stands.
      if (span == 0.0f) return q;
      const float t = (distance - before) / span;
      const Float3& p = *previous;
      return {q.x * t + (1.0f - t) * p.x, q.y * t + (1.0f - t) * p.y, q.z * t + (1.0f - t) * p.z};
    }
    previous = &q;
  }
  // Reached when no running sum reaches the distance, for example when progress is NaN or a
  // rounding gap leaves the sum just short. The path's last point is then returned.
  return points.empty() ? start : points.back();
}

Angles HorizontalAngle(const Float3& v) {
  const double x = v.x, y = v.y, z = v.z;
  float yaw = float(std::atan2(x, z) * kCameraRadiansToDegrees);
  // Pitch is the angle from +Y, moved so that horizontal is 0. For example, (0, −1, 0) gives 180 −
  // 90 = 90, which is down, and (0, 0, 1) gives 0 with yaw 0.
  float pitch = float(std::atan2(std::sqrt(z * z + x * x), y) * kCameraRadiansToDegrees - 90.0);
  return {WrapDegrees(pitch), WrapDegrees(yaw)};
}

void RotationMatrixFromDegrees(float x, float y, float z, Matrix4& out) {
  const double a = double(x) * kCameraDegreesToRadians;
  const double b = double(y) * kCameraDegreesToRadians;
  // These factors come from the shortened pi, so matrices differ slightly from what Turn would
  // give.
  const double c = double(z) * kCameraDegreesToRadians;
  const double cx = std::cos(a), sx = std::sin(a);
  const double cy = std::cos(b), sy = std::sin(b);
  const double cz = std::cos(c), sz = std::sin(c);
  out.m[0][0] = float(cy * cz);
  out.m[0][1] = float(cy * sz);
  out.m[0][2] = float(-sy);
  out.m[1][0] = float(sx * sy * cz - cx * sz);
  out.m[1][1] = float(sx * sy * sz + cx * cz);
  out.m[1][2] = float(sx * cy);
  out.m[2][0] = float(cx * sy * cz + sx * sz);
  out.m[2][1] = float(cx * sy * sz - sx * cz);
  out.m[2][2] = float(cx * cy);
}

Float3 TransformPoint(const Float3& v, const Matrix4& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}

// Both bounds are inclusive, so a difference of exactly `tolerance` still counts as equal.
bool NearlyEqual(double a, double b, double tolerance) { return a + tolerance >= b && b >= a - tolerance; }

void NormalizeVector(Float3& v) {
  const float squares = (v.x * v.x + v.y * v.y) + v.z * v.z;
  // The tolerance applies to the squared length. For example, (1e-5, 0, 0) has squares of 1e-10
  // and is returned unchanged.
  if (NearlyEqual(squares, 0.0, 1e-8)) return;
  const double x = v.x, y = v.y, z = v.z;
  // The squared length is taken again in double for the root, so the float32 test above decides
  // only whether to normalize.
  const double r = 1.0 / std::sqrt((x * x + y * y) + z * z);
  v = {float(x * r), float(y * r), float(z * r)};
}

Float3 CrossProduct(const Float3& a, const Float3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float DistanceBetween(const Float3& a, const Float3& b) { return SegmentLength(a, b); }

float PlaneAngle(float v, float u) {
  const float radians = float(std::atan2(double(v), double(u)));
  // Example: atan2(1, −1) gives 135, and atan2(−1, 0) gives −90, which becomes 270.
  float degrees = float(double(radians * 180.0f) / 3.141592653589793);
  if (degrees < 0.0f) degrees = degrees + 360.0f;
  return degrees;
}

}  // namespace vx::movement
