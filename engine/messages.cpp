/*
 * Copies the block's float64 to and from its eight bytes with memcpy, so neither build depends on
 * how it aligns doubles.
 */
#include "engine/messages.h"

#include <cstring>

#include "engine/lookup.h"

namespace vx {

void EngineMessageBlock::SetDouble(double value) { std::memcpy(d, &value, 8); }

double EngineMessageBlock::GetDouble() const {
  double value;
  std::memcpy(&value, d, 8);
  return value;
}

}  // namespace vx
