// The stand-in USER32: the cursor functions the movement plug-in calls, with a cursor that the
// current clip rectangle confines, a log of every call in order, and switches that make a call fail.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/user32.h"

namespace vxt {

struct User32StandIn {
  vx::POINT cursor{0, 0};
  vx::RECT clip{0, 0, 1024, 768};  // the cursor stays inside (right and bottom exclusive)
  std::map<int, int> metrics{{vx::SM_CXFULLSCREEN, 1024}, {vx::SM_CYFULLSCREEN, 740},
                             {vx::SM_CXMAXTRACK, 1036}, {vx::SM_CYMAXTRACK, 780}};

  // Failure switches.
  bool refuseGetClipCursor = false;
  bool refuseGetCursorPos = false;
  std::function<bool(const vx::RECT&)> refuseClip;  // true: ClipCursor fails for that rectangle

  // Every call in order, e.g. "GetClipCursor", "GetSystemMetrics 59", "ClipCursor 0 0 1036 780",
  // "GetCursorPos", "SetCursorPos 100 7"; failed calls end in " failed".
  std::vector<std::string> calls;
  // The rectangles set and the positions asked for by successful calls.
  std::vector<vx::RECT> clipsSet;
  std::vector<vx::POINT> positionsAsked;
  // Off: nothing is recorded, so that the stand-in allocates nothing (the benchmark counts the
  // plug-in's own heap allocations).
  bool record = true;
};

// The process's one stand-in USER32.
User32StandIn& User32();
// Back to a cursor at (0, 0), the default clip rectangle and metrics, no switches, an empty log.
void ResetUser32();

}  // namespace vxt
