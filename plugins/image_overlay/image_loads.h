// The three loads into a slot (image_loads.cpp): an image file, one image of a Surface object, a
// capture of the frame window under an object.
#pragma once

#include <cstdint>

#include "framework/services.h"

namespace vx::image_overlay {

void VX_CDECL LoadFromFile(RunDataHeader* rd, uint32_t, uint32_t);
void VX_CDECL LoadFromSurfaceObject(RunDataHeader* rd, uint32_t, uint32_t);
void VX_CDECL LoadFrameCapture(RunDataHeader* rd, uint32_t, uint32_t);

}  // namespace vx::image_overlay
