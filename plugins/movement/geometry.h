// The movement plug-in's arithmetic: rotations of direction vectors, path lengths and points,
// the first-person camera's angles and matrices, distances and plane angles. Float32 throughout,
// widened to double exactly where stored games expect it (roots, trigonometry, degree factors).
#pragma once

#include <vector>

#include "plugins/movement/movement_records.h"

namespace vx::movement {

// ---- direction movements ----
void RotateAboutX(float degrees, Float3& v);
void RotateAboutY(float degrees, Float3& v);
void RotateAboutZ(float degrees, Float3& v);

// ---- path movements ----
// |b - a|: the float32 sum (dy² + dx²) + dz², its root taken in double.
float SegmentLength(const Float3& a, const Float3& b);
// The polyline from `start` through every point, its segment lengths added in order.
float PathLength(const Float3& start, const std::vector<Float3>& points);
// The point at `progress` of the path's `total` length. A segment of no length that the distance
// reaches gives its end point. `points` holds at least one point.
Float3 PointAlongPath(const Float3& start, const std::vector<Float3>& points, float progress, float total);

// ---- the first-person camera ----
struct Angles {
  float pitch;
  float yaw;
};
// Pitch 0 horizontal, 90 down (-Y); yaw 0 along +Z, 90 along +X; both in [0, 360).
Angles HorizontalAngle(const Float3& v);

struct Matrix4 {
  float m[4][4];  // row-major
};
// The upper left 3x3 block only; the other entries of `out` keep what they held.
void RotationMatrixFromDegrees(float x, float y, float z, Matrix4& out);
// Row vector times matrix, with the translation row.
Float3 TransformPoint(const Float3& v, const Matrix4& m);
bool NearlyEqual(double a, double b, double tolerance);
// Leaves a vector of (nearly) no length unchanged.
void NormalizeVector(Float3& v);
Float3 CrossProduct(const Float3& a, const Float3& b);

// ---- geometry expressions ----
float DistanceBetween(const Float3& a, const Float3& b);
// The angle of the vector (u, v) in degrees, in [0, 360]: atan2(v, u), a negative angle plus 360.
float PlaneAngle(float v, float u);

}  // namespace vx::movement
