/*
 * Emulates the USER32 cursor calls over one process-wide User32StandIn. Each call reads or changes
 * its cursor and clip fields, logs itself while record is on, and honours the refuse switches.
 * ClipCursor and SetCursorPos both pull the cursor back inside the clip rectangle, so a later
 * GetCursorPos reports the confined position.
 */
#include "testkit/standins/user32_standin.h"

#include <algorithm>
#include <string>

namespace vxt {

namespace {
User32StandIn g_user32;

std::string Rect(const vx::RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

void Log(const char* call, bool ok) {
  // A failed call keeps its text and gains the " failed" suffix; with record off nothing is
  // stored.
  if (g_user32.record) g_user32.calls.push_back(ok ? std::string(call) : std::string(call) + " failed");
}
void Log(const std::string& call, bool ok) { Log(call.c_str(), ok); }

// As the system does: the cursor cannot leave the clip rectangle.
void Confine(vx::POINT& p) {
  const vx::RECT& c = g_user32.clip;
  // Right and bottom are exclusive, hence the -1: with the default clip 0 0 1024 768, a point
  // (2000, -5) becomes (1023, 0).
  p.x = std::max(c.left, std::min(p.x, c.right - 1));
  p.y = std::max(c.top, std::min(p.y, c.bottom - 1));
}
}  // namespace

User32StandIn& User32() { return g_user32; }

void ResetUser32() { g_user32 = User32StandIn(); }

}  // namespace vxt

extern "C" {

VX_EXPORT int VX_STDCALL GetClipCursor(vx::RECT* rect) {
  auto& u = vxt::g_user32;
  // A null rectangle counts as a failure: it is logged as failed, nothing is written and 0 is
  // returned.
  const bool ok = rect != nullptr && !u.refuseGetClipCursor;
  vxt::Log("GetClipCursor", ok);
  if (ok) *rect = u.clip;
  return ok ? 1 : 0;
}

VX_EXPORT int VX_STDCALL ClipCursor(const vx::RECT* rect) {
  auto& u = vxt::g_user32;
  if (rect == nullptr) {  // frees the cursor
    vxt::Log("ClipCursor null", true);
    // The wide rectangle lets Confine leave any ordinary position alone; it is not added to
    // clipsSet.
    u.clip = vx::RECT{-100000, -100000, 100000, 100000};
    return 1;
  }
  const vx::RECT r = *rect;
  // An empty refuseClip never refuses.
  const bool ok = !(u.refuseClip && u.refuseClip(r));
  // The text is built only while recording, so that record off allocates nothing.
  if (u.record) vxt::Log("ClipCursor " + vxt::Rect(r), ok);
  if (!ok) return 0;
  u.clip = r;
  if (u.record) u.clipsSet.push_back(r);
  // The cursor moves inside the new rectangle at once.
  vxt::Confine(u.cursor);
  return 1;
}

VX_EXPORT int VX_STDCALL GetCursorPos(vx::POINT* point) {
  auto& u = vxt::g_user32;
  const bool ok = point != nullptr && !u.refuseGetCursorPos;
  vxt::Log("GetCursorPos", ok);
  if (ok) *point = u.cursor;
  return ok ? 1 : 0;
}

VX_EXPORT int VX_STDCALL SetCursorPos(int x, int y) {
  auto& u = vxt::g_user32;
  if (u.record) {
    vxt::Log("SetCursorPos " + std::to_string(x) + " " + std::to_string(y), true);
    // The requested position is kept before confining, so positionsAsked can differ from the
    // resulting cursor.
    u.positionsAsked.push_back(vx::POINT{x, y});
  }
  u.cursor = vx::POINT{x, y};
  vxt::Confine(u.cursor);
  return 1;
}

VX_EXPORT int VX_STDCALL GetSystemMetrics(int index) {
  auto& u = vxt::g_user32;
  if (u.record) vxt::Log("GetSystemMetrics " + std::to_string(index), true);
  auto it = u.metrics.find(index);
  // An index without an entry answers 0.
  return it == u.metrics.end() ? 0 : it->second;
}

}  // extern "C"
