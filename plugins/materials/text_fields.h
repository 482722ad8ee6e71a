// The fixed text fields of a material record: its name, entry points and file paths. (The heap
// texts a record owns, its shader sources, have their own allocator in shader_sources.h.)
#pragma once

#include <cstddef>
#include <cstring>

namespace vx::materials {

// The length of a text kept in a fixed field of `width` bytes. Stored records may lack the
// terminator, so a read never goes past the field.
inline size_t FieldTextLength(const char* field, size_t width) { return strnlen(field, width); }

// Writes `text` into a fixed field of `width` bytes, cut to width - 1 characters and always
// terminated; a null text is written as the empty text. The bytes after the terminator are kept.
inline void CopyBoundedText(char* field, size_t width, const char* text) {
  if (width == 0) return;
  const size_t length = text != nullptr ? strnlen(text, width - 1) : 0;
  if (length != 0) std::memmove(field, text, length);
  field[length] = '\0';
}

template <size_t Width>
inline void CopyBoundedText(char (&field)[Width], const char* text) {
  CopyBoundedText(field, Width, text);
}

}  // namespace vx::materials
