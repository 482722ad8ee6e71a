// The material list as the game changes it (add, copy, remove, rename), its four expressions, and
// the list's part of creating and destroying a materials object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/services.h"
#include "plugins/materials/materials_records.h"

namespace vx::materials {

// Writes the default material at `position` over `record`, which belongs to the object `rd`.
void ResetMaterialDefaults(RunDataHeader* rd, MaterialRecord* record, int32_t position);

// ---- actions ----
void AddMaterial(RunDataHeader* rd, uint32_t, uint32_t);
void VX_CDECL CopyMaterial(RunDataHeader* rd, uint32_t, uint32_t);
void VX_CDECL RemoveMaterial(RunDataHeader* rd, uint32_t, uint32_t);
void RenameMaterial(RunDataHeader* rd, uint32_t, uint32_t);

// ---- expressions ----
int32_t GetMaterial(RunDataHeader* rd, ExprParams& params);
int32_t MaterialCount(RunDataHeader* rd, ExprParams& params);
int32_t FindMaterialByName(RunDataHeader* rd, ExprParams& params);
int32_t MaterialsName(RunDataHeader* rd, ExprParams& params);

// ---- lifecycle ----
// Builds the object's owned-image list and material list, the latter from the stored records.
void CreateMaterials(RunDataHeader* rd, const void* editData);
// Deletes the object's images (telling the texture engine while it is in the frame), frees every
// owned text of its materials and both lists.
void DestroyMaterials(RunDataHeader* rd);

}  // namespace vx::materials
