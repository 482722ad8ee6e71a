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
  HostHeader360 header;           // 0x000
  ExprParamReader* reader;        // 0x168
  node::NodeState node;           // 0x16C .. 0x20F
  uint32_t ambientColour;         // 0x210, the host's colour value, passed through unchanged
  uint32_t diffuseColour;         // 0x214
  uint32_t specularColour;        // 0x218
  float radius;                   // 0x21C
  float innerConeAngle;           // 0x220
  float outerConeAngle;           // 0x224
  float constantAttenuation;      // 0x228
  float linearAttenuation;        // 0x22C
  float quadraticAttenuation;     // 0x230
  float falloff;                  // 0x234
  int16_t lightType;              // 0x238, a LightType
  uint8_t pad23A[2];
  node::NodeLink link;            // 0x23C: AttachedEngine, NodeHandle
};
static_assert(offsetof(LightRunData, reader) == 0x168);
static_assert(offsetof(LightRunData, ambientColour) == 0x210);
static_assert(offsetof(LightRunData, diffuseColour) == 0x214);
static_assert(offsetof(LightRunData, specularColour) == 0x218);
static_assert(offsetof(LightRunData, radius) == 0x21C);
static_assert(offsetof(LightRunData, innerConeAngle) == 0x220);
static_assert(offsetof(LightRunData, outerConeAngle) == 0x224);
static_assert(offsetof(LightRunData, constantAttenuation) == 0x228);
static_assert(offsetof(LightRunData, linearAttenuation) == 0x22C);
static_assert(offsetof(LightRunData, quadraticAttenuation) == 0x230);
static_assert(offsetof(LightRunData, falloff) == 0x234);
static_assert(offsetof(LightRunData, lightType) == 0x238);

struct LightEditData {
  EditDataHeader header;          // 0x00
  node::NodeEditBlock node;       // 0x14
  uint32_t ambientColour;         // 0x58
  uint32_t diffuseColour;         // 0x5C
  uint32_t specularColour;        // 0x60
  float radius;                   // 0x64
  float innerConeAngle;           // 0x68
  float outerConeAngle;           // 0x6C
  float constantAttenuation;      // 0x70
  float linearAttenuation;        // 0x74
  float quadraticAttenuation;     // 0x78
  float falloff;                  // 0x7C
  int16_t lightType;              // 0x80
  uint8_t autoAdd;                // 0x82, "Auto Add to Engine"
  uint8_t pad83;
};
static_assert(offsetof(LightEditData, ambientColour) == 0x58);
static_assert(offsetof(LightEditData, diffuseColour) == 0x5C);
static_assert(offsetof(LightEditData, specularColour) == 0x60);
static_assert(offsetof(LightEditData, radius) == 0x64);
static_assert(offsetof(LightEditData, innerConeAngle) == 0x68);
static_assert(offsetof(LightEditData, outerConeAngle) == 0x6C);
static_assert(offsetof(LightEditData, constantAttenuation) == 0x70);
static_assert(offsetof(LightEditData, linearAttenuation) == 0x74);
static_assert(offsetof(LightEditData, quadraticAttenuation) == 0x78);
static_assert(offsetof(LightEditData, falloff) == 0x7C);
static_assert(offsetof(LightEditData, lightType) == 0x80);

}  // namespace vx::light
