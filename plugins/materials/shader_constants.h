// The shader constants sent back to the engine while it draws with a material, the condition the
// engine's callback raises, and the callback itself.
//
// The registration of every entry lives in plugin.cpp (one translation unit, host order), the one
// place that gives the entries' numbers; it calls the bodies declared here. The templates are
// instantiated in shader_constants.cpp for Pixel false (vertex) and true (pixel).
#pragma once

#include <cstdint>

#include "engine/messages.h"
#include "framework/records.h"
#include "framework/services.h"

namespace vx::materials {

// ---- shader constants ----

// The condition that the shader-constants callback raises, by its number in the registration
// list (plugin.cpp): "%o : On Set Shader Constants for Material %0".
constexpr int32_t kOnSetShaderConstantsCondition = 0;

// True only while the callback raises it, and for the material the callback is about.
int32_t OnSetShaderConstants(RunDataHeader* rd, uint32_t p1, uint32_t p2);

// The vertex forms (Pixel = false) and the pixel forms (Pixel = true), each in this order.
template <bool Pixel>
void SendShaderConstantOneFloat(RunDataHeader* rd, uint32_t p1, uint32_t p2);
template <bool Pixel>
void SendShaderConstantTwoFloats(RunDataHeader* rd, uint32_t p1, uint32_t p2);
template <bool Pixel>
void SendShaderConstantThreeFloats(RunDataHeader* rd, uint32_t p1, uint32_t p2);
template <bool Pixel>
void SendShaderConstantFourFloats(RunDataHeader* rd, uint32_t p1, uint32_t p2);
template <bool Pixel>
void VX_CDECL SendShaderConstantMatrixString(RunDataHeader* rd, uint32_t p1, uint32_t p2);
template <bool Pixel>
void SendShaderConstantMatrixAddress(RunDataHeader* rd, uint32_t p1, uint32_t p2);
template <bool Pixel>
void VX_CDECL SendShaderConstantList(RunDataHeader* rd, uint32_t p1, uint32_t p2);  // the "(Custom)" forms

// OnShaderConstantMaterialI( and OnShaderConstantNodeFV(: no parameter, integer results.
int32_t OnShaderConstantMaterialI(RunDataHeader* rd, ExprParams& params);
int32_t OnShaderConstantNodeFV(RunDataHeader* rd, ExprParams& params);

// The engine calls this (cdecl) while it draws with a material whose Owner is a materials object;
// creation stores its address in the run data's ShaderCallback. It records the callback's engine,
// handle, material index and node, and raises kOnSetShaderConstantsCondition at once; returns what
// the raise returns.
extern "C" int32_t VX_CDECL ShaderConstantsCallback(EngineMessageBlock* block);

}  // namespace vx::materials
