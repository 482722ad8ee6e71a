#include "framework/registry.h"

#include <utility>

namespace vx {

namespace {
TeardownObserver g_teardownObserver = nullptr;
}

ParamDescriptor* MakeParamDescriptorV(ParamDescriptor* d, int n, va_list args) {
  d->types.clear();
  d->prompts.clear();
  if (n > 0) {  // one block per list: every entry of a plug-in is built so while the library loads
    d->types.reserve(size_t(n));
    d->prompts.reserve(size_t(n));
  }
  for (int i = 0; i < n; ++i) {
    const int code = va_arg(args, int);
    const char* prompt = va_arg(args, const char*);
    d->types.push_back(uint16_t(code));
    d->prompts.push_back(prompt);
  }
  return d;
}

ParamDescriptor* MakeParamDescriptor(ParamDescriptor* d, int n, ...) {
  va_list args;
  va_start(args, n);
  MakeParamDescriptorV(d, n, args);
  va_end(args);
  return d;
}

AceTable& Table(AceKind kind) {
  // Constructed on first use, i.e. before the first entry appends itself, and therefore destroyed
  // after the last entry at unload.
  static AceTable tables[3];
  return tables[int(kind)];
}

AceEntry::AceEntry(AceKind kind, uint32_t entryFlags, const char* entryTitle, ParamDescriptor descriptor)
    // The descriptor is the entry's own (taken by value) and released right after: its lists become
    // the entry's without a second copy.
    : paramTypes(std::move(descriptor.types)), paramPrompts(std::move(descriptor.prompts)), title(entryTitle),
      flags(uint16_t(entryFlags)) {
  Table(kind).push_back(this);
}

AceEntry::~AceEntry() {
  if (g_teardownObserver != nullptr) g_teardownObserver(this);
}

ConditionEntry::ConditionEntry(ConditionRoutine routine, uint32_t f, const char* t, ParamDescriptor d)
    : AceEntry(AceKind::Condition, f, t, std::move(d)) {
  conditionRoutine = routine;
}

ActionEntry::ActionEntry(ActionRoutine routine, uint32_t f, const char* t, ParamDescriptor d)
    : AceEntry(AceKind::Action, f, t, std::move(d)) {
  actionRoutine = routine;
}

ExpressionEntry::ExpressionEntry(ExpressionRoutine routine, uint32_t f, const char* t, ParamDescriptor d)
    : AceEntry(AceKind::Expression, f, t, std::move(d)) {
  expressionRoutine = routine;
}

void SetTeardownObserver(TeardownObserver observer) { g_teardownObserver = observer; }

}  // namespace vx
