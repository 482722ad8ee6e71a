// A target that breaks as VX_FUZZ_SELFTEST says, so that tools/fuzz-selftest.sh can see
// tools/fuzz.sh fail it, with the reason, for each way a target can go wrong. Each fault but the
// leak and the exit at start comes on the 50th input, once the run is under way.
//   none          a target that holds (the control)
//   property      a property does not hold
//   leak          every input leaves 64 bytes allocated
//   crash         a write to an address where nothing is mapped
//   ubsan         a signed overflow
//   exit0         the process exits with status 0
//   exit3         the process exits with status 3
//   sigusr1       the process sends itself SIGUSR1, which libFuzzer answers by exiting with 0
//   init-exit     LLVMFuzzerInitialize exits with status 0
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"

namespace {

const char* g_fault = "none";
int g_inputs = 0;

bool Is(const char* fault) { return std::strcmp(g_fault, fault) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* fault = std::getenv("VX_FUZZ_SELFTEST")) g_fault = fault;
  if (Is("init-exit")) std::exit(0);
  return 0;
}

int vxf::TestOneInput(const uint8_t* data, size_t size) {
  // Some branches on the input, so that libFuzzer finds paths to follow.
  static volatile int digits;
  for (size_t i = 0; i < size; ++i)
    if (data[i] >= '0' && data[i] <= '9') digits = digits + 1;
  if (Is("leak")) {
    static char* volatile kept;
    kept = new char[64];
  }
  if (++g_inputs != 50) return 0;
  if (Is("property")) VX_FUZZ_CHECK(g_inputs != 50);
  if (Is("crash")) {
    int* volatile nowhere = reinterpret_cast<int*>(uintptr_t(16));
    *nowhere = 1;
  }
  if (Is("ubsan")) {
    volatile int most = INT_MAX;
    digits = most + g_inputs;
  }
  if (Is("exit0")) _exit(0);
  if (Is("exit3")) _exit(3);
  if (Is("sigusr1")) std::raise(SIGUSR1);
  return 0;
}
