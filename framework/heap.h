// The heap objects that a plug-in object owns (its parameter reader, its lists), made and freed
// with one call to the C library each way. `new (std::nothrow)` passes through several layers of
// the C++ runtime, and creation and destruction make a few of these objects every time.
#pragma once

#include <cstdlib>
#include <new>
#include <utility>

namespace vx {

// A new T, or null without memory (as `new (std::nothrow)`). Only for types whose constructor
// does not throw.
template <typename T, typename... Args>
T* HeapNew(Args&&... args) noexcept {
  static_assert(noexcept(T(std::forward<Args>(args)...)), "the constructor must not throw");
  void* block = std::malloc(sizeof(T));
  return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Destroys and frees an object made by HeapNew; null is ignored.
template <typename T>
void HeapDelete(T* object) noexcept {
  if (object == nullptr) return;
  object->~T();
  std::free(object);
}

}  // namespace vx
