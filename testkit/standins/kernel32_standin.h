// The stand-in KERNEL32: the global-memory functions with which a plug-in hands upgraded edit data
// to the host, with counters of the blocks made and released, a record of every lock, and switches
// that make an allocation or a lock fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel32.h"

namespace vxt {

struct Kernel32StandIn {
  struct Block {
    uint8_t* bytes = nullptr;  // exactly the size asked for, so the sanitizer sees any overrun
    uint32_t size = 0;
    uint32_t flags = 0;
    int locks = 0;  // locks not yet matched by an unlock
  };

  int blocksAllocated = 0;
  int blocksFreed = 0;
  int liveBlocks() const { return blocksAllocated - blocksFreed; }
  std::vector<uint32_t> allocFlags;  // the flags of every GlobalAlloc call, refused ones included
  bool refuseAlloc = false;          // GlobalAlloc answers null
  bool refuseLock = false;           // GlobalLock answers null
  // Calls that Windows would take badly: a lock or unlock of no live block, an unbalanced unlock.
  std::vector<std::string> errors;
  std::map<vx::HGLOBAL, Block> blocks;
};

// The process's one stand-in KERNEL32.
Kernel32StandIn& Kernel32();
// Releases every block and forgets every counter and switch (for the start of a test).
void ResetKernel32();

// The host's side of a block handed over to it: its bytes (null for no live block), and its release.
const uint8_t* BlockBytes(vx::HGLOBAL block);
uint32_t BlockSize(vx::HGLOBAL block);
int BlockLocks(vx::HGLOBAL block);
void HostReleasesBlock(vx::HGLOBAL block);

}  // namespace vxt
