// The KERNEL32 global-memory functions with which upgraded edit data is handed to the host, under
// their Windows names. The Windows build links the system library; the Linux build leaves them
// undefined and the test program supplies them.
#pragma once

#include <cstdint>

#include "framework/abi.h"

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

#if defined(_WIN32)
// Address-space reservation, for records whose addresses must not change as their block grows.
// Only the Windows build calls these; the Linux build maps memory with the C library instead.
namespace vx {
constexpr uint32_t MEM_COMMIT = 0x00001000;
constexpr uint32_t MEM_RESERVE = 0x00002000;
constexpr uint32_t MEM_RELEASE = 0x00008000;
constexpr uint32_t PAGE_NOACCESS = 0x01;
constexpr uint32_t PAGE_READWRITE = 0x04;
}  // namespace vx

extern "C" {
void* VX_STDCALL VirtualAlloc(void* address, uint32_t bytes, uint32_t type, uint32_t protect);
int VX_STDCALL VirtualFree(void* address, uint32_t bytes, uint32_t type);
}
#endif
