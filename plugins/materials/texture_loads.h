// Texture loads into material slots (from image files, Surface objects and Active objects) and the
// size of a slot's image.
//
// The registration of every entry lives in plugin.cpp (one translation unit, host order); it calls
// the bodies declared here. Host numbers are given beside each body. The templates are instantiated
// in texture_loads.cpp for every slot the table uses: 0-3 ("First" to "Fourth").
#pragma once

#include <cstdint>

#include "framework/records.h"
#include "framework/services.h"

namespace vx::materials {

// ---- texture loads into material slots ----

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

}  // namespace vx::materials
