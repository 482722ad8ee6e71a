// The comma cutting of the shader-constant texts, kept apart from the actions that send the
// numbers so that it can be exercised on its own.
#pragma once

#include <cstddef>
#include <vector>

namespace vx::materials {

// The numbers of a comma-separated text, left to right, at most `limit` of them. Every piece before
// a comma counts, an empty one as 0.0; the piece after the last comma counts only when it is not
// empty. Each piece reads as much of a number as it starts with ("." as the decimal point whatever
// the locale), 0.0 when it starts with none; a comma always ends a number, so each piece is read
// in place.
std::vector<float> NumbersOf(const char* text, size_t limit);

}  // namespace vx::materials
