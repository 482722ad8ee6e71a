// The object's text: a heap copy of its own, which the engine reads in place.
#include "plugins/text_overlay/text.h"

#include <cstdlib>
#include <cstring>

#include "plugins/text_overlay/text_overlay_records.h"

namespace vx::text_overlay {

char* CopyText(const char* text, size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// The game may pass back the object's own text (the value of `Text$(`), so the new copy is made
// before the old text is freed.
void SetText(RunDataHeader* rd, uint32_t, uint32_t) {
  const char* text = FetchTextOrNull(rd);  // null means "no text", not ""
  char* copy = text != nullptr ? CopyText(text, std::strlen(text)) : nullptr;
  std::free(Data(rd)->Text);
  Data(rd)->Text = copy;
}

// The host receives the object's own buffer, valid until the text is replaced or the object goes.
int32_t TextOf(RunDataHeader* rd, ExprParams&) { return TextResult(rd, Data(rd)->Text); }

}  // namespace vx::text_overlay
