// The light's own settings: the three colours, the radius and the attenuation factors, the light
// type and the spotlight's cone angles, with the expressions that answer them from the run data.
// Inline, as the registration unit instantiates them: the host may call these at every frame.
#pragma once

#include <cstdint>

#include "framework/services.h"
#include "node/node.h"
#include "plugins/light/light_node.h"
#include "plugins/light/light_records.h"

namespace vx::light {

inline LightRunData* Data(RunDataHeader* rd) { return reinterpret_cast<LightRunData*>(rd); }

// ---- the light's own setters ----

template <uint32_t LightRunData::*Colour>
inline void SetColour(RunDataHeader* rd, uint32_t colour, uint32_t) {
  Data(rd)->*Colour = colour;  // the host hands a first-place colour over as the routine's word
  node::SyncIfAlive<LightNode>(rd);
}

template <float LightRunData::*Field>
inline void SetFloat(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->*Field = FetchFloat(rd);
  node::SyncIfAlive<LightNode>(rd);
}

// Radius and linear attenuation are each other's reciprocal, in float32 and unguarded: a zero
// gives an infinity of its sign and a NaN stays a NaN, as stored games expect.
inline void SetRadius(RunDataHeader* rd, uint32_t, uint32_t) {
  LightRunData* d = Data(rd);
  const float r = FetchFloat(rd);
  d->Radius = r;
  d->LinearAttenuation = 1.0f / r;
  d->ConstantAttenuation = 0.0f;
  d->QuadraticAttenuation = 0.0f;
  node::SyncIfAlive<LightNode>(rd);
}

inline void SetLinearAttenuation(RunDataHeader* rd, uint32_t, uint32_t) {
  LightRunData* d = Data(rd);
  const float x = FetchFloat(rd);
  d->LinearAttenuation = x;
  d->Radius = 1.0f / x;
  node::SyncIfAlive<LightNode>(rd);
}

template <int16_t Type>
inline void SetLightTypeTo(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->LightType = Type;
  node::SyncIfAlive<LightNode>(rd);
}

// An unknown type keeps the stored one, but the engine is still told.
inline void SetLightType(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t type = FetchInt(rd);
  if (type >= kPoint && type <= kDirectional) Data(rd)->LightType = int16_t(type);
  node::SyncIfAlive<LightNode>(rd);
}

// ---- the light's own expressions: answered from the run data ----

template <uint32_t LightRunData::*Colour>
inline int32_t ColourOf(RunDataHeader* rd, ExprParams&) {
  return int32_t(Data(rd)->*Colour);
}

template <float LightRunData::*Field>
inline int32_t FloatOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, Data(rd)->*Field);
}

inline int32_t LightTypeOf(RunDataHeader* rd, ExprParams&) { return Data(rd)->LightType; }

}  // namespace vx::light
