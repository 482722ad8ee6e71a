// The lean host's services and engine.
#include "bench/bench_host.h"

#include <benchmark/benchmark.h>

namespace vxb {

Script g_script;
namespace {
char g_resultBuffer[4096];
}  // namespace

uint32_t VX_STDCALL HostFetchActionParam(RunDataHeader*, uint32_t, uint32_t) { return g_script.Next(); }
uint32_t VX_STDCALL HostFetchFirst(RunDataHeader*, uint32_t, int32_t) {
  g_script.next = 0;
  return g_script.Next();
}
uint32_t VX_STDCALL HostFetchNext(RunDataHeader*, uint32_t, int32_t) { return g_script.Next(); }
char* VX_STDCALL HostAllocResultString(RunDataHeader*, uint32_t, uint32_t size) {
  return size <= sizeof g_resultBuffer ? g_resultBuffer : nullptr;
}
int32_t VX_STDCALL HostRaiseOwnCondition(RunDataHeader*, int32_t, uint32_t) { return 0; }

int32_t VX_CDECL EngineProc(RunDataHeader*, int32_t, EngineMessageBlock* request, EngineMessageBlock* reply) {
  benchmark::DoNotOptimize(request);
  if (reply != nullptr) {
    reply->flag = 1;
    reply->x = 1.0f;
  }
  return 0;
}

}  // namespace vxb
