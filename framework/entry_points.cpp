// The host-facing entry points: information, object lifecycle and the fixed-value stubs.
#include <new>

#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/registry_view.h"
#include "framework/services.h"

namespace vx {
namespace {

constexpr uint32_t kProcessAttach = 1;
constexpr uint8_t kHostByte = 100;

ConditionRoutine* g_conditionRoutines = nullptr;
ActionRoutine* g_actionRoutines = nullptr;
ExpressionRoutine* g_expressionRoutines = nullptr;

// One null-terminated array of the routines of one table, in host numbering.
template <typename Routine>
Routine* BuildRoutineArray(AceKind kind, Routine AceEntry::*slot) {
  const AceTable& table = Table(kind);
  Routine* routines = new Routine[table.size() + 1];
  for (size_t i = 0; i < table.size(); ++i) routines[i] = table[i]->*slot;
  routines[table.size()] = nullptr;
  return routines;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

VX_EXPORT int VX_STDCALL DllMain(void* /*module*/, uint32_t reason, void* /*reserved*/) {
  if (reason != kProcessAttach) return 1;  // thread notifications and detach leave the arrays alone
  try {
    g_conditionRoutines = BuildRoutineArray(AceKind::Condition, &AceEntry::conditionRoutine);
    g_actionRoutines = BuildRoutineArray(AceKind::Action, &AceEntry::actionRoutine);
    g_expressionRoutines = BuildRoutineArray(AceKind::Expression, &AceEntry::expressionRoutine);
  } catch (...) {
    return 0;  // no memory for the arrays: refuse the load rather than hand the host nulls
  }
  return 1;
}

VX_EXPORT int32_t VX_STDCALL GetInfos(int32_t query) {
  switch (query) {
    case 0: return 0x300;
    case 2: return 0x100;
    case 6: return 2;
    case 7: return 0x11F;
    default: return 0;
  }
}

VX_EXPORT int32_t VX_STDCALL GetRunObjectInfos(uint32_t /*unused*/, RunObjectInfos* infos) {
  if (infos == nullptr) return 1;
  const PluginConstants& k = plugin::kConstants;
  infos->conditions = g_conditionRoutines;
  infos->actions = g_actionRoutines;
  infos->expressions = g_expressionRoutines;
  infos->numConditions = uint16_t(Table(AceKind::Condition).size());
  infos->numActions = uint16_t(Table(AceKind::Action).size());
  infos->numExpressions = uint16_t(Table(AceKind::Expression).size());
  infos->editDataSize = k.editDataSize;
  infos->objectFlags = k.objectFlags;
  infos->hostByte = kHostByte;
  infos->extraFlags = k.extraFlags;
  infos->identifier = k.identifier;
  infos->editDataVersion = k.editDataVersion;
  return 1;
}

VX_EXPORT int32_t VX_STDCALL GetRunObjectDataSize(uint32_t, uint32_t) {
  return int32_t(plugin::kConstants.runDataSize);
}

VX_EXPORT int32_t VX_STDCALL CreateRunObject(RunDataHeader* rd, const void* editData,
                                             const CreationRecord* creation) {
  if (rd == nullptr) return 0;
  try {
    // Without memory for the reader the object still works; its expressions answer 0.
    ReaderSlot(rd) = new (std::nothrow) ExprParamReader{rd, &FetchFirstExprParam};
    if (creation != nullptr) {
      rd->x = creation->x;
      rd->y = creation->y;
    }
    plugin::Create(rd, editData, creation);
  } catch (...) {
  }
  return 0;
}

VX_EXPORT int32_t VX_STDCALL HandleRunObject(RunDataHeader* rd) {
  try {
    if (rd != nullptr) plugin::Handle(rd);
  } catch (...) {
  }
  return plugin::kConstants.handleResult;
}

VX_EXPORT int32_t VX_STDCALL DestroyRunObject(RunDataHeader* rd, uint32_t /*unused*/) {
  if (rd == nullptr) return 0;
  try {
    plugin::Destroy(rd);
  } catch (...) {
  }
  delete ReaderSlot(rd);
  ReaderSlot(rd) = nullptr;
  return 0;
}

// ---- the shared fixed-value routines; each serves every entry point of one row ----
void VX_STDCALL VxStubNone3(uint32_t, uint32_t, uint32_t) noexcept {}
int32_t VX_STDCALL VxStubMinusOne3(uint32_t, uint32_t, uint32_t) noexcept { return -1; }
int32_t VX_STDCALL VxStubZero4(uint32_t, uint32_t, uint32_t, uint32_t) noexcept { return 0; }
int32_t VX_STDCALL VxStubZero3(uint32_t, uint32_t, uint32_t) noexcept { return 0; }
void VX_STDCALL VxStubNone5(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) noexcept {}
int32_t VX_STDCALL VxStubMinusOne2(uint32_t, uint32_t) noexcept { return -1; }
int32_t VX_STDCALL VxStubZero2(uint32_t, uint32_t) noexcept { return 0; }
void VX_STDCALL VxStubNone4(uint32_t, uint32_t, uint32_t, uint32_t) noexcept {}
int32_t VX_STDCALL VxStubZero0() noexcept { return 0; }
void VX_STDCALL VxStubNone7(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) noexcept {}
int32_t VX_STDCALL VxStubOne3(uint32_t, uint32_t, uint32_t) noexcept { return 1; }
int32_t VX_STDCALL VxStubOne5(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) noexcept { return 1; }
int32_t VX_STDCALL VxStubOne4(uint32_t, uint32_t, uint32_t, uint32_t) noexcept { return 1; }
int32_t VX_STDCALL VxStubZero5(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) noexcept { return 0; }
int32_t VX_STDCALL VxStubZero1(uint32_t) noexcept { return 0; }
void VX_STDCALL VxStubNone2(uint32_t, uint32_t) noexcept {}

#if !defined(_WIN32)
// The Linux build exports every host name as an alias of its shared routine (the Windows build
// does the same through its .def file), and lets the tests read the registry.
#define VX_EXPORT_ALIAS(name, routine) \
  VX_EXPORT decltype(routine) name __attribute__((alias(#routine)));
#include "vx_export_aliases.h"

VX_EXPORT const RegistryView* VxRegistryForTests() {
  static const RegistryView view = {
      {&Table(AceKind::Condition), &Table(AceKind::Action), &Table(AceKind::Expression)},
      &SetTeardownObserver};
  return &view;
}
#endif

}  // extern "C"
