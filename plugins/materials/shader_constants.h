// The shader constants sent back to the engine while it draws with a material, the condition the
// engine's callback raises, and the callback itself.
//
// The registration of every entry lives in plugin.cpp (one translation unit, host order); it calls
// the bodies declared here. Host numbers are given beside each body. The templates are instantiated
// in shader_constants.cpp for Pixel false (vertex) and true (pixel).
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

// Condition 0 "%o : On Set Shader Constants for Material %0" (flags 0, raised by the callback).
int32_t OnSetShaderConstants(RunDataHeader* rd, uint32_t p1, uint32_t p2);

// Vertex forms (Pixel = false) 218-224, pixel forms (Pixel = true) 225-231, in this order.
template <bool Pixel>
void SendShaderConstantOneFloat(RunDataHeader* rd, uint32_t p1, uint32_t p2);      // 218, 225
template <bool Pixel>
void SendShaderConstantTwoFloats(RunDataHeader* rd, uint32_t p1, uint32_t p2);     // 219, 226
template <bool Pixel>
void SendShaderConstantThreeFloats(RunDataHeader* rd, uint32_t p1, uint32_t p2);   // 220, 227
template <bool Pixel>
void SendShaderConstantFourFloats(RunDataHeader* rd, uint32_t p1, uint32_t p2);    // 221, 228
template <bool Pixel>
void VX_CDECL SendShaderConstantMatrixString(RunDataHeader* rd, uint32_t p1, uint32_t p2);  // 222, 229
template <bool Pixel>
void SendShaderConstantMatrixAddress(RunDataHeader* rd, uint32_t p1, uint32_t p2);  // 223, 230
template <bool Pixel>
void VX_CDECL SendShaderConstantList(RunDataHeader* rd, uint32_t p1, uint32_t p2);  // 224, 231 (Custom)

// 42: OnShaderConstantMaterialI(   43: OnShaderConstantNodeFV(   (no parameter, integer results)
int32_t OnShaderConstantMaterialI(RunDataHeader* rd, ExprParams& params);
int32_t OnShaderConstantNodeFV(RunDataHeader* rd, ExprParams& params);

// The engine calls this (cdecl) while it draws with a material whose Owner is a materials object;
// creation stores its address in the run data's ShaderCallback. It records the callback's engine,
// handle, material index and node, and raises condition 0 at once; returns what the raise returns.
extern "C" int32_t VX_CDECL ShaderConstantsCallback(EngineMessageBlock* block);

}  // namespace vx::materials
