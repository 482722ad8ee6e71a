// The shader source texts a material owns and the shader file paths of its record: the heap copies
// of the texts and the actions that set texts and paths. The plug-in only stores them: the engine
// reads the record in place, reads any shader file itself and compiles the shaders.
//
// The registration of every entry lives in plugin.cpp (one translation unit, host order), the one
// place that gives the entries' numbers; it calls the bodies declared here. SetShaderFile is
// instantiated in shader_sources.cpp for Pixel false (vertex) and true (pixel).
#pragma once

#include <cstdint>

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

// ---- shader sources and files ----

// "Load Material %0's Shader from string (Vertex: %1, Pixel: %2)".
void VX_CDECL SetShaderSources(RunDataHeader* rd, uint32_t p1, uint32_t p2);
// "Load Material %0's Vertex Shader from file: %1" (Pixel = false) and its pixel form (true).
template <bool Pixel>
void VX_CDECL SetShaderFile(RunDataHeader* rd, uint32_t p1, uint32_t p2);

}  // namespace vx::materials
