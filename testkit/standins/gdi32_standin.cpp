/*
 * Implements CreateFontIndirectA, GetObjectA and DeleteObject for loaded plug-ins over one global
 * GdiStandIn. Each created font gets a fresh handle and a copy of its LOGFONTA in `fonts`.
 * GetObjectA reads that copy back and DeleteObject removes it, while counts and error texts are
 * kept for tests to check. ResetGdi restores a fresh state but keeps the handle counter, so
 * handles stay distinct across resets.
 */
#include "testkit/standins/gdi32_standin.h"

#include <cstdint>
#include <cstring>

namespace vxt {

namespace {
GdiStandIn g_gdi;
uintptr_t g_nextHandle = 0x6F00;  // never 0, distinct for every font ever made
}  // namespace

GdiStandIn& Gdi() { return g_gdi; }

void ResetGdi() { g_gdi = GdiStandIn(); }

}  // namespace vxt


extern "C" {

VX_EXPORT vx::HFONT VX_STDCALL CreateFontIndirectA(const vx::LOGFONTA* description) {
  if (description == nullptr) return nullptr;
  const vx::LOGFONTA copy = *description;
  // Requests are logged only when `record` is set, and before any check, so refused ones are
  // logged too.
  if (vxt::Gdi().record) vxt::Gdi().requests.push_back(copy);
  if (std::memchr(copy.lfFaceName, 0, sizeof copy.lfFaceName) == nullptr)
    vxt::Gdi().errors.push_back("CreateFontIndirectA: face name without terminator");
  // A test can make creation fail for chosen descriptions. A refused request gets no handle and no
  // count.
  if (vxt::Gdi().refuse && vxt::Gdi().refuse(copy)) return nullptr;
  vx::HFONT font = reinterpret_cast<vx::HFONT>(vxt::g_nextHandle);
  vxt::g_nextHandle += 4;
  vxt::Gdi().fonts[font] = copy;
  ++vxt::Gdi().fontsCreated;
  return font;
}

// As GDI: a null buffer asks for the size; an unknown handle gives 0 and leaves the buffer alone.
VX_EXPORT int VX_STDCALL GetObjectA(vx::HGDIOBJ object, int size, void* out) {
  auto it = vxt::Gdi().fonts.find(object);
  if (it == vxt::Gdi().fonts.end()) return 0;
  if (out == nullptr) return int(sizeof(vx::LOGFONTA));
  if (size <= 0) return 0;
  // Copies at most one LOGFONTA, so a smaller size gets a truncated copy.
  const size_t stored = size < int(sizeof(vx::LOGFONTA)) ? size_t(size) : sizeof(vx::LOGFONTA);
  std::memcpy(out, &it->second, stored);
  return int(stored);
}

VX_EXPORT int VX_STDCALL DeleteObject(vx::HGDIOBJ object) {
  // Deleting an unknown or already deleted handle is logged as an error.
  if (vxt::Gdi().fonts.erase(object) == 0) {
    vxt::Gdi().errors.push_back("DeleteObject: not a live font");
    return 0;
  }
  ++vxt::Gdi().fontsDeleted;
  return 1;
}

}  // extern "C"
