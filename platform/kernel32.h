// The KERNEL32 global-memory functions with which upgraded edit data is handed to the host, under
// their Windows names. The Windows build links the system library; the Linux build leaves them
// undefined and the test program supplies them.
#pragma once

#include <cstdint>

#include "framework/platform.h"

namespace vx {

using HGLOBAL = void*;

// A fixed block (the handle is usable as it stands) whose bytes start at zero.
constexpr uint32_t GMEM_FIXED = 0x0000;
constexpr uint32_t GMEM_ZEROINIT = 0x0040;

}  // namespace vx

extern "C" {
vx::HGLOBAL VX_STDCALL GlobalAlloc(uint32_t flags, uint32_t bytes);
void* VX_STDCALL GlobalLock(vx::HGLOBAL block);
int VX_STDCALL GlobalUnlock(vx::HGLOBAL block);
// Only for a block that is not handed to the host after all; null on success.
vx::HGLOBAL VX_STDCALL GlobalFree(vx::HGLOBAL block);
}
