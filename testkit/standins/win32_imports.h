// What a 32-bit Windows DLL finds around it when the test kit loads it: the thread information
// block reached through FS, thread-local storage slots, and the binding of its imports (to the test
// program's KERNEL32, GDI32, USER32 and host-library stand-ins, to what the C/C++ runtime asks of
// KERNEL32 in crt_kernel32.h, and to the C library behind msvcrt.dll's names in msvcrt_adapters.h).
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxt::win32 {

constexpr int kTlsSlots = 64;

// The part of the thread information block the start-up code and the TLS functions reach.
struct ThreadBlock {
  uint32_t exceptionList;              // 0x00
  uint32_t stackBase;                  // 0x04
  uint32_t stackLimit;                 // 0x08
  uint32_t subSystemTib;               // 0x0C
  uint32_t fiberData;                  // 0x10
  uint32_t arbitraryUserPointer;       // 0x14
  uint32_t self;                       // 0x18
  uint32_t environmentPointer;         // 0x1C
  uint32_t processId;                  // 0x20
  uint32_t threadId;                   // 0x24
  uint32_t activeRpcHandle;            // 0x28
  uint32_t threadLocalStoragePointer;  // 0x2C: the modules' static TLS blocks, by TLS index
  uint32_t processBlock;               // 0x30
  uint32_t lastError;                  // 0x34
  uint8_t unused[0xE10 - 0x38];
  uint32_t tlsSlots[kTlsSlots];  // 0xE10: TlsAlloc's slots
  uint8_t rest[0x1000 - 0xF10];
};
static_assert(sizeof(ThreadBlock) == 0x1000);

// The calling thread's stack: its lowest address and the address just past its top (both null
// when the system does not say).
struct StackRange {
  void* low;
  void* high;
};
StackRange CurrentStackRange();

// The calling thread's block, made and loaded into FS on first use; null when the system refuses
// the segment (no image can run then).
ThreadBlock* CurrentThreadBlock();

// Static TLS of loaded modules: an index into the block's module array, and its release.
uint32_t AllocateModuleTls(void* block);
void FreeModuleTls(uint32_t index);

// One name a DLL exports, bound to a function (or datum) of the test kit.
struct Binding {
  const char* name;
  void* address;
};
// The address `name` is bound to in the `count` bindings of `table`; null when it is not there.
void* FindBinding(const Binding* table, size_t count, const std::string& name);

// The address one import of `dll` is bound to: by name (`ordinal` < 0) or by ordinal. Null when
// the test kit has nothing to bind it to.
void* Resolve(const std::string& dll, const std::string& name, int ordinal);

// A callable address that, when called, reports that the unbound import `what` was called.
void* Trap(const std::string& what);

// Calls into a loaded image run inside a guard: a fatal call of the image (an unbound import,
// abort, the runtime's fatal exit) ends the guarded call instead of the test program, and the
// guard reports what happened.
class Guard {
 public:
  Guard();
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  std::jmp_buf buffer;
  std::string failure;  // set when the guarded call was ended
  Guard* outer;
};
// Ends the innermost guarded call with `failure`; without a guard, ends the program loudly.
[[noreturn]] void Fail(const std::string& failure);

// Runs `call` under a new guard; true when it returned normally, else `failure` says why.
template <typename F>
bool GuardedCall(F&& call, std::string* failure) {
  Guard guard;
  if (setjmp(guard.buffer) == 0) {
    call();
    return true;
  }
  if (failure != nullptr) *failure = guard.failure;
  return false;
}

}  // namespace vxt::win32
