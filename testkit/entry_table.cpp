#include "testkit/entry_table.h"

#include <gtest/gtest.h>

namespace vxt {

void CheckEntryTable(const PluginLibrary& lib, vx::AceKind kind, const std::vector<EntryRow>& rows) {
  using vx::AceKind;
  const vx::RunObjectInfos& infos = lib.infos();
  const size_t count = kind == AceKind::Condition ? infos.numConditions
                       : kind == AceKind::Action  ? infos.numActions
                                                  : infos.numExpressions;
  void* const* routines = kind == AceKind::Condition ? reinterpret_cast<void* const*>(infos.conditions)
                          : kind == AceKind::Action  ? reinterpret_cast<void* const*>(infos.actions)
                                                     : reinterpret_cast<void* const*>(infos.expressions);
  const vx::AceTable& table = lib.table(kind);
  ASSERT_EQ(table.size(), rows.size());
  ASSERT_EQ(count, rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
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
    const int filled = (e.conditionRoutine != nullptr) + (e.actionRoutine != nullptr) + (e.expressionRoutine != nullptr);
    EXPECT_EQ(filled, 1) << "only the slot of the entry's kind is set";
  }
  EXPECT_EQ(routines[rows.size()], nullptr);
}

}  // namespace vxt
