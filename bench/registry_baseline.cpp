// The baseline of a plug-in's load: a library with the framework, the same
// number of static entries of each kind as one plug-in, in the same order and
// with the same number of parameters each (the lines come from that plug-in's
// own registration, see bench/CMakeLists.txt), and routines that do nothing.
// Loading it costs what the registry's rules make unavoidable for that plug-in.
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"

namespace {

using namespace vx;

const char kPrompt[] = "Enter value";

int32_t BaselineCondition(RunDataHeader*, uint32_t, uint32_t) { return 0; }
void BaselineAction(RunDataHeader*, uint32_t, uint32_t) {}
int32_t BaselineExpression(RunDataHeader*, ExprParams&) { return 0; }

#include VX_BASELINE_ENTRIES

}  // namespace

namespace vx::plugin {

const PluginConstants kConstants = {FourCC('V', 'X', 'B', 'L'), 40, 0x901, 0, 1, 440, 360, 1};

void Create(RunDataHeader*, const void*, const CreationRecord*) {}
void Handle(RunDataHeader*) {}
void Destroy(RunDataHeader*) {}

}  // namespace vx::plugin
