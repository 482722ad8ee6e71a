/*
 * Sets up what a loaded 32-bit Windows image expects around it, and binds its imports.
 * CurrentThreadBlock maps one thread block, fills the fields start-up code reads and points FS at
 * it through an LDT entry; the block's TLS pointer names the module TLS array kept here. Resolve
 * chooses a binding per DLL, with host-library ordinals mapped to names read from the .def file.
 * Imports left unbound get Trap stubs, whose call ends in Fail, which jumps back to the innermost
 * Guard or exits the program.
 */
#include "testkit/standins/win32_imports.h"

#include <asm/ldt.h>
#include <dlfcn.h>
#include <pthread.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/tavrel.h"
#include "testkit/standins/crt_kernel32.h"
#include "testkit/standins/msvcrt_adapters.h"

#ifndef VX_TAVREL_DEF
#error "VX_TAVREL_DEF must name the host runtime library's .def file"
#endif

namespace vxt::win32 {

namespace {

// ---------------------------------------------------------------- thread information block

ThreadBlock* g_block = nullptr;
// Slot i holds the 32-bit address of the static TLS block of the module given index i.
uint32_t g_moduleTls[kTlsSlots] = {};
bool g_moduleTlsUsed[kTlsSlots] = {};
// A zero-filled page that the block's processBlock field names; nothing here writes it.
uint8_t g_processBlock[0x1000] = {};

bool LoadFs(ThreadBlock* block) {
  user_desc d{};
  d.entry_number = 0;
  d.base_addr = unsigned(reinterpret_cast<uintptr_t>(block));
  d.limit = sizeof(ThreadBlock) - 1;
  d.seg_32bit = 1;
  d.useable = 1;
  // Fails when the kernel refuses the LDT entry; the base is the block and the limit covers its
  // 0x1000 bytes.
  if (syscall(SYS_modify_ldt, 1, &d, sizeof d) != 0) return false;
  // Entry 0 gives selector 7.
  const uint16_t selector = uint16_t((d.entry_number << 3) | 7);  // LDT, user privilege
  __asm__ volatile("movw %w0, %%fs" : : "r"(selector));
  return true;
}

// ---------------------------------------------------------------- traps and guards

Guard* g_guard = nullptr;
// Indexed by the number each stub pushes, so the failure can name the import.
std::vector<std::string> g_trapNames;
uint8_t* g_trapCode = nullptr;
size_t g_trapCodeUsed = 0;
constexpr size_t kTrapCodeSize = 64 * 1024;
// 64 KiB in 16-byte slots leaves room for 4096 stubs.
constexpr size_t kTrapStubSize = 16;

extern "C" void VxUnboundImportCalled(uint32_t index) {
  Fail("the image called " + g_trapNames.at(index) + ", which the test kit does not provide");
}

// ---------------------------------------------------------------- binding by name

// A stand-in the test program itself defines under the Windows name (GlobalAlloc, CreateFontIndirectA,
// GetCursorPos, the host library's operations, ...). Only a definition in the program counts:
// a same-named function of some shared library would not be the stand-in.
void* ProgramSymbol(const std::string& name) {
  void* address = dlsym(RTLD_DEFAULT, name.c_str());
  if (address == nullptr) return nullptr;
  Dl_info where{}, program{};
  if (dladdr(address, &where) == 0 || dladdr(reinterpret_cast<void*>(&ProgramSymbol), &program) == 0) return nullptr;
  // The found symbol counts only when it lies in the same loaded module as this function.
  return where.dli_fbase == program.dli_fbase ? address : nullptr;
}

// The host library's operations by ordinal, from the project's .def ("Name@bytes @ordinal NONAME").
const std::map<int, std::string>& TavrelOrdinals() {
  // Read once on first use; a missing .def file gives an empty map, leaving every host-library
  // import unbound.
  static const std::map<int, std::string> ordinals = [] {
    std::map<int, std::string> result;
    FILE* def = std::fopen(VX_TAVREL_DEF, "r");
    if (def == nullptr) return result;
    char line[256];
    while (std::fgets(line, sizeof line, def) != nullptr) {
      char name[128];
      int ordinal = 0;
      // A line such as "Foo@8 @12 NONAME" stores result[12] = "Foo"; the byte count is skipped and
      // lines that do not match are ignored.
      if (std::sscanf(line, " %127[A-Za-z0-9_]@%*d @%d", name, &ordinal) == 2) result[ordinal] = name;
    }
    std::fclose(def);
    return result;
  }();
  return ordinals;
}

// Compared without regard to case, as Windows matches DLL names.
bool SameDll(const std::string& dll, const char* name) { return strcasecmp(dll.c_str(), name) == 0; }

}  // namespace

// ---------------------------------------------------------------- public

StackRange CurrentStackRange() {
  pthread_attr_t attr;
  void* stack = nullptr;
  size_t stackSize = 0;
  // When the attributes cannot be read, both ends stay null.
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &stack, &stackSize);
    pthread_attr_destroy(&attr);
  }
  return {stack, static_cast<uint8_t*>(stack) + stackSize};
}

