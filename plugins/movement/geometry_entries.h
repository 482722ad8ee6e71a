// The expressions of the distance and the angles between two points.
// Inline, as the registration unit instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>

#include "framework/services.h"
#include "plugins/movement/geometry.h"
#include "plugins/movement/movement_records.h"

namespace vx::movement {

// ---- expressions ----

struct PointPair {
  Float3 a, b;
};
inline PointPair FetchPoints(ExprParams& params) {
  PointPair p{};
  p.a.x = params.Float();
  p.a.y = params.Float();
  p.a.z = params.Float();
  p.b.x = params.Float();
  p.b.y = params.Float();
  p.b.z = params.Float();
  return p;
}

inline int32_t Distance(RunDataHeader* rd, ExprParams& params) {
  const PointPair p = FetchPoints(params);
  return FloatResult(rd, DistanceBetween(p.a, p.b));
}

// The angle of the line from B to A projected onto one plane: about Y (X-Z), Z (X-Y) or X (Y-Z).
inline int32_t YAngle(RunDataHeader* rd, ExprParams& params) {
  const PointPair p = FetchPoints(params);
  return FloatResult(rd, PlaneAngle(p.a.z - p.b.z, p.a.x - p.b.x));
}
inline int32_t ZAngle(RunDataHeader* rd, ExprParams& params) {
  const PointPair p = FetchPoints(params);
  return FloatResult(rd, PlaneAngle(p.a.y - p.b.y, p.a.x - p.b.x));
}
inline int32_t XAngle(RunDataHeader* rd, ExprParams& params) {
  const PointPair p = FetchPoints(params);
  return FloatResult(rd, PlaneAngle(p.a.z - p.b.z, p.a.y - p.b.y));
}

}  // namespace vx::movement
