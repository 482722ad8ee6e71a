#include "image_bank/image_id_list.h"

#include <cstdlib>
#include <cstring>

namespace vx {

namespace {
// No block the heap can give holds more ids than this; asking for more is refused before the
// byte count could wrap.
constexpr size_t kMaxIds = size_t(PTRDIFF_MAX) / sizeof(uint16_t);
}  // namespace

bool ImageIdList::Contains(uint16_t id) const {
  for (const uint16_t* p = first; p != last; ++p)
    if (*p == id) return true;
  return false;
}

bool ImageIdList::Reserve(size_t count) {
  const size_t capacity = size_t(end - first);
  if (count <= capacity) return true;
  if (count > kMaxIds) return false;
  // Doubling keeps appends cheap; a jump beyond double takes exactly what it asks for.
  size_t grown = capacity <= kMaxIds / 2 ? capacity * 2 : kMaxIds;
  if (grown < count) grown = count;
  if (grown < 8) grown = 8;
  const size_t used = size();
  auto* storage = static_cast<uint16_t*>(std::realloc(first, grown * sizeof(uint16_t)));
  if (storage == nullptr) {
    if (grown == count) return false;
    storage = static_cast<uint16_t*>(std::realloc(first, count * sizeof(uint16_t)));
    if (storage == nullptr) return false;
    grown = count;
  }
  first = storage;
  last = storage + used;
  end = storage + grown;
  return true;
}

bool ImageIdList::Append(uint16_t id) {
  if (last == end && !Reserve(size() + 1)) return false;
  *last++ = id;
  return true;
}

bool ImageIdList::GrowTo(size_t count, uint16_t fill) {
  if (count <= size()) return true;
  if (!Reserve(count)) return false;
  while (size() < count) *last++ = fill;
  return true;
}

void ImageIdList::EraseAt(size_t index) {
  if (index >= size()) return;
  std::memmove(first + index, first + index + 1, (size() - index - 1) * sizeof(uint16_t));
  --last;
}

void ImageIdList::Swap(ImageIdList& other) {
  uint16_t* const f = first;
  uint16_t* const l = last;
  uint16_t* const e = end;
  first = other.first;
  last = other.last;
  end = other.end;
  other.first = f;
  other.last = l;
  other.end = e;
}

void ImageIdList::Clear() {
  std::free(first);
  first = last = end = nullptr;
}

}  // namespace vx
