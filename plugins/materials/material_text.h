// Texts of the materials plug-in: the fixed text fields of a material record (name, entry points,
// file paths) and the heap texts a record owns (its shader sources).
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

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

// A heap copy of `text` of exactly its length plus the terminator, owned by the record that keeps
// it; null when memory is refused. Every owned text of a record is made here and freed by
// FreeOwnedText, so that copies, replacements and destruction agree on how.
inline char* NewOwnedText(const char* text) {
  if (text == nullptr) text = "";
  const size_t size = std::strlen(text) + 1;
  char* copy = new (std::nothrow) char[size];
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

// Frees an owned text (null is allowed) and forgets it.
inline void FreeOwnedText(char*& text) {
  delete[] text;
  text = nullptr;
}

}  // namespace vx::materials