ThreadBlock* CurrentThreadBlock() {
  // One block is made and kept in g_block; every later call returns it.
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
    // On failure the page is released and g_block stays null, so the next call tries again.
    if (!LoadFs(block)) {
      munmap(page, sizeof(ThreadBlock));
      return nullptr;
    }
    g_block = block;
  }
  return g_block;
}

uint32_t AllocateModuleTls(void* block) {
  // The first free slot is taken; 0xFFFFFFFF means all 64 are in use.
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
  // Out-of-range indexes, including 0xFFFFFFFF, are ignored.
  if (index >= uint32_t(kTlsSlots)) return;
  g_moduleTlsUsed[index] = false;
  g_moduleTls[index] = 0;
}

void* FindBinding(const Binding* table, size_t count, const std::string& name) {
  for (size_t i = 0; i < count; ++i)
    if (name == table[i].name) return table[i].address;
  return nullptr;
}

void* Resolve(const std::string& dll, const std::string& name, int ordinal) {
  if (SameDll(dll, "Tavrel.dll")) {
    if (ordinal < 0) return nullptr;  // the library's operations have no names
    auto it = TavrelOrdinals().find(ordinal);
    // An ordinal named in the .def file but not defined by the program is unbound.
    return it != TavrelOrdinals().end() ? ProgramSymbol(it->second) : nullptr;
  }
  if (ordinal >= 0) return nullptr;  // system DLLs are bound by name only
  if (SameDll(dll, "KERNEL32.dll")) {
    // The runtime's own KERNEL32 functions take precedence over the program's.
    if (void* own = CrtKernel32Function(name)) return own;
    return ProgramSymbol(name);
  }
  if (SameDll(dll, "GDI32.dll") || SameDll(dll, "USER32.dll")) return ProgramSymbol(name);
  if (SameDll(dll, "msvcrt.dll")) return MsvcrtFunction(name);
  return nullptr;
}

void* Trap(const std::string& what) {
  // One executable region is mapped on first use; stubs are never released.
  if (g_trapCode == nullptr) {
    void* p = mmap(nullptr, kTrapCodeSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    g_trapCode = static_cast<uint8_t*>(p);
  }
  // When the region is full, null is returned before the name is recorded.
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
  // Each stub takes a whole 16-byte slot, whatever its code needs.
  g_trapCodeUsed += kTrapStubSize;
  return stub;
}

// Guards nest: construction makes this one innermost and destruction restores the outer one, so
// they must end in reverse order.
Guard::Guard() : outer(g_guard) { g_guard = this; }
Guard::~Guard() { g_guard = outer; }

void Fail(const std::string& failure) {
  if (g_guard != nullptr) {
    g_guard->failure = failure;
    // Returns into GuardedCall's setjmp with 1, which makes it return false with this failure.
    std::longjmp(g_guard->buffer, 1);
  }
  std::fprintf(stderr, "\n[  FAILED  ] %s (outside any guarded call: the test program stops)\n", failure.c_str());
  // Flushed by hand because _Exit runs no exit handlers and flushes no streams.
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace vxt::win32
