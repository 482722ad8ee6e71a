// The one reader of numbers in texts, shared by every plug-in that takes numbers as text.
#pragma once

namespace vx {

// Reads a number as the C library's atof does (leading white space, sign, digits, "." as the
// decimal point, exponent, "inf"/"infinity"/"nan", hexadecimal forms), whatever the process locale.
// Stops at the first character that cannot continue the number; a null text or one that starts
// with no number reads as 0.0. `end`, when given, receives where reading stopped (the text itself
// when nothing was read).
double ReadNumber(const char* text, const char** end = nullptr);

}  // namespace vx
