/*
 * Implements, by name, the KERNEL32 calls a loaded image's runtime makes, for a single thread.
 * Semaphores are counters in a map keyed by handles this file hands out, and critical sections do
 * nothing. TLS values and the last error live in the current thread block. Module lookups search
 * the views given to RegisterModule. VirtualAlloc and VirtualFree map Windows reservations onto
 * mmap, mprotect and munmap, tracked in g_reservations so LiveReservations can expose any left
 * behind. CrtKernel32Function resolves an import name through kKernel32.
 */
#include "testkit/standins/crt_kernel32.h"

#include <strings.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework/abi.h"
#include "testkit/standins/win32_imports.h"

namespace vxt::win32 {

namespace {

using BOOL = int32_t;
using DWORD = uint32_t;
using HANDLE = void*;
using WCHAR16 = uint16_t;

// The last error is kept per thread block, and each failure path below sets it before returning.
DWORD& LastError() { return CurrentThreadBlock()->lastError; }

BOOL VX_STDCALL CloseHandle(HANDLE);

struct Semaphore {
  int32_t count, maximum;
};
std::map<HANDLE, Semaphore> g_semaphores;
// Handles advance by 4 from this value and are never reused, so each semaphore gets a distinct
// non-null handle.
uintptr_t g_nextHandle = 0x4E0004;

HANDLE VX_STDCALL CreateSemaphoreW(void*, int32_t initial, int32_t maximum, const WCHAR16*) {
  HANDLE h = reinterpret_cast<HANDLE>(g_nextHandle);
  g_nextHandle += 4;
  g_semaphores[h] = Semaphore{initial, maximum};
  return h;
}

BOOL VX_STDCALL ReleaseSemaphore(HANDLE h, int32_t count, int32_t* previous) {
  auto it = g_semaphores.find(h);
  // A release fails unless the handle exists, the count is positive and the result stays within
  // maximum. With count 1 and maximum 2, releasing 2 fails and releasing 1 leaves 2.
  if (it == g_semaphores.end() || count <= 0 || it->second.count + count > it->second.maximum) {
    LastError() = 6;  // ERROR_INVALID_HANDLE / parameter: either way the call fails
    return 0;
  }
  // previous receives the count before the addition.
  if (previous != nullptr) *previous = it->second.count;
  it->second.count += count;
  return 1;
}

// The timeout is ignored: a positive count is taken at once, and a zero count fails the test
// instead of blocking.
DWORD VX_STDCALL WaitForSingleObject(HANDLE h, DWORD) {
  auto it = g_semaphores.find(h);
  if (it == g_semaphores.end()) return 0xFFFFFFFFu;  // WAIT_FAILED
  // The tests run on one thread: a wait that nobody can end would hang for ever.
  if (it->second.count == 0) Fail("the image waited on a semaphore that no other thread can release");
  --it->second.count;
  return 0;  // WAIT_OBJECT_0
}

BOOL VX_STDCALL CloseHandle(HANDLE h) {
  // Only semaphore handles are known here, so closing anything else, or closing a handle twice,
  // fails.
  if (g_semaphores.erase(h) == 0) {
    LastError() = 6;  // ERROR_INVALID_HANDLE
    return 0;
  }
  return 1;
}

// One thread: a critical section needs no lock, only its record cleared as Windows does.
void VX_STDCALL InitializeCriticalSection(void* section) { std::memset(section, 0, 24); }
void VX_STDCALL DeleteCriticalSection(void*) {}
void VX_STDCALL EnterCriticalSection(void*) {}
void VX_STDCALL LeaveCriticalSection(void*) {}

DWORD VX_STDCALL GetCurrentThreadId() { return CurrentThreadBlock()->threadId; }
DWORD VX_STDCALL GetLastError() { return LastError(); }
void VX_STDCALL SetLastError(DWORD e) { LastError() = e; }
// Returns at once: on one thread there is nothing that a pause could wait for.
void VX_STDCALL Sleep(DWORD) {}

std::vector<ModuleView> g_modules;

// Matches the file name case-insensitively, and the first registered match wins.
const ModuleView* ModuleByName(const std::string& name) {
  for (const ModuleView& m : g_modules)
    if (strcasecmp(m.fileName.c_str(), name.c_str()) == 0) return &m;
  return nullptr;
}

std::string Narrow(const WCHAR16* text) {
  std::string out;
  // Code units at 0x80 or above become '?', so only ASCII names can match a module. A null pointer
  // yields an empty string.
  for (; text != nullptr && *text != 0; ++text) out.push_back(*text < 0x80 ? char(*text) : '?');
  return out;
}

// Only the loaded images are modules here; the program itself and system DLLs are not.
void* VX_STDCALL GetModuleHandleA(const char* name) {
  // A null name is not looked up and fails like an unknown one.
  const ModuleView* m = name != nullptr ? ModuleByName(name) : nullptr;
  if (m == nullptr) LastError() = 126;  // ERROR_MOD_NOT_FOUND
  return m != nullptr ? m->base : nullptr;
}
void* VX_STDCALL GetModuleHandleW(const WCHAR16* name) {
  return name != nullptr ? GetModuleHandleA(Narrow(name).c_str()) : GetModuleHandleA(nullptr);
}
// Loading never happens, so an image can reach only the modules already registered.
void* VX_STDCALL LoadLibraryA(const char*) {
  LastError() = 126;
  return nullptr;
}
void* VX_STDCALL LoadLibraryW(const WCHAR16*) {
  LastError() = 126;
  return nullptr;
}
// Reports success without doing anything, since LoadLibrary never hands out a module to free.
BOOL VX_STDCALL FreeLibrary(void*) { return 1; }

void* VX_STDCALL GetProcAddress(void* module, const char* name) {
  for (const ModuleView& m : g_modules) {
    // A name below 0x10000 is an ordinal, which no caller here uses.
    if (m.base == module && uintptr_t(name) >= 0x10000) {
      // Delegates to the module's own export lookup. Only the first registered module with that
      // base is asked.
      void* address = m.exportByName(m.module, name);
      if (address == nullptr) LastError() = 127;  // ERROR_PROC_NOT_FOUND
      return address;
    }
  }
  LastError() = 127;
  return nullptr;
}

// Whether a slot is taken is shared by all threads, while the values live in each thread block.
bool g_tlsSlotUsed[kTlsSlots] = {};

DWORD VX_STDCALL TlsAlloc() {
  // Takes the lowest free index, and the new slot's value on the calling thread starts at 0.
  for (int i = 0; i < kTlsSlots; ++i) {
    if (!g_tlsSlotUsed[i]) {
      g_tlsSlotUsed[i] = true;
      CurrentThreadBlock()->tlsSlots[i] = 0;
      return DWORD(i);
    }
  }
  return 0xFFFFFFFFu;  // TLS_OUT_OF_INDEXES
}
BOOL VX_STDCALL TlsFree(DWORD i) {
  if (i >= DWORD(kTlsSlots) || !g_tlsSlotUsed[i]) {
    LastError() = 87;  // ERROR_INVALID_PARAMETER
    return 0;
  }
  g_tlsSlotUsed[i] = false;
  // Only the calling thread's value is cleared.
  CurrentThreadBlock()->tlsSlots[i] = 0;
  return 1;
}
void* VX_STDCALL TlsGetValue(DWORD i) {
  if (i >= DWORD(kTlsSlots)) {
    LastError() = 87;
    return nullptr;
  }
  LastError() = 0;  // as Windows: a stored null is told from a failure by the last error
  return reinterpret_cast<void*>(uintptr_t(CurrentThreadBlock()->tlsSlots[i]));
}
BOOL VX_STDCALL TlsSetValue(DWORD i, void* value) {
  if (i >= DWORD(kTlsSlots)) {
    LastError() = 87;
    return 0;
  }
  // The value is kept as a 32-bit word, which TlsGetValue widens back.
  CurrentThreadBlock()->tlsSlots[i] = uint32_t(reinterpret_cast<uintptr_t>(value));
  return 1;
}

// Address-space reservations as Windows makes them: reserved pages are inaccessible until
// committed, committed pages start at zero, and a release takes the whole reservation.
constexpr DWORD kMemCommit = 0x1000, kMemReserve = 0x2000, kMemDecommit = 0x4000, kMemRelease = 0x8000;
constexpr uint32_t kPage = 4096;
// Maps each reservation's base address to its size in bytes, already rounded up to 64 KiB.
std::map<uintptr_t, size_t> g_reservations;

// Only the low byte of the protection is read, and an unknown value gives -1, which VirtualAlloc
// rejects.
int Protection(DWORD protect) {
  switch (protect & 0xFF) {
    case 0x01: return PROT_NONE;                             // PAGE_NOACCESS
    case 0x02: return PROT_READ;                             // PAGE_READONLY
    case 0x04: return PROT_READ | PROT_WRITE;                // PAGE_READWRITE
    case 0x10: case 0x20: return PROT_READ | PROT_EXEC;      // PAGE_EXECUTE(_READ)
    case 0x40: return PROT_READ | PROT_WRITE | PROT_EXEC;    // PAGE_EXECUTE_READWRITE
    default: return -1;
  }
}

// Finds the one reservation that wholly contains [address, address+bytes). upper_bound gives the
// first base above address, so only the entry before it can qualify. With a reservation at 0x10000
// of 0x10000 bytes, address 0x18000 with 0x1000 bytes is found, while 0x9000 bytes runs past the
// end and gives end().
std::map<uintptr_t, size_t>::iterator ReservationOf(uintptr_t address, size_t bytes) {
  auto it = g_reservations.upper_bound(address);
  if (it == g_reservations.begin()) return g_reservations.end();
  --it;
  if (address < it->first || address + bytes > it->first + it->second) return g_reservations.end();
  return it;
}

void* VX_STDCALL VirtualAlloc(void* address, uint32_t bytes, DWORD type, DWORD protect) {
  const int prot = Protection(protect);
  // Accepts only commit, reserve or both, with a known protection and a nonzero size.
  if (bytes == 0 || prot < 0 || (type & ~(kMemCommit | kMemReserve)) != 0 || type == 0) {
    LastError() = 87;
    return nullptr;
  }
  // A null address, or any request carrying MEM_RESERVE, makes a new reservation. Otherwise the
  // call commits pages of an existing one.
  if (address == nullptr || (type & kMemReserve) != 0) {
    if (address != nullptr) {  // a reservation at a chosen address is not needed by any caller
      LastError() = 87;
      return nullptr;
    }
    // Rounds up to 64 KiB: 1 byte reserves 0x10000, and 0x10001 bytes reserve 0x20000.
    const size_t size = (size_t(bytes) + 0xFFFF) & ~size_t(0xFFFF);
    // A reserve-only mapping gets PROT_NONE, so its pages fault until committed. Anonymous pages
    // start zero-filled.
    void* p = mmap(nullptr, size, (type & kMemCommit) != 0 ? prot : PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
      LastError() = 8;  // ERROR_NOT_ENOUGH_MEMORY
      return nullptr;
    }
    g_reservations[uintptr_t(p)] = size;
    return p;
  }
  // The commit covers every page the range touches: address 0x1FFF with 2 bytes spans 0x1000 up to
  // 0x3000.
  const uintptr_t first = uintptr_t(address) & ~uintptr_t(kPage - 1);
  const uintptr_t end = (uintptr_t(address) + bytes + kPage - 1) & ~uintptr_t(kPage - 1);
  // The whole page range must lie inside a single reservation.
  if (ReservationOf(first, end - first) == g_reservations.end()) {
    LastError() = 487;  // ERROR_INVALID_ADDRESS
    return nullptr;
  }
  // Committing only changes the protection, so contents already written stay.
  if (mprotect(reinterpret_cast<void*>(first), end - first, prot) != 0) {
    LastError() = 8;
    return nullptr;
  }
  return reinterpret_cast<void*>(first);
}

BOOL VX_STDCALL VirtualFree(void* address, uint32_t bytes, DWORD type) {
  const uintptr_t a = uintptr_t(address);
  // A release needs the exact base and a size of 0, and unmaps the whole reservation.
  if (type == kMemRelease) {
    auto it = g_reservations.find(a);
    if (bytes != 0 || it == g_reservations.end()) {
      LastError() = 87;
      return 0;
    }
    munmap(address, it->second);
    g_reservations.erase(it);
    return 1;
  }
  if (type == kMemDecommit) {
    const uintptr_t first = a & ~uintptr_t(kPage - 1);
    const uintptr_t end = (a + bytes + kPage - 1) & ~uintptr_t(kPage - 1);
    if (bytes == 0 || ReservationOf(first, end - first) == g_reservations.end()) {
      LastError() = 87;
      return 0;
    }
    // MAP_FIXED replaces the pages with a fresh PROT_NONE mapping. Their contents are discarded,
    // and a later commit reads zeros.
    mmap(reinterpret_cast<void*>(first), end - first, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE,
         -1, 0);
    return 1;
  }
  // Any other free type, including combined flags, fails.
  LastError() = 87;
  return 0;
}

// The images are mapped readable, writable and executable throughout, so the start-up code's
// pseudo-relocations may write where they need to.
struct MemoryInformation {
  void* baseAddress;
  void* allocationBase;
  DWORD allocationProtect;
  uint32_t regionSize;
  DWORD state, protect, type;
};
// Seven 4-byte fields, which holds only where pointers are 4 bytes wide.
static_assert(sizeof(MemoryInformation) == 28);

// Every address is reported as one committed image page with execute, read and write access,
// whatever is mapped there.
uint32_t VX_STDCALL VirtualQuery(const void* address, MemoryInformation* info, uint32_t size) {
  if (info == nullptr || size < sizeof(MemoryInformation)) {
    LastError() = 24;  // ERROR_BAD_LENGTH
    return 0;
  }
  const uintptr_t page = uintptr_t(address) & ~uintptr_t(kPage - 1);
  *info = MemoryInformation{reinterpret_cast<void*>(page), reinterpret_cast<void*>(page), 0x40, kPage,
                            kMemCommit, 0x40, 0x1000000 /* MEM_IMAGE */};
  return sizeof(MemoryInformation);
}

// Nothing is changed, and the old protection always reads as execute, read and write, matching
// VirtualQuery.
BOOL VX_STDCALL VirtualProtect(void*, uint32_t, DWORD, DWORD* oldProtect) {
  if (oldProtect == nullptr) {
    LastError() = 998;  // ERROR_NOACCESS
    return 0;
  }
  *oldProtect = 0x40;
  return 1;
}

// Single-byte text only: the plug-ins' texts are bytes, and no double-byte code page is set.
BOOL VX_STDCALL IsDBCSLeadByteEx(uint32_t, uint8_t) { return 0; }

int32_t VX_STDCALL MultiByteToWideChar(uint32_t, DWORD, const char* source, int32_t sourceLength, WCHAR16* out,
                                       int32_t outLength) {
  if (source == nullptr || outLength < 0) {
    LastError() = 87;
    return 0;
  }
  // A negative length converts up to the terminator and counts it: "ab" gives 3.
  const int32_t n = sourceLength < 0 ? int32_t(std::strlen(source)) + 1 : sourceLength;
  // A zero output length only asks for the size needed.
  if (outLength == 0) return n;
  if (n > outLength) {
    LastError() = 122;  // ERROR_INSUFFICIENT_BUFFER
    return 0;
  }
  // Each byte widens to the code unit of the same value, whatever code page was passed.
  for (int32_t i = 0; i < n; ++i) out[i] = uint8_t(source[i]);
  return n;
}

int32_t VX_STDCALL WideCharToMultiByte(uint32_t, DWORD, const WCHAR16* source, int32_t sourceLength, char* out,
                                       int32_t outLength, const char* defaultChar, BOOL* usedDefault) {
  if (source == nullptr || outLength < 0) {
    LastError() = 87;
    return 0;
  }
  int32_t n = sourceLength;
  if (n < 0) {
    n = 0;
    while (source[n] != 0) ++n;
    ++n;
  }
  // Cleared before the size query, so a caller sees 0 there as well.
  if (usedDefault != nullptr) *usedDefault = 0;
  if (outLength == 0) return n;
  if (n > outLength) {
    LastError() = 122;
    return 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    // Units up to 0xFF copy as single bytes. Others become the default character, or '?' without
    // one, and set usedDefault.
    if (source[i] < 0x100) {
      out[i] = char(source[i]);
    } else {
      out[i] = defaultChar != nullptr ? *defaultChar : '?';
      if (usedDefault != nullptr) *usedDefault = 1;
    }
  }
  return n;
}

// Pairs an import name with the address of the function that answers it.
#define VX_BIND(name, fn) {name, reinterpret_cast<void*>(&fn)}

// The table CrtKernel32Function searches; a KERNEL32 name not listed here resolves to null.
const Binding kKernel32[] = {
    VX_BIND("CloseHandle", CloseHandle),
    VX_BIND("CreateSemaphoreW", CreateSemaphoreW),
    VX_BIND("DeleteCriticalSection", DeleteCriticalSection),
    VX_BIND("EnterCriticalSection", EnterCriticalSection),
    VX_BIND("FreeLibrary", FreeLibrary),
    VX_BIND("GetCurrentThreadId", GetCurrentThreadId),
    VX_BIND("GetLastError", GetLastError),
    VX_BIND("GetModuleHandleA", GetModuleHandleA),
    VX_BIND("GetModuleHandleW", GetModuleHandleW),
    VX_BIND("GetProcAddress", GetProcAddress),
    VX_BIND("InitializeCriticalSection", InitializeCriticalSection),
    VX_BIND("IsDBCSLeadByteEx", IsDBCSLeadByteEx),
    VX_BIND("LeaveCriticalSection", LeaveCriticalSection),
    VX_BIND("LoadLibraryA", LoadLibraryA),
    VX_BIND("LoadLibraryW", LoadLibraryW),
    VX_BIND("MultiByteToWideChar", MultiByteToWideChar),
    VX_BIND("ReleaseSemaphore", ReleaseSemaphore),
    VX_BIND("SetLastError", SetLastError),
    VX_BIND("Sleep", Sleep),
    VX_BIND("TlsAlloc", TlsAlloc),
    VX_BIND("TlsFree", TlsFree),
    VX_BIND("TlsGetValue", TlsGetValue),
    VX_BIND("TlsSetValue", TlsSetValue),
    VX_BIND("VirtualAlloc", VirtualAlloc),
    VX_BIND("VirtualFree", VirtualFree),
    VX_BIND("VirtualProtect", VirtualProtect),
    VX_BIND("VirtualQuery", VirtualQuery),
    VX_BIND("WaitForSingleObject", WaitForSingleObject),
    VX_BIND("WideCharToMultiByte", WideCharToMultiByte),
};

#undef VX_BIND

}  // namespace

// ---------------------------------------------------------------- public

void* CrtKernel32Function(const std::string& name) { return FindBinding(kKernel32, std::size(kKernel32), name); }

// Duplicates are not checked, and lookups use the first view that matches.
void RegisterModule(const ModuleView& view) { g_modules.push_back(view); }

// Removes only the first registered view with that base.
void UnregisterModule(void* base) {
  for (auto it = g_modules.begin(); it != g_modules.end(); ++it) {
    if (it->base == base) {
      g_modules.erase(it);
      return;
    }
  }
}

// A nonzero count after a test means a reservation was never released with VirtualFree.
int LiveReservations() { return int(g_reservations.size()); }

}  // namespace vxt::win32
