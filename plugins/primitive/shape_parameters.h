// The primitive's kind and shape parameters: their setters, which have the engine rebuild the
// mesh, and the expressions that answer them from the run data. Inline, as the registration unit
// instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/messages.h"
#include "framework/services.h"
#include "node/node.h"
#include "plugins/primitive/primitive_node.h"
#include "plugins/primitive/primitive_records.h"

namespace vx::primitive {

// The primitive's instance of the node sync (plugin.cpp).
void SyncPrimitiveNode(RunDataHeader* rd, const RunDataHeader* engine);

// After a shape change: the engine rebuilds the mesh when it sees `ParametersChanged`, which is
// raised only together with a resend to a live engine.
inline void MarkParametersChangedAndSync(RunDataHeader* rd) {
  RunDataHeader* engine = Data(rd)->link.AttachedEngine;
  if (!EngineReachable(engine, rd)) return;
  Data(rd)->ParametersChanged = 1;
  SyncPrimitiveNode(rd, engine);
}

enum class Rule { None, AtLeastOne };

// One setter per field; the actions that share a field share the routine. Equal values are
// stored and sent again all the same.
template <typename T, T ShapeParameters::*Field, Rule R = Rule::None>
inline void SetParameter(RunDataHeader* rd, uint32_t, uint32_t) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, int32_t>);
  T value;
  if constexpr (std::is_same_v<T, float>) {
    value = FetchFloat(rd);
    // Written so that a NaN compares false and is kept; -0.0 becomes 1.0.
    if constexpr (R == Rule::AtLeastOne) value = 1.0f > value ? 1.0f : value;
  } else {
    value = FetchInt(rd);
    if constexpr (R == Rule::AtLeastOne) value = value < 1 ? 1 : value;
  }
  Data(rd)->shape.*Field = value;
  MarkParametersChangedAndSync(rd);
}

template <float ShapeParameters::*Field>
inline int32_t FloatParameter(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, Data(rd)->shape.*Field);
}

template <int32_t ShapeParameters::*Field>
inline int32_t IntParameter(RunDataHeader* rd, ExprParams&) {
  return Data(rd)->shape.*Field;
}

// All eight kinds are accepted, although the prompt names four.
inline void SetPrimitiveType(RunDataHeader* rd, uint32_t, uint32_t) {
  int32_t kind = FetchInt(rd);
  if (kind < kCube) kind = kCube;
  if (kind > kCapsule) kind = kCapsule;
  PrimitiveRunData* d = Data(rd);
  if (kind == d->Type) return;  // the same kind: no rebuild
  d->Type = int16_t(kind);
  MarkParametersChangedAndSync(rd);
}

inline int32_t PrimType(RunDataHeader* rd, ExprParams&) { return Data(rd)->Type; }

}  // namespace vx::primitive
