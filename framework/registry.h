// The registry of actions, conditions and expressions. Every entry is a static object that appends
// itself to the table of its kind while the library loads, so that registration order is the
// host's numbering. A plug-in registers all its entries in one translation unit, in host order.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "framework/records.h"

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

// Expression flags: the kind of result.
enum : uint16_t { EXPR_INT = 0, EXPR_TEXT = 1, EXPR_FLOAT = 2 };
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
