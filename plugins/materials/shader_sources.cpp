#include "plugins/materials/shader_sources.h"

#include <cstdlib>
#include <cstring>

#include "plugins/materials/material_access.h"
#include "plugins/materials/materials_records.h"

namespace vx::materials {

char* AllocShaderText(const char* text) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

void FreeShaderText(char* text) { std::free(text); }

void ReleaseShaderSources(MaterialRecord* record) {
  FreeShaderText(record->VertexShaderSource);
  record->VertexShaderSource = nullptr;
  FreeShaderText(record->PixelShaderSource);
  record->PixelShaderSource = nullptr;
}

void VX_CDECL SetShaderSources(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const char* vertex = FetchText(rd);
  const char* pixel = FetchText(rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr) return;
  // The old texts go before the new copies are made; paths, entry points and targets stay.
  ReleaseShaderSources(record);
  record->VertexShaderSource = AllocShaderText(vertex);
  record->PixelShaderSource = AllocShaderText(pixel);
}

template <bool Pixel>
void VX_CDECL SetShaderFile(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const char* path = FetchText(rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr) return;
  // A path that does not fit the field is refused whole: cut, it would name another file.
  const size_t length = strnlen(path, kShaderPathSize);
  if (length >= kShaderPathSize) return;
  // A file replaces both source texts, whichever shader it is for.
  ReleaseShaderSources(record);
  char* field = Pixel ? record->PixelShaderFile : record->VertexShaderFile;
  std::memcpy(field, path, length + 1);
}

template void VX_CDECL SetShaderFile<false>(RunDataHeader*, uint32_t, uint32_t);
template void VX_CDECL SetShaderFile<true>(RunDataHeader*, uint32_t, uint32_t);

}  // namespace vx::materials
