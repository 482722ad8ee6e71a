#include "plugins/materials/material_list_entries.h"

#include <cstring>
#include <new>

#include "engine/messages.h"
#include "framework/heap.h"
#include "image_bank/image_bank.h"
#include "plugins/materials/material_access.h"
#include "plugins/materials/material_list.h"
#include "plugins/materials/shader_sources.h"
#include "plugins/materials/stored_materials.h"
#include "plugins/materials/text_fields.h"

namespace vx::materials {

namespace {

constexpr int16_t kDefaultSizeExponent = 9;  // 512 x 512
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr char kDefaultEntryPoint[] = "main";

}  // namespace

void ResetMaterialDefaults(RunDataHeader* rd, MaterialRecord* record, int32_t position) {
  std::memset(record, 0, sizeof *record);
  record->Index = position;
  for (int s = 0; s < kTextureSlots; ++s) record->RenderTargetSizeExponent[s] = kDefaultSizeExponent;
  CopyBoundedText(record->VertexShaderEntryPoint, kDefaultEntryPoint);
  CopyBoundedText(record->PixelShaderEntryPoint, kDefaultEntryPoint);
  record->AmbientColour = kWhite;
  record->DiffuseColour = kWhite;
  record->SpecularColour = kWhite;
  record->BackfaceCulling = 1;
  record->GouraudShading = 1;
  record->Lighting = 1;
  record->ZWrite = 1;
  record->Thickness = 1.0f;
  record->ZBuffer = kZBufferLessEqual;
  record->AntiAliasing = kAntiAliasingSimpleAndLineSmooth;
  record->VertexColourMaterial = kVertexColourDiffuse;
  record->ColourMaskRed = 1;
  record->ColourMaskGreen = 1;
  record->ColourMaskBlue = 1;
  record->ColourMaskAlpha = 1;
  record->Owner = Data(rd);
}

// ---- actions ----

// Names need not be unique; one of 128 characters or more is cut to fit its field.
void AddMaterial(RunDataHeader* rd, uint32_t, uint32_t) {
  const char* name = FetchText(rd);
  MaterialList* list = Data(rd)->Materials;
  if (list == nullptr) return;
  const int32_t position = list->count();
  MaterialRecord* record = list->Append();  // null when the list has no room left: nothing added
  if (record == nullptr) return;
  ResetMaterialDefaults(rd, record, position);
  CopyBoundedText(record->Name, name);
}

// The destination becomes the source in every field but its index; both then show the same bank
// images, and each has its own copy of the shader texts.
void VX_CDECL CopyMaterial(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t from = FetchInt(rd);
  const int32_t to = FetchInt(rd);
  MaterialRecord* source = MaterialAt(rd, from);
  MaterialRecord* destination = MaterialAt(rd, to);
  if (source == nullptr || destination == nullptr || from == to) return;
  ReleaseShaderSources(destination);
  // Fresh copies, so that no two records ever share a text.
  char* vertexSource = AllocShaderText(source->VertexShaderSource);
  char* pixelSource = AllocShaderText(source->PixelShaderSource);
  std::memcpy(destination, source, sizeof *destination);
  destination->Index = to;
  destination->VertexShaderSource = vertexSource;
  destination->PixelShaderSource = pixelSource;
}

// The removed material's images stay owned by the object until it is destroyed.
void VX_CDECL RemoveMaterial(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr) return;
  ReleaseShaderSources(record);
  MaterialList* list = Data(rd)->Materials;
  list->Erase(index);
  // Stored indices need not be positions, so the step down wraps rather than overflows.
  for (int32_t i = index; i < list->count(); ++i) {
    MaterialRecord* later = list->At(i);
    later->Index = int32_t(uint32_t(later->Index) - 1u);
  }
}

void RenameMaterial(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const char* name = FetchText(rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr) return;
  CopyBoundedText(record->Name, name);
}

// ---- expressions ----

int32_t GetMaterial(RunDataHeader* rd, ExprParams& params) {
  const MaterialRecord* record = MaterialAt(rd, params.Int());
  return record != nullptr ? int32_t(Word(record)) : -1;
}

int32_t MaterialCount(RunDataHeader* rd, ExprParams&) { return MaterialCountOf(rd); }

// The first position whose name has the text's length and bytes (case matters), or -1.
int32_t FindMaterialByName(RunDataHeader* rd, ExprParams& params) {
  const char* text = params.Text();
  const size_t length = std::strlen(text);
  const MaterialList* list = Data(rd)->Materials;
  if (list == nullptr || length > kNameSize) return -1;  // longer than any name can be
  for (int32_t i = 0; i < list->count(); ++i) {
    const MaterialRecord* record = list->At(i);
    if (FieldTextLength(record->Name, kNameSize) == length && std::memcmp(record->Name, text, length) == 0) return i;
  }
  return -1;
}

int32_t MaterialsName(RunDataHeader* rd, ExprParams& params) {
  const MaterialRecord* record = MaterialAt(rd, params.Int());
  if (record == nullptr) return EmptyResult(rd, EXPR_TEXT);
  return BoundedTextResult(rd, record->Name, FieldTextLength(record->Name, kNameSize));
}

// ---- lifecycle ----

void CreateMaterials(RunDataHeader* rd, const void* editData) {
  MaterialsRunData* d = Data(rd);
  d->OwnedImages = HeapNew<OwnedImageList>();
  d->Materials = MaterialList::Create();
  d->TextureEngine = nullptr;
  if (d->Materials == nullptr || editData == nullptr) return;
  // Stored records are taken as they are, their indices included; only the words that name
  // memory of a running object are the new object's.
  const int32_t stored = StoredRecordCount(editData, sizeof(MaterialRecord));
  for (int32_t i = 0; i < stored; ++i) {
    MaterialRecord* record = d->Materials->Append();
    if (record == nullptr) return;  // beyond the list's room
    std::memcpy(record, StoredRecord(editData, i), sizeof *record);
    record->VertexShaderSource = nullptr;
    record->PixelShaderSource = nullptr;
    record->Owner = d;
  }
}

void DestroyMaterials(RunDataHeader* rd) {
  MaterialsRunData* d = Data(rd);
  ReleaseAllOwnedImages(ImagesOf(rd));
  HeapDelete(d->OwnedImages);
  d->OwnedImages = nullptr;
  if (d->Materials != nullptr) {
    for (MaterialRecord* record = d->Materials->begin(); record != d->Materials->end(); ++record) ReleaseShaderSources(record);
    HeapDelete(d->Materials);
    d->Materials = nullptr;
  }
}

}  // namespace vx::materials
