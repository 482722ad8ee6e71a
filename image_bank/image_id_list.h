// A growable list of 16-bit image ids behind a 12-byte control record of three pointers. The
// engine may read an object's lists in place, so the control record is a fixed layout: first id,
// one past the last id, one past the end of the storage; the count is the distance between the
// first two. Storage comes from the C heap, so growing never throws: a list that cannot grow is
// left exactly as it was and the caller is told.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

struct ImageIdList {
  uint16_t* first = nullptr;  // 0x0
  uint16_t* last = nullptr;   // 0x4
  uint16_t* end = nullptr;    // 0x8

  ImageIdList() = default;
  ~ImageIdList() {
    if (first != nullptr) Clear();  // most lists end empty: no call then
  }
  ImageIdList(const ImageIdList&) = delete;
  ImageIdList& operator=(const ImageIdList&) = delete;

  size_t size() const { return size_t(last - first); }
  uint16_t& operator[](size_t i) { return first[i]; }
  uint16_t operator[](size_t i) const { return first[i]; }
  bool Contains(uint16_t id) const;

  // Room for `count` ids in all; false, and nothing changed, when the memory cannot be had.
  bool Reserve(size_t count);
  // Appends `id`; false, and nothing changed, when the list cannot grow.
  bool Append(uint16_t id);
  // Appends `fill` until the list holds `count` ids; false, and nothing changed, when it cannot
  // grow that far. A list already that long is left alone.
  bool GrowTo(size_t count, uint16_t fill);
  // Removes the id at `index`; the later ids move down one place.
  void EraseAt(size_t index);
  // Exchanges the contents of two lists (the control records stay where they are).
  void Swap(ImageIdList& other);
  // Frees the storage; the list is empty afterwards.
  void Clear();
};
static_assert(offsetof(ImageIdList, first) == 0x0);
static_assert(offsetof(ImageIdList, last) == 0x4);
static_assert(offsetof(ImageIdList, end) == 0x8);
static_assert(sizeof(ImageIdList) == 12);

}  // namespace vx
