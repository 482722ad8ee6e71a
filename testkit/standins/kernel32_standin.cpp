/*
 * Keeps every global-memory block that GlobalAlloc hands out in one map keyed by handle, so
 * GlobalLock, GlobalUnlock, GlobalFree and the host-side readers all find a block by the same key.
 * A fixed block's handle is the address of its bytes; a moveable block's handle comes from a
 * counter. A call that names no live block is recorded in errors and answered with its failure
 * value. Releases by GlobalFree and HostReleasesBlock both go through Release, so blocksFreed
 * moves with the map.
 */
#include "testkit/standins/kernel32_standin.h"

#include <cstdlib>
#include <cstring>

namespace vxt {

namespace {
Kernel32StandIn g_kernel32;
constexpr uint32_t kMoveable = 0x0002;
constexpr uint8_t kUninitialised = 0xCD;  // what a block holds when zero-filling was not asked for
// Each moveable block takes the next value, stepping by 8, so two moveable handles never collide.
// ResetKernel32 does not rewind this counter.
uintptr_t g_nextMoveableHandle = 0x7A0010;

Kernel32StandIn::Block* Find(vx::HGLOBAL handle) {
  auto it = g_kernel32.blocks.find(handle);
  return it == g_kernel32.blocks.end() ? nullptr : &it->second;
}

// Frees the bytes and drops the entry. An unknown handle is ignored here, so a caller that must
// report it checks Find first.
void Release(vx::HGLOBAL handle) {
  auto it = g_kernel32.blocks.find(handle);
  if (it == g_kernel32.blocks.end()) return;
  std::free(it->second.bytes);
  g_kernel32.blocks.erase(it);
  ++g_kernel32.blocksFreed;
}
}  // namespace

Kernel32StandIn& Kernel32() { return g_kernel32; }

void ResetKernel32() {
  // The bytes are freed before the struct is replaced, because the assignment discards the map and
  // with it the only pointers to them.
  for (auto& entry : g_kernel32.blocks) std::free(entry.second.bytes);
  g_kernel32 = Kernel32StandIn();
}

const uint8_t* BlockBytes(vx::HGLOBAL block) {
  const Kernel32StandIn::Block* b = Find(block);
  return b != nullptr ? b->bytes : nullptr;
}

uint32_t BlockSize(vx::HGLOBAL block) {
  const Kernel32StandIn::Block* b = Find(block);
  return b != nullptr ? b->size : 0;
}

int BlockLocks(vx::HGLOBAL block) {
  const Kernel32StandIn::Block* b = Find(block);
  return b != nullptr ? b->locks : 0;
}

void HostReleasesBlock(vx::HGLOBAL block) {
  if (Find(block) == nullptr) {
    g_kernel32.errors.push_back("the host was handed no live block");
    return;
  }
  Release(block);
}

}  // namespace vxt

extern "C" {

// As Windows: a fixed block's handle is its address; a moveable one has a handle of its own.
VX_EXPORT vx::HGLOBAL VX_STDCALL GlobalAlloc(uint32_t flags, uint32_t bytes) {
  vxt::Kernel32StandIn& k = vxt::g_kernel32;
  k.allocFlags.push_back(flags);
  if (k.refuseAlloc) return nullptr;
  vxt::Kernel32StandIn::Block block;
  block.size = bytes;
  block.flags = flags;
  // malloc(0) may answer null, so a zero-byte block still gets one byte. Its size stays 0 and the
  // memset below writes nothing.
  block.bytes = static_cast<uint8_t*>(std::malloc(bytes != 0 ? bytes : 1));
  if (block.bytes == nullptr) return nullptr;
  // Without GMEM_ZEROINIT the bytes are filled with kUninitialised, so a test can tell bytes the
  // plug-in wrote from bytes it left alone.
  std::memset(block.bytes, (flags & vx::GMEM_ZEROINIT) != 0 ? 0 : vxt::kUninitialised, bytes);
  vx::HGLOBAL handle = block.bytes;
  if ((flags & vxt::kMoveable) != 0) {
    handle = reinterpret_cast<vx::HGLOBAL>(vxt::g_nextMoveableHandle);
    vxt::g_nextMoveableHandle += 8;
  }
  // A fixed handle equals block.bytes, which malloc keeps distinct among live allocations, so it
  // cannot clash with another live fixed block's key.
  k.blocks[handle] = block;
  ++k.blocksAllocated;
  return handle;
}

VX_EXPORT void* VX_STDCALL GlobalLock(vx::HGLOBAL handle) {
  vxt::Kernel32StandIn::Block* block = vxt::Find(handle);
  if (block == nullptr) {
    vxt::g_kernel32.errors.push_back("GlobalLock: no live block");
    return nullptr;
  }
  // The live-block check runs first, so a refused lock of a real block is not logged as an error
  // and leaves its lock count unchanged.
  if (vxt::g_kernel32.refuseLock) return nullptr;
  ++block->locks;
  return block->bytes;
}

VX_EXPORT int VX_STDCALL GlobalUnlock(vx::HGLOBAL handle) {
  vxt::Kernel32StandIn::Block* block = vxt::Find(handle);
  if (block == nullptr || block->locks == 0) {
    vxt::g_kernel32.errors.push_back("GlobalUnlock: no locked block");
    return 0;
  }
  --block->locks;
  // Answers nonzero while locks remain: two locks and then two unlocks answer 1 and then 0.
  return block->locks != 0 ? 1 : 0;
}

VX_EXPORT vx::HGLOBAL VX_STDCALL GlobalFree(vx::HGLOBAL handle) {
  if (vxt::Find(handle) == nullptr) {
    vxt::g_kernel32.errors.push_back("GlobalFree: no live block");
    // Handing back the handle signals failure, as on Windows; null means the block was freed.
    return handle;
  }
  vxt::Release(handle);
  return nullptr;
}

}  // extern "C"
