// The baseline of a plug-in's load: a library with the framework and the same registry as one
// plug-in (the same entries of each kind, in the same order, with the same parameter types), whose
// routines do nothing. Loading it costs what registering that plug-in's entries makes unavoidable.
// Its lines are written by vx_registry_dump from the built plug-in (see bench/CMakeLists.txt), and
// the benchmark refuses to run when this registry and the plug-in's differ.
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"

namespace {

using namespace vx;

const char kPrompt[] = "Enter value";

int32_t BaselineCondition(RunDataHeader*, uint32_t, uint32_t) { return 0; }
void BaselineAction(RunDataHeader*, uint32_t, uint32_t) {}
int32_t BaselineExpression(RunDataHeader*, ExprParams&) { return 0; }

// The generated lines, one static entry each, registered as a plug-in registers its own.
#define VX_BASELINE_CONDITION(...) VX_CONDITION(kConditionFlags, "%o : Baseline", BaselineCondition, __VA_ARGS__);
#define VX_BASELINE_ACTION(...) VX_ACTION("Baseline %0", BaselineAction, __VA_ARGS__);
#define VX_BASELINE_EXPRESSION(...) VX_EXPRESSION(EXPR_INT, "Baseline(", BaselineExpression, __VA_ARGS__);
#include VX_BASELINE_ENTRIES

}  // namespace

namespace vx::plugin {

const PluginConstants kConstants = {FourCC('V', 'X', 'B', 'L'), 40, 0x901, 0, 1, 440, 360, 1};

void Create(RunDataHeader*, const void*, const CreationRecord*) {}
void Handle(RunDataHeader*) {}
void Destroy(RunDataHeader*) {}

}  // namespace vx::plugin
