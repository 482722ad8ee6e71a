#include "testkit/standins/win32_imports.h"

#include <asm/ldt.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

#include "framework/abi.h"
#include "platform/tavrel.h"

#ifndef VX_TAVREL_DEF
#error "VX_TAVREL_DEF must name the host runtime library's .def file"
#endif

namespace vxt::win32 {

namespace {

using BOOL = int32_t;
using DWORD = uint32_t;
using HANDLE = void*;
using WCHAR16 = uint16_t;

// ---------------------------------------------------------------- thread information block

ThreadBlock* g_block = nullptr;
uint32_t g_moduleTls[kTlsSlots] = {};
bool g_moduleTlsUsed[kTlsSlots] = {};
bool g_tlsSlotUsed[kTlsSlots] = {};
uint8_t g_processBlock[0x1000] = {};

bool LoadFs(ThreadBlock* block) {
  user_desc d{};
  d.entry_number = 0;
  d.base_addr = unsigned(reinterpret_cast<uintptr_t>(block));
  d.limit = sizeof(ThreadBlock) - 1;
  d.seg_32bit = 1;
  d.useable = 1;
  if (syscall(SYS_modify_ldt, 1, &d, sizeof d) != 0) return false;
  const uint16_t selector = uint16_t((d.entry_number << 3) | 7);  // LDT, user privilege
  __asm__ volatile("movw %w0, %%fs" : : "r"(selector));
  return true;
}

DWORD& LastError() { return CurrentThreadBlock()->lastError; }

// ---------------------------------------------------------------- traps and guards

Guard* g_guard = nullptr;
std::vector<std::string> g_trapNames;
uint8_t* g_trapCode = nullptr;
size_t g_trapCodeUsed = 0;
constexpr size_t kTrapCodeSize = 64 * 1024;
constexpr size_t kTrapStubSize = 16;

extern "C" void VxUnboundImportCalled(uint32_t index) {
  Fail("the image called " + g_trapNames.at(index) + ", which the test kit does not provide");
}

// ---------------------------------------------------------------- KERNEL32 stand-ins

BOOL VX_STDCALL CloseHandle(HANDLE);

struct Semaphore {
  int32_t count, maximum;
};
std::map<HANDLE, Semaphore> g_semaphores;
uintptr_t g_nextHandle = 0x4E0004;

HANDLE VX_STDCALL CreateSemaphoreW(void*, int32_t initial, int32_t maximum, const WCHAR16*) {
  HANDLE h = reinterpret_cast<HANDLE>(g_nextHandle);
  g_nextHandle += 4;
  g_semaphores[h] = Semaphore{initial, maximum};
  return h;
}

BOOL VX_STDCALL ReleaseSemaphore(HANDLE h, int32_t count, int32_t* previous) {
  auto it = g_semaphores.find(h);
  if (it == g_semaphores.end() || count <= 0 || it->second.count + count > it->second.maximum) {
    LastError() = 6;  // ERROR_INVALID_HANDLE / parameter: either way the call fails
    return 0;
  }
  if (previous != nullptr) *previous = it->second.count;
  it->second.count += count;
  return 1;
}

DWORD VX_STDCALL WaitForSingleObject(HANDLE h, DWORD) {
  auto it = g_semaphores.find(h);
  if (it == g_semaphores.end()) return 0xFFFFFFFFu;  // WAIT_FAILED
  // The tests run on one thread: a wait that nobody can end would hang for ever.
  if (it->second.count == 0) Fail("the image waited on a semaphore that no other thread can release");
  --it->second.count;
  return 0;  // WAIT_OBJECT_0
}

BOOL VX_STDCALL CloseHandle(HANDLE h) {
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
void VX_STDCALL Sleep(DWORD) {}

std::vector<ModuleView> g_modules;

const ModuleView* ModuleByName(const std::string& name) {
  for (const ModuleView& m : g_modules)
    if (strcasecmp(m.fileName.c_str(), name.c_str()) == 0) return &m;
  return nullptr;
}

std::string Narrow(const WCHAR16* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(*text < 0x80 ? char(*text) : '?');
  return out;
}

// Only the loaded images are modules here; the program itself and system DLLs are not.
void* VX_STDCALL GetModuleHandleA(const char* name) {
  const ModuleView* m = name != nullptr ? ModuleByName(name) : nullptr;
  if (m == nullptr) LastError() = 126;  // ERROR_MOD_NOT_FOUND
  return m != nullptr ? m->base : nullptr;
}
void* VX_STDCALL GetModuleHandleW(const WCHAR16* name) {
  return name != nullptr ? GetModuleHandleA(Narrow(name).c_str()) : GetModuleHandleA(nullptr);
}
void* VX_STDCALL LoadLibraryA(const char*) {
  LastError() = 126;
  return nullptr;
}
void* VX_STDCALL LoadLibraryW(const WCHAR16*) {
  LastError() = 126;
  return nullptr;
}
BOOL VX_STDCALL FreeLibrary(void*) { return 1; }

void* VX_STDCALL GetProcAddress(void* module, const char* name) {
  for (const ModuleView& m : g_modules) {
    // A name below 0x10000 is an ordinal, which no caller here uses.
    if (m.base == module && uintptr_t(name) >= 0x10000) {
      void* address = m.exportByName(m.module, name);
      if (address == nullptr) LastError() = 127;  // ERROR_PROC_NOT_FOUND
      return address;
    }
  }
  LastError() = 127;
  return nullptr;
}

DWORD VX_STDCALL TlsAlloc() {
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
  CurrentThreadBlock()->tlsSlots[i] = uint32_t(reinterpret_cast<uintptr_t>(value));
  return 1;
}

// Address-space reservations as Windows makes them: reserved pages are inaccessible until
// committed, committed pages start at zero, and a release takes the whole reservation.
constexpr DWORD kMemCommit = 0x1000, kMemReserve = 0x2000, kMemDecommit = 0x4000, kMemRelease = 0x8000;
constexpr uint32_t kPage = 4096;
std::map<uintptr_t, size_t> g_reservations;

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

std::map<uintptr_t, size_t>::iterator ReservationOf(uintptr_t address, size_t bytes) {
  auto it = g_reservations.upper_bound(address);
  if (it == g_reservations.begin()) return g_reservations.end();
  --it;
  if (address < it->first || address + bytes > it->first + it->second) return g_reservations.end();
  return it;
}

void* VX_STDCALL VirtualAlloc(void* address, uint32_t bytes, DWORD type, DWORD protect) {
  const int prot = Protection(protect);
  if (bytes == 0 || prot < 0 || (type & ~(kMemCommit | kMemReserve)) != 0 || type == 0) {
    LastError() = 87;
    return nullptr;
  }
  if (address == nullptr || (type & kMemReserve) != 0) {
    if (address != nullptr) {  // a reservation at a chosen address is not needed by any caller
      LastError() = 87;
      return nullptr;
    }
    const size_t size = (size_t(bytes) + 0xFFFF) & ~size_t(0xFFFF);
    void* p = mmap(nullptr, size, (type & kMemCommit) != 0 ? prot : PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
      LastError() = 8;  // ERROR_NOT_ENOUGH_MEMORY
      return nullptr;
    }
    g_reservations[uintptr_t(p)] = size;
    return p;
  }
  const uintptr_t first = uintptr_t(address) & ~uintptr_t(kPage - 1);
  const uintptr_t end = (uintptr_t(address) + bytes + kPage - 1) & ~uintptr_t(kPage - 1);
  if (ReservationOf(first, end - first) == g_reservations.end()) {
    LastError() = 487;  // ERROR_INVALID_ADDRESS
    return nullptr;
  }
  if (mprotect(reinterpret_cast<void*>(first), end - first, prot) != 0) {
    LastError() = 8;
    return nullptr;
  }
  return reinterpret_cast<void*>(first);
}

BOOL VX_STDCALL VirtualFree(void* address, uint32_t bytes, DWORD type) {
  const uintptr_t a = uintptr_t(address);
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
    mmap(reinterpret_cast<void*>(first), end - first, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE,
         -1, 0);
    return 1;
  }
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
static_assert(sizeof(MemoryInformation) == 28);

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
  const int32_t n = sourceLength < 0 ? int32_t(std::strlen(source)) + 1 : sourceLength;
  if (outLength == 0) return n;
  if (n > outLength) {
    LastError() = 122;  // ERROR_INSUFFICIENT_BUFFER
    return 0;
  }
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
  if (usedDefault != nullptr) *usedDefault = 0;
  if (outLength == 0) return n;
  if (n > outLength) {
    LastError() = 122;
    return 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (source[i] < 0x100) {
      out[i] = char(source[i]);
    } else {
      out[i] = defaultChar != nullptr ? *defaultChar : '?';
      if (usedDefault != nullptr) *usedDefault = 1;
    }
  }
  return n;
}

// ---------------------------------------------------------------- msvcrt.dll adapters (cdecl)

// msvcrt's FILE is 32 bytes; the images reach the standard streams as &_iob[0..2].
struct MsvcrtFile {
  char* ptr;
  int32_t cnt;
  char* base;
  int32_t flag;
  int32_t file;
  int32_t charbuf;
  int32_t bufsiz;
  char* tmpfname;
};
static_assert(sizeof(MsvcrtFile) == 32);
MsvcrtFile g_iob[20] = {};
int32_t g_mbCurMax = 1;

FILE* Stream(void* file) {
  if (file == &g_iob[1]) return stdout;
  if (file == &g_iob[2]) return stderr;
  Fail("the image wrote to a stream other than the standard output and error");
}

void VX_CDECL Initterm(void (**begin)(), void (**end)()) {
  for (; begin < end; ++begin)
    if (*begin != nullptr) (*begin)();
}
void VX_CDECL AmsgExit(int32_t code) { Fail("the image's runtime stopped with fatal error " + std::to_string(code)); }
void VX_CDECL Abort() { Fail("the image called abort"); }
int* VX_CDECL Errno() { return &errno; }
void VX_CDECL Lock(int32_t) {}
void VX_CDECL Unlock(int32_t) {}
void VX_CDECL SetUserMathErr(void*) {}

void* VX_CDECL Malloc(uint32_t n) { return std::malloc(n); }
void* VX_CDECL Calloc(uint32_t n, uint32_t size) { return std::calloc(n, size); }
void* VX_CDECL Realloc(void* p, uint32_t n) { return std::realloc(p, n); }
void VX_CDECL Free(void* p) { std::free(p); }

void* VX_CDECL Memchr(const void* p, int c, uint32_t n) { return const_cast<void*>(std::memchr(p, c, n)); }
int VX_CDECL Memcmp(const void* a, const void* b, uint32_t n) { return std::memcmp(a, b, n); }
void* VX_CDECL Memcpy(void* d, const void* s, uint32_t n) { return std::memcpy(d, s, n); }
void* VX_CDECL Memmove(void* d, const void* s, uint32_t n) { return std::memmove(d, s, n); }
void* VX_CDECL Memset(void* d, int c, uint32_t n) { return std::memset(d, c, n); }
uint32_t VX_CDECL Strlen(const char* s) { return uint32_t(std::strlen(s)); }
int VX_CDECL Strcmp(const char* a, const char* b) { return std::strcmp(a, b); }
int VX_CDECL Strncmp(const char* a, const char* b, uint32_t n) { return std::strncmp(a, b, n); }
char* VX_CDECL Strchr(const char* s, int c) { return const_cast<char*>(std::strchr(s, c)); }
int VX_CDECL Atoi(const char* s) { return std::atoi(s); }
// Windows' wide characters are 16 bits, the C library's 32.
uint32_t VX_CDECL Wcslen(const WCHAR16* s) {
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}
char* VX_CDECL Strerror(int e) { return std::strerror(e); }
// msvcrt's rand: 0 to RAND_MAX = 0x7FFF, drawn here from the C library's generator so that a
// test can seed both images alike with srand.
int VX_CDECL Rand() { return std::rand() & 0x7FFF; }
void VX_CDECL Srand(uint32_t seed) { std::srand(seed); }

// msvcrt numbers the locale categories differently: LC_ALL 0, COLLATE 1, CTYPE 2, MONETARY 3,
// NUMERIC 4, TIME 5.
char* VX_CDECL Setlocale(int category, const char* locale) {
  static const int kCategories[] = {LC_ALL, LC_COLLATE, LC_CTYPE, LC_MONETARY, LC_NUMERIC, LC_TIME};
  if (category < 0 || category > 5) return nullptr;
  return std::setlocale(kCategories[category], locale);
}
// The first eighteen fields of both libraries' lconv agree in order and layout.
void* VX_CDECL Localeconv() { return std::localeconv(); }

int VX_CDECL Fputc(int c, void* f) { return std::fputc(c, Stream(f)); }
int VX_CDECL Fputs(const char* s, void* f) { return std::fputs(s, Stream(f)); }
uint32_t VX_CDECL Fwrite(const void* p, uint32_t size, uint32_t n, void* f) {
  return uint32_t(std::fwrite(p, size, n, Stream(f)));
}
// Both i386 libraries pass a va_list as the address of the first variable argument.
int VX_CDECL Vfprintf(void* f, const char* format, va_list args) { return std::vfprintf(Stream(f), format, args); }
int VX_CDECL Read(int fd, void* p, uint32_t n) { return int(::read(fd, p, n)); }
int VX_CDECL Close(int fd) { return ::close(fd); }

// Functions whose Windows and C library forms agree in arguments, results and calling convention.
double VX_CDECL Sin(double x) { return std::sin(x); }
double VX_CDECL Cos(double x) { return std::cos(x); }
double VX_CDECL Tan(double x) { return std::tan(x); }
double VX_CDECL Asin(double x) { return std::asin(x); }
double VX_CDECL Acos(double x) { return std::acos(x); }
double VX_CDECL Atan(double x) { return std::atan(x); }
double VX_CDECL Atan2(double y, double x) { return std::atan2(y, x); }
double VX_CDECL Sqrt(double x) { return std::sqrt(x); }
double VX_CDECL Pow(double x, double y) { return std::pow(x, y); }
double VX_CDECL Floor(double x) { return std::floor(x); }
double VX_CDECL Ceil(double x) { return std::ceil(x); }
double VX_CDECL Fmod(double x, double y) { return std::fmod(x, y); }

struct Binding {
  const char* name;
  void* address;
};

#define VX_BIND(name, fn) {name, reinterpret_cast<void*>(&fn)}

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

const Binding kMsvcrt[] = {
    VX_BIND("__mb_cur_max", g_mbCurMax),  // data
    VX_BIND("_iob", g_iob),               // data
    VX_BIND("__setusermatherr", SetUserMathErr),
    VX_BIND("_amsg_exit", AmsgExit),
    VX_BIND("_errno", Errno),
    VX_BIND("_initterm", Initterm),
    VX_BIND("_lock", Lock),
    VX_BIND("_unlock", Unlock),
    VX_BIND("_read", Read),
    VX_BIND("_close", Close),
    VX_BIND("abort", Abort),
    VX_BIND("atoi", Atoi),
    VX_BIND("calloc", Calloc),
    VX_BIND("free", Free),
    VX_BIND("malloc", Malloc),
    VX_BIND("realloc", Realloc),
    VX_BIND("fputc", Fputc),
    VX_BIND("fputs", Fputs),
    VX_BIND("fwrite", Fwrite),
    VX_BIND("vfprintf", Vfprintf),
    VX_BIND("localeconv", Localeconv),
    VX_BIND("setlocale", Setlocale),
    VX_BIND("memchr", Memchr),
    VX_BIND("memcmp", Memcmp),
    VX_BIND("memcpy", Memcpy),
    VX_BIND("memmove", Memmove),
    VX_BIND("memset", Memset),
    VX_BIND("strchr", Strchr),
    VX_BIND("strcmp", Strcmp),
    VX_BIND("strerror", Strerror),
    VX_BIND("strlen", Strlen),
    VX_BIND("strncmp", Strncmp),
    VX_BIND("wcslen", Wcslen),
    VX_BIND("rand", Rand),
    VX_BIND("srand", Srand),
    VX_BIND("sin", Sin),
    VX_BIND("cos", Cos),
    VX_BIND("tan", Tan),
    VX_BIND("asin", Asin),
    VX_BIND("acos", Acos),
    VX_BIND("atan", Atan),
    VX_BIND("atan2", Atan2),
    VX_BIND("sqrt", Sqrt),
    VX_BIND("pow", Pow),
    VX_BIND("floor", Floor),
    VX_BIND("ceil", Ceil),
    VX_BIND("fmod", Fmod),
};

#undef VX_BIND

void* Find(const Binding* table, size_t count, const std::string& name) {
  for (size_t i = 0; i < count; ++i)
    if (name == table[i].name) return table[i].address;
  return nullptr;
}

// A stand-in the test program itself defines under the Windows name (GlobalAlloc, CreateFontIndirectA,
// GetCursorPos, the host library's operations, ...). Only a definition in the program counts:
// a same-named function of some shared library would not be the stand-in.
void* ProgramSymbol(const std::string& name) {
  void* address = dlsym(RTLD_DEFAULT, name.c_str());
  if (address == nullptr) return nullptr;
  Dl_info where{}, program{};
  if (dladdr(address, &where) == 0 || dladdr(reinterpret_cast<void*>(&ProgramSymbol), &program) == 0) return nullptr;
  return where.dli_fbase == program.dli_fbase ? address : nullptr;
}

// The host library's operations by ordinal, from the project's .def ("Name@bytes @ordinal NONAME").
const std::map<int, std::string>& TavrelOrdinals() {
  static const std::map<int, std::string> ordinals = [] {
    std::map<int, std::string> result;
    FILE* def = std::fopen(VX_TAVREL_DEF, "r");
    if (def == nullptr) return result;
    char line[256];
    while (std::fgets(line, sizeof line, def) != nullptr) {
      char name[128];
      int ordinal = 0;
      if (std::sscanf(line, " %127[A-Za-z0-9_]@%*d @%d", name, &ordinal) == 2) result[ordinal] = name;
    }
    std::fclose(def);
    return result;
  }();
  return ordinals;
}

bool SameDll(const std::string& dll, const char* name) { return strcasecmp(dll.c_str(), name) == 0; }

}  // namespace

// ---------------------------------------------------------------- public

StackRange CurrentStackRange() {
  pthread_attr_t attr;
  void* stack = nullptr;
  size_t stackSize = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &stack, &stackSize);
    pthread_attr_destroy(&attr);
  }
  return {stack, static_cast<uint8_t*>(stack) + stackSize};
}

