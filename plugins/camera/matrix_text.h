// The text form of the engine's matrix values, kept apart from the expressions that ask the engine
// so that it can be exercised on its own.
#pragma once

#include <string>

namespace vx::camera {

// One matrix value as "%f" gives it, with its trailing zeros dropped but one digit kept after the
// point. The whole text is kept: a value of 1e17 or more needs more than 19 characters, and a cut
// there would show another number.
void AppendMatrixValue(std::string& out, float value);

}  // namespace vx::camera
