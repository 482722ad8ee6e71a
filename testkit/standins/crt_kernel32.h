// The KERNEL32 functions that a loaded image's C and C++ runtime calls (thread-local storage,
// semaphores and critical sections, the last error, module handles, address-space reservations,
// text conversion), answered for the one thread the tests run on. The KERNEL32 functions the
// plug-ins call themselves are the stand-ins of kernel32_standin.h.
#pragma once

#include <string>

namespace vxt::win32 {

// The function bound to the KERNEL32 import `name`; null when it is not one of these.
void* CrtKernel32Function(const std::string& name);

// Modules the stand-ins of GetModuleHandle and GetProcAddress can answer for.
struct ModuleView {
  std::string fileName;  // e.g. "VorlanxLI.qpx"
  void* base;
  void* (*exportByName)(const void* module, const char* name);
  const void* module;
};
void RegisterModule(const ModuleView& view);
void UnregisterModule(void* base);

// The stand-in VirtualAlloc's reservations still held (for ownership checks).
int LiveReservations();

}  // namespace vxt::win32
