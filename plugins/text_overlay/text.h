// The object's text (text.cpp): a heap copy of its own, its setter and its expression.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/services.h"

namespace vx::text_overlay {

// A heap copy of exactly `length` characters plus the terminator; null when there is no memory.
char* CopyText(const char* text, size_t length);

void SetText(RunDataHeader* rd, uint32_t, uint32_t);
int32_t TextOf(RunDataHeader* rd, ExprParams&);

}  // namespace vx::text_overlay
