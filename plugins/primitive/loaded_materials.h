// The entries on the primitive's material slots (loaded_materials.cpp).
#pragma once

#include <cstdint>

#include "framework/services.h"

namespace vx::primitive {

// ---- action ----
void LoadMaterial(RunDataHeader* rd, uint32_t, uint32_t);

// ---- conditions ----
int32_t HasLoadedMaterialAt(RunDataHeader* rd, uint32_t, uint32_t);
int32_t HasLoadedMaterial(RunDataHeader* rd, uint32_t, uint32_t);

// ---- expressions ----
int32_t LoadedMaterial(RunDataHeader* rd, ExprParams& params);
int32_t RequiredMaterialCount(RunDataHeader* rd, ExprParams&);

}  // namespace vx::primitive
