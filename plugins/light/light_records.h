// The light's run data and edit data. The engine reads the run data in place after every
// `MSG_ATTACH_LIGHT`; the host stores the edit data in the application file. Where the node fields
// lie is checked with the light's node kind (light_node.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"
#include "node/node_state.h"

namespace vx::light {

enum LightType : int16_t { kPoint = 0, kSpot = 1, kDirectional = 2 };

struct LightRunData {
  HostHeader360 Header;           // 0x000
  ExprParamReader* ParamReader;   // 0x168
  node::NodeState node;           // 0x16C .. 0x20F
  uint32_t AmbientColour;         // 0x210, the host's colour value, passed through unchanged
  uint32_t DiffuseColour;         // 0x214
  uint32_t SpecularColour;        // 0x218
  float Radius;                   // 0x21C
  float InnerConeAngle;           // 0x220
  float OuterConeAngle;           // 0x224
  float ConstantAttenuation;      // 0x228
  float LinearAttenuation;        // 0x22C
  float QuadraticAttenuation;     // 0x230
  float Falloff;                  // 0x234
  int16_t LightType;              // 0x238, a LightType
  uint8_t pad23A[2];
  node::NodeLink link;            // 0x23C: AttachedEngine, NodeHandle
};
static_assert(offsetof(LightRunData, ParamReader) == 0x168);
static_assert(offsetof(LightRunData, AmbientColour) == 0x210);
static_assert(offsetof(LightRunData, DiffuseColour) == 0x214);
static_assert(offsetof(LightRunData, SpecularColour) == 0x218);
static_assert(offsetof(LightRunData, Radius) == 0x21C);
static_assert(offsetof(LightRunData, InnerConeAngle) == 0x220);
static_assert(offsetof(LightRunData, OuterConeAngle) == 0x224);
static_assert(offsetof(LightRunData, ConstantAttenuation) == 0x228);
static_assert(offsetof(LightRunData, LinearAttenuation) == 0x22C);
static_assert(offsetof(LightRunData, QuadraticAttenuation) == 0x230);
static_assert(offsetof(LightRunData, Falloff) == 0x234);
static_assert(offsetof(LightRunData, LightType) == 0x238);

struct LightEditData {
  EditDataHeader Header;          // 0x00
  node::NodeEditBlock node;       // 0x14
  uint32_t AmbientColour;         // 0x58
  uint32_t DiffuseColour;         // 0x5C
  uint32_t SpecularColour;        // 0x60
  float Radius;                   // 0x64
  float InnerConeAngle;           // 0x68
  float OuterConeAngle;           // 0x6C
  float ConstantAttenuation;      // 0x70
  float LinearAttenuation;        // 0x74
  float QuadraticAttenuation;     // 0x78
  float Falloff;                  // 0x7C
  int16_t LightType;              // 0x80
  uint8_t AutoAdd;                // 0x82, "Auto Add to Engine"
  uint8_t pad83;
};
static_assert(offsetof(LightEditData, AmbientColour) == 0x58);
static_assert(offsetof(LightEditData, DiffuseColour) == 0x5C);
static_assert(offsetof(LightEditData, SpecularColour) == 0x60);
static_assert(offsetof(LightEditData, Radius) == 0x64);
static_assert(offsetof(LightEditData, InnerConeAngle) == 0x68);
static_assert(offsetof(LightEditData, OuterConeAngle) == 0x6C);
static_assert(offsetof(LightEditData, ConstantAttenuation) == 0x70);
static_assert(offsetof(LightEditData, LinearAttenuation) == 0x74);
static_assert(offsetof(LightEditData, QuadraticAttenuation) == 0x78);
static_assert(offsetof(LightEditData, Falloff) == 0x7C);
static_assert(offsetof(LightEditData, LightType) == 0x80);

}  // namespace vx::light
