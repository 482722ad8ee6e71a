/*
 * Compares a plug-in library's registered condition, action and expression entries with expected
 * rows through gtest expectations. Both functions read the library's table of a kind and the
 * RunObjectInfos handed to the host. They check that the host's routine array, at each entry's
 * number, holds that entry's own routine. CheckEntryTable covers one kind, including the count and
 * the array's null terminator. CheckKindedEntries takes a mixed list, numbers each kind's rows
 * separately and checks which entries use the shared do-nothing routine.
 */
#include "testkit/entry_table.h"

#include <gtest/gtest.h>

namespace vxt {

void CheckEntryTable(const PluginLibrary& lib, vx::AceKind kind, const std::vector<EntryRow>& rows) {
  using vx::AceKind;
  const vx::RunObjectInfos& infos = lib.infos();
  // The same choice by kind picks the host's count here, the routine array below and the entry's
  // routine slot inside the loop.
  const size_t count = kind == AceKind::Condition ? infos.numConditions
                       : kind == AceKind::Action  ? infos.numActions
                                                  : infos.numExpressions;
  // Each kind's array has its own function-pointer type. Viewing all three as arrays of void* lets
  // one loop compare them.
  void* const* routines = kind == AceKind::Condition ? reinterpret_cast<void* const*>(infos.conditions)
                          : kind == AceKind::Action  ? reinterpret_cast<void* const*>(infos.actions)
                                                     : reinterpret_cast<void* const*>(infos.expressions);
  const vx::AceTable& table = lib.table(kind);
  // Both the table's size and the count given to the host must equal the number of rows: three
  // rows need three entries and a count of 3. The ASSERTs stop before the loop could index past
  // either.
  ASSERT_EQ(table.size(), rows.size());
  ASSERT_EQ(count, rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // Every failure inside the loop is labelled with the entry's number and expected title.
    SCOPED_TRACE("entry " + std::to_string(i) + " " + rows[i].title);
    const vx::AceEntry& e = *table[i];
    EXPECT_STREQ(e.title, rows[i].title);
    EXPECT_EQ(e.paramTypes, rows[i].types);
    ASSERT_EQ(e.paramPrompts.size(), rows[i].prompts.size());
    for (size_t p = 0; p < rows[i].prompts.size(); ++p) EXPECT_EQ(e.paramPrompts[p], rows[i].prompts[p]);
    EXPECT_EQ(e.flags, rows[i].flags);
    void* own = kind == AceKind::Condition  ? reinterpret_cast<void*>(e.conditionRoutine)
                : kind == AceKind::Action   ? reinterpret_cast<void*>(e.actionRoutine)
                                            : reinterpret_cast<void*>(e.expressionRoutine);
    EXPECT_EQ(routines[i], own) << "the host's array holds the entry's routine at its number";
    EXPECT_NE(own, nullptr);
    // Each non-null slot adds 1, so `filled` is 1 only when exactly one of the three routine slots
    // is set.
    const int filled = (e.conditionRoutine != nullptr) + (e.actionRoutine != nullptr) + (e.expressionRoutine != nullptr);
    EXPECT_EQ(filled, 1) << "only the slot of the entry's kind is set";
  }
  // The slot one past the last entry must hold null: with 3 rows, routines[3].
  EXPECT_EQ(routines[rows.size()], nullptr);
}

void CheckKindedEntries(const PluginLibrary& lib, const std::vector<KindedEntryRow>& rows) {
  using vx::AceKind;
  const vx::RunObjectInfos& infos = lib.infos();
  // The do-nothing entries use the shared three-argument routine that answers 0.
  const void* sharedZero3 = lib.Symbol("GetConditionMenu");
  ASSERT_NE(sharedZero3, nullptr);

  // `next` holds, per kind, the number the following row of that kind gets, indexed by the kind's
  // value. For example, rows Action, Condition, Action are checked as action 0, condition 0 and
  // action 1.
  size_t next[3] = {0, 0, 0};
  for (const KindedEntryRow& row : rows) {
    const size_t n = next[int(row.kind)]++;
    SCOPED_TRACE(row.title + " #" + std::to_string(n));
    const vx::AceTable& table = lib.table(row.kind);
    // Stops before reading past the table when the rows list more entries of a kind than the
    // plug-in registered.
    ASSERT_LT(n, table.size());
    const vx::AceEntry& entry = *table[n];
    EXPECT_EQ(entry.title, row.title);
    EXPECT_EQ(entry.paramTypes, row.types);
    ASSERT_EQ(entry.paramPrompts.size(), row.prompts.size());
    for (size_t i = 0; i < row.prompts.size(); ++i) EXPECT_EQ(entry.paramPrompts[i], row.prompts[i]);
    EXPECT_EQ(entry.flags, row.flags);
    const void* routine = nullptr;
    switch (row.kind) {
      case AceKind::Condition:
        routine = reinterpret_cast<const void*>(infos.conditions[n]);
        EXPECT_EQ(infos.conditions[n], entry.conditionRoutine);
        break;
      case AceKind::Action:
        routine = reinterpret_cast<const void*>(infos.actions[n]);
        EXPECT_EQ(infos.actions[n], entry.actionRoutine);
        break;
      case AceKind::Expression:
        routine = reinterpret_cast<const void*>(infos.expressions[n]);
        EXPECT_EQ(infos.expressions[n], entry.expressionRoutine);
        break;
    }
    EXPECT_NE(routine, nullptr);
    // Compared as booleans, so a row marked doNothing must have the shared routine and every other
    // row must have a different one.
    EXPECT_EQ(routine == sharedZero3, row.doNothing);
  }
}

}  // namespace vxt
