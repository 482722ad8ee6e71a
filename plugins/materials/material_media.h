// What a material takes from outside its record: textures loaded into its slots (from image files,
// Surface objects and Active objects), shader source texts and file paths, and the shader constants
// sent back to the engine while it draws with the material.
//
// The registration of every entry lives in plugin.cpp (one translation unit, host order); it calls
// the bodies declared here. Host numbers are given beside each body. Templates are instantiated in
// their own .cpp for every argument the table uses: Slot 0-3 ("First" to "Fourth"), Pixel
// false (vertex) or true (pixel).
#pragma once

#include <cstdint>

#include "engine/messages.h"
#include "framework/records.h"
#include "framework/services.h"
#include "plugins/materials/materials_records.h"

namespace vx::materials {

// ---- shader source texts ----
// Every source text of the plug-in is made and released by this one pair, wherever it is copied,
// replaced or freed (the copy and remove actions, destruction, the shader actions below).

// A heap copy of `text` of exactly its length plus one byte, or null for a null or empty text (a
// source text is never empty) or when memory is refused.
char* AllocShaderText(const char* text);
// Releases a text that AllocShaderText made; null is allowed.
void FreeShaderText(char* text);
// Releases both source texts of `record` and leaves it naming none.
void ReleaseShaderSources(MaterialRecord* record);

// ---- texture loads into material slots ----
// Each load is registered with VX_FORWARDING_ACTION (the action's routine hands its three words
// on to the load and returns 0), hence the cdecl shape.

// 22 51 80 109: "Load Material %0's First Texture from %1 (using %2)".
template <int Slot>
void VX_CDECL LoadTextureFromFile(RunDataHeader* rd, uint32_t p1, uint32_t p2);
// 232-235: "... from Surface object %1 (image: %2), (using %3)".
template <int Slot>
void VX_CDECL LoadTextureFromSurfaceObject(RunDataHeader* rd, uint32_t p1, uint32_t p2);
// 239-242: "... from Active object %1". Slots 1-3 (240-242) fetch an extra, unused third
// parameter before the engine's fixed value, as their table entries have it.
template <int Slot>
void VX_CDECL LoadTextureFromActiveObject(RunDataHeader* rd, uint32_t p1, uint32_t p2);

// 44 46 48 50: FirstTWidth( ... FourthTWidth(   (integer results)
template <int Slot>
int32_t TextureWidth(RunDataHeader* rd, ExprParams& params);
// 45 47 49 51: FirstTHeight( ... FourthTHeight(
template <int Slot>
int32_t TextureHeight(RunDataHeader* rd, ExprParams& params);

// ---- shader sources and files ----
// All three are registered with VX_FORWARDING_ACTION.

// 199: "Load Material %0's Shader from string (Vertex: %1, Pixel: %2)".
void VX_CDECL SetShaderSources(RunDataHeader* rd, uint32_t p1, uint32_t p2);
// 200 (Pixel = false), 207 (Pixel = true): "Load Material %0's Vertex/Pixel Shader from file: %1".
template <bool Pixel>
void VX_CDECL SetShaderFile(RunDataHeader* rd, uint32_t p1, uint32_t p2);

// ---- shader constants ----

// Condition 0 "%o : On Set Shader Constants for Material %0" (flags 0, raised by the callback).
int32_t OnSetShaderConstants(RunDataHeader* rd, uint32_t p1, uint32_t p2);

// Vertex forms (Pixel = false) 218-224, pixel forms (Pixel = true) 225-231, in this order.
// Plain actions (VX_ACTION):
template <bool Pixel>
void SendShaderConstantOneFloat(RunDataHeader* rd, uint32_t p1, uint32_t p2);      // 218, 225
template <bool Pixel>
void SendShaderConstantTwoFloats(RunDataHeader* rd, uint32_t p1, uint32_t p2);     // 219, 226
template <bool Pixel>
void SendShaderConstantThreeFloats(RunDataHeader* rd, uint32_t p1, uint32_t p2);   // 220, 227
template <bool Pixel>
void SendShaderConstantFourFloats(RunDataHeader* rd, uint32_t p1, uint32_t p2);    // 221, 228
// Registered with VX_FORWARDING_ACTION:
template <bool Pixel>
void VX_CDECL SendShaderConstantMatrixString(RunDataHeader* rd, uint32_t p1, uint32_t p2);  // 222, 229
// Plain action (VX_ACTION):
template <bool Pixel>
void SendShaderConstantMatrixAddress(RunDataHeader* rd, uint32_t p1, uint32_t p2);  // 223, 230
// Registered with VX_FORWARDING_ACTION:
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
