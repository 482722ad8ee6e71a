// Texture loads into material slots (from image files, Surface objects and Active objects) and the
// size of a slot's image.
//
// The registration of every entry lives in plugin.cpp (one translation unit, host order), the one
// place that gives the entries' numbers; it calls the bodies declared here. The templates are
// instantiated in texture_loads.cpp for every slot the table uses: 0-3 ("First" to "Fourth").
#pragma once

#include <cstdint>

#include "framework/records.h"
#include "framework/services.h"

namespace vx::materials {

// ---- texture loads into material slots ----

// "Load Material %0's First Texture from %1 (using %2)" and its other slots.
template <int Slot>
void VX_CDECL LoadTextureFromFile(RunDataHeader* rd, uint32_t p1, uint32_t p2);
// "... from Surface object %1 (image: %2), (using %3)".
template <int Slot>
void VX_CDECL LoadTextureFromSurfaceObject(RunDataHeader* rd, uint32_t p1, uint32_t p2);
// "... from Active object %1". Slots 1-3 fetch an extra, unused third parameter before the
// engine's fixed value, as their table entries have it.
template <int Slot>
void VX_CDECL LoadTextureFromActiveObject(RunDataHeader* rd, uint32_t p1, uint32_t p2);

// FirstTWidth( ... FourthTWidth(   (integer results)
template <int Slot>
int32_t TextureWidth(RunDataHeader* rd, ExprParams& params);
// FirstTHeight( ... FourthTHeight(
template <int Slot>
int32_t TextureHeight(RunDataHeader* rd, ExprParams& params);

}  // namespace vx::materials
