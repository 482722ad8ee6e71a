// The lean host's services and engine.
#include "bench/bench_host.h"

#include <benchmark/benchmark.h>

#include "framework/services.h"

namespace vxb {

// The one script that every fetch routine reads. A row fills it before each call.
Script g_script;
namespace {
char g_resultBuffer[4096];
}  // namespace

uint32_t VX_STDCALL HostFetchActionParam(RunDataHeader*, uint32_t, uint32_t) { return g_script.Next(); }
// The first expression fetch rewinds the script, so repeated evaluations read the same words. Next
// answers 0 past the end.
uint32_t VX_STDCALL HostFetchFirst(RunDataHeader*, uint32_t, int32_t) {
  g_script.next = 0;
  return g_script.Next();
}
uint32_t VX_STDCALL HostFetchNext(RunDataHeader*, uint32_t, int32_t) { return g_script.Next(); }
char* VX_STDCALL HostAllocResultString(RunDataHeader*, uint32_t, uint32_t size) {
  // One static buffer serves every result string, and a request over 4096 bytes gets null.
  return size <= sizeof g_resultBuffer ? g_resultBuffer : nullptr;
}
int32_t VX_STDCALL HostRaiseOwnCondition(RunDataHeader*, int32_t, uint32_t) { return 0; }

std::vector<uint32_t> ScriptOf(const Args& args, const BenchFrame& frame, uint32_t round) {
  static const char kConstantName[] = "fade";
  std::vector<uint32_t> words;
  for (int i = 0; i < args.count; ++i) {
    switch (args.words[i]) {
      // Round 0 gives 1.0 and round 1 gives 2.0, so setters that send only on a change see one at
      // every call.
      case Arg::Float: words.push_back(vx::FloatBits(float(round) + 1.0f)); break;
      case Arg::Integer: words.push_back(round + 1u); break;
      case Arg::Zero: words.push_back(0); break;
      case Arg::Half: words.push_back(vx::FloatBits(0.5f)); break;
      case Arg::Text: words.push_back(vx::Word(kConstantName)); break;
      // Slot 1 is the first host object after the object under test.
      case Arg::Node: words.push_back(uint32_t(vx::FixedValueOf(frame.at(1)))); break;
      case Arg::Engine: words.push_back(uint32_t(vx::FixedValueOf(frame.engine()))); break;
    }
  }
  return words;
}

int32_t VX_CDECL EngineProc(RunDataHeader*, int32_t, EngineMessageBlock* request, EngineMessageBlock* reply) {
  benchmark::DoNotOptimize(request);
  // Only a query hands over a reply, which always gets flag 1 and x 1.0.
  if (reply != nullptr) {
    reply->flag = 1;
    reply->x = 1.0f;
  }
  return 0;
}

}  // namespace vxb
