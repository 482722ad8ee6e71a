// The registry of actions, conditions and expressions. Every entry is a static object that appends
// itself to the table of its kind while the library loads, so that registration order is the
// host's numbering. A plug-in registers all its entries in one translation unit, in host order,
// with the registration macros at the end of this header.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "framework/records.h"
#include "framework/services.h"

namespace vx {

// Parameter type codes.
enum ParamType : uint16_t {
  // actions and conditions
  PARAM_OBJECT = 1,
  PARAM_NUMBER = 22,
  PARAM_COMPARISON = 23,
  PARAM_COLOUR = 24,
  PARAM_MESH_FILE = 40,
  PARAM_TEXT = 45,
  PARAM_FILE_TEXT = 63,
  // expressions
  EXPR_PARAM_NUMBER = 1,
  EXPR_PARAM_TEXT = 3,
};

// Condition flags.
constexpr uint16_t kConditionFlags = 0x220;
constexpr uint16_t kRaisedConditionFlags = 0;

struct ParamDescriptor {
  std::vector<uint16_t> types;
  std::vector<const char*> prompts;
};

// Fills `d` from `n` pairs of (type code, prompt text) given as variable arguments.
ParamDescriptor* MakeParamDescriptor(ParamDescriptor* d, int n, ...);
ParamDescriptor* MakeParamDescriptorV(ParamDescriptor* d, int n, va_list args);

enum class AceKind { Condition = 0, Action = 1, Expression = 2 };

struct AceEntry {
  std::vector<uint16_t> paramTypes;
  std::vector<const char*> paramPrompts;  // declared after the types: freed first
  ConditionRoutine conditionRoutine = nullptr;
  ActionRoutine actionRoutine = nullptr;
  ExpressionRoutine expressionRoutine = nullptr;
  const char* title = nullptr;
  uint16_t flags = 0;

  AceEntry(const AceEntry&) = delete;
  AceEntry& operator=(const AceEntry&) = delete;

 protected:
  AceEntry(AceKind kind, uint32_t flags, const char* title, ParamDescriptor descriptor);
  ~AceEntry();
};

using AceTable = std::vector<AceEntry*>;

// The table of one kind; created empty before the first entry registers, destroyed after the last.
AceTable& Table(AceKind kind);

struct ConditionEntry : AceEntry {
  ConditionEntry(ConditionRoutine routine, uint32_t flags, const char* title, ParamDescriptor d);
};
struct ActionEntry : AceEntry {
  ActionEntry(ActionRoutine routine, uint32_t flags, const char* title, ParamDescriptor d);
};
struct ExpressionEntry : AceEntry {
  ExpressionEntry(ExpressionRoutine routine, uint32_t flags, const char* title, ParamDescriptor d);
};

// Descriptor from (type, prompt) pairs: Params(PARAM_NUMBER, "Enter X", PARAM_NUMBER, "Enter Y").
template <typename... Args>
ParamDescriptor Params(Args... pairs) {
  static_assert(sizeof...(pairs) % 2 == 0, "parameters come as (type, prompt) pairs");
  ParamDescriptor d;
  MakeParamDescriptor(&d, int(sizeof...(pairs) / 2), pairs...);
  return d;
}

// Seen by the Linux test build only: lets a test watch entries being torn down at unload.
using TeardownObserver = void (*)(const AceEntry* entry);
void SetTeardownObserver(TeardownObserver observer);

}  // namespace vx

// Defined in the plug-in itself: a call from position-independent code needs no GOT address.
#if !defined(_WIN32)
#pragma GCC visibility push(hidden)
#endif

namespace vx {

// ---- routine wrappers: no exception crosses into the host ----
using ConditionBody = int32_t (*)(RunDataHeader* rd, uint32_t p1, uint32_t p2);
using ActionBody = void (*)(RunDataHeader* rd, uint32_t p1, uint32_t p2);
using ExpressionBody = int32_t (*)(RunDataHeader* rd, ExprParams& params);

template <ConditionBody Body>
int32_t VX_STDCALL ConditionThunk(RunDataHeader* rd, uint32_t p1, uint32_t p2) noexcept {
  try {
    return Body(rd, p1, p2);
  } catch (...) {
    return 0;
  }
}

template <ActionBody Body>
int32_t VX_STDCALL ActionThunk(RunDataHeader* rd, uint32_t p1, uint32_t p2) noexcept {
  try {
    Body(rd, p1, p2);
  } catch (...) {
  }
  return 0;
}

template <ExpressionBody Body, uint16_t Kind>
int32_t VX_STDCALL ExpressionThunk(RunDataHeader* rd, uint32_t p) noexcept {
  try {
    ExprParams params(rd, p);
    if (!params.usable()) return EmptyResult(rd, Kind);  // the object has no reader
    return Body(rd, params);
  } catch (...) {
    return EmptyResult(rd, Kind);
  }
}

}  // namespace vx

// The shared entry point of three arguments that returns 0; also the routine of do-nothing entries.
extern "C" int32_t VX_STDCALL VxStubZero3(uint32_t, uint32_t, uint32_t) noexcept;

namespace vx {
inline ActionRoutine DoNothingRoutine() {
  return reinterpret_cast<ActionRoutine>(reinterpret_cast<void (*)()>(&VxStubZero3));
}
}  // namespace vx

// ---- registration, one line per entry, in host order ----
#define VX_CAT2_(a, b) a##b
#define VX_CAT_(a, b) VX_CAT2_(a, b)
#define VX_ENTRY_NAME_ VX_CAT_(vx_entry_, __COUNTER__)

#define VX_CONDITION(flags, title, body, ...) \
  static ::vx::ConditionEntry VX_ENTRY_NAME_(&::vx::ConditionThunk<body>, flags, title, ::vx::Params(__VA_ARGS__))
// An action: its routine hands the three words it is given to `body` and returns 0.
#define VX_ACTION(title, body, ...) \
  static ::vx::ActionEntry VX_ENTRY_NAME_(&::vx::ActionThunk<body>, 0, title, ::vx::Params(__VA_ARGS__))
// A do-nothing entry: its routine is the shared entry point of three arguments that returns 0.
#define VX_DO_NOTHING_ACTION(title, ...)                                                      \
  static ::vx::ActionEntry VX_ENTRY_NAME_(::vx::DoNothingRoutine(), 0, title, ::vx::Params(__VA_ARGS__))
#define VX_EXPRESSION(kind, title, body, ...) \
  static ::vx::ExpressionEntry VX_ENTRY_NAME_(&::vx::ExpressionThunk<body, kind>, kind, title, ::vx::Params(__VA_ARGS__))

#if !defined(_WIN32)
#pragma GCC visibility pop
#endif