ThreadBlock* CurrentThreadBlock() {
  if (g_block == nullptr) {
    void* page = mmap(nullptr, sizeof(ThreadBlock), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return nullptr;
    auto* block = static_cast<ThreadBlock*>(page);
    block->exceptionList = 0xFFFFFFFFu;  // the end of the structured-exception chain
    const StackRange stack = CurrentStackRange();
    block->stackLimit = uint32_t(reinterpret_cast<uintptr_t>(stack.low));
    block->stackBase = uint32_t(reinterpret_cast<uintptr_t>(stack.high));
    block->self = uint32_t(reinterpret_cast<uintptr_t>(block));
    block->processId = uint32_t(getpid());
    block->threadId = uint32_t(syscall(SYS_gettid));
    block->threadLocalStoragePointer = uint32_t(reinterpret_cast<uintptr_t>(g_moduleTls));
    block->processBlock = uint32_t(reinterpret_cast<uintptr_t>(g_processBlock));
    if (!LoadFs(block)) {
      munmap(page, sizeof(ThreadBlock));
      return nullptr;
    }
    g_block = block;
  }
  return g_block;
}

uint32_t AllocateModuleTls(void* block) {
  for (uint32_t i = 0; i < uint32_t(kTlsSlots); ++i) {
    if (!g_moduleTlsUsed[i]) {
      g_moduleTlsUsed[i] = true;
      g_moduleTls[i] = uint32_t(reinterpret_cast<uintptr_t>(block));
      return i;
    }
  }
  return 0xFFFFFFFFu;
}

void FreeModuleTls(uint32_t index) {
  if (index >= uint32_t(kTlsSlots)) return;
  g_moduleTlsUsed[index] = false;
  g_moduleTls[index] = 0;
}

void* Resolve(const std::string& dll, const std::string& name, int ordinal) {
  if (SameDll(dll, "Tavrel.dll")) {
    if (ordinal < 0) return nullptr;  // the library's operations have no names
    auto it = TavrelOrdinals().find(ordinal);
    return it != TavrelOrdinals().end() ? ProgramSymbol(it->second) : nullptr;
  }
  if (ordinal >= 0) return nullptr;  // system DLLs are bound by name only
  if (SameDll(dll, "KERNEL32.dll")) {
    if (void* own = Find(kKernel32, std::size(kKernel32), name)) return own;
    return ProgramSymbol(name);
  }
  if (SameDll(dll, "GDI32.dll") || SameDll(dll, "USER32.dll")) return ProgramSymbol(name);
  if (SameDll(dll, "msvcrt.dll")) return Find(kMsvcrt, std::size(kMsvcrt), name);
  return nullptr;
}

void* Trap(const std::string& what) {
  if (g_trapCode == nullptr) {
    void* p = mmap(nullptr, kTrapCodeSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    g_trapCode = static_cast<uint8_t*>(p);
  }
  if (g_trapCodeUsed + kTrapStubSize > kTrapCodeSize) return nullptr;
  const uint32_t index = uint32_t(g_trapNames.size());
  g_trapNames.push_back(what);
  // push index; mov eax, VxUnboundImportCalled; call eax
  uint8_t* stub = g_trapCode + g_trapCodeUsed;
  const uint32_t target = uint32_t(reinterpret_cast<uintptr_t>(&VxUnboundImportCalled));
  stub[0] = 0x68;
  std::memcpy(stub + 1, &index, 4);
  stub[5] = 0xB8;
  std::memcpy(stub + 6, &target, 4);
  stub[10] = 0xFF;
  stub[11] = 0xD0;
  g_trapCodeUsed += kTrapStubSize;
  return stub;
}

void RegisterModule(const ModuleView& view) { g_modules.push_back(view); }

void UnregisterModule(void* base) {
  for (auto it = g_modules.begin(); it != g_modules.end(); ++it) {
    if (it->base == base) {
      g_modules.erase(it);
      return;
    }
  }
}

Guard::Guard() : outer(g_guard) { g_guard = this; }
Guard::~Guard() { g_guard = outer; }

void Fail(const std::string& failure) {
  if (g_guard != nullptr) {
    g_guard->failure = failure;
    std::longjmp(g_guard->buffer, 1);
  }
  std::fprintf(stderr, "\n[  FAILED  ] %s (outside any guarded call: the test program stops)\n", failure.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

int LiveReservations() { return int(g_reservations.size()); }

}  // namespace vxt::win32
