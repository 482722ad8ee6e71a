// The shared framework and engine link, driven through a small test plug-in as the host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/messages.h"
#include "framework/registry_view.h"
#include "framework/services.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"
#include "vx_plugin_list.h"

using namespace vxt;
using vx::AceKind;
using vx::RunDataHeader;

namespace {

// Fields of the test plug-in's run data.
constexpr size_t kReader = 360, kEngine = 364, kLastInt = 368, kLastText = 376, kColours = 408, kLastObject = 416,
                 kStored = 424;

// Indices into the host's numbering of this plug-in's conditions, actions and expressions. Each
// enum must match the fixture's registration order exactly, because the tests pass these numbers
// to the frame.
enum Cond { C_ALWAYS, C_ON_RAISE, C_COMPARE_STORED, C_INT_IS };
enum Act {
  A_STORE_INT, A_STORE_FLOAT, A_STORE_TEXT, A_COLOURS, A_ATTACH, A_ENGINE_BY_FV, A_FIND_OBJECT, A_RAISE, A_QUERY,
  A_DEPRECATED, A_FORWARDED, A_STORE_INT_AGAIN, A_SEND_CODE, A_THROW
};
enum Expr { E_INT, E_FLOAT, E_TEXT, E_COPIED, E_SUM, E_MIX, E_ALIVE, E_REACHABLE, E_THROW, E_THROW_TEXT };

// A reference into the run data at a byte offset, so a test can both read a field and write it in
// place.
template <typename T>
T& At(RunDataHeader* rd, size_t offset) {
  return *vx::FieldAt<T>(rd, offset);
}

// Each test gets its own library and heap balance, plus a frame holding one fixture object at x
// 12, y -34. TearDown destroys the object and reports any errors the frame collected.
class FrameworkTest : public ::testing::Test {
 protected:
  PluginLibrary lib{"VorlanxTF"};
  // Declared before the frame, which is gone by its second reading.
  HeapBalance heapBalance{lib, nullptr, "the test and its frame"};
  Frame frame;
  RunDataHeader* obj = nullptr;

  // Creates the object with no edit data; the position arguments are what the creation test
  // checks.
  void SetUp() override { obj = frame.Create(lib, nullptr, 12, -34); }
  // A test that leaves obj null skips the destroy; the frame's error list is checked either way.
  void TearDown() override {
    if (obj != nullptr) frame.Destroy(lib, obj);
    EXPECT_TRUE(frame.errors.empty()) << ::testing::PrintToString(frame.errors);
  }
  // Reads the pointer afresh on each call, so a test that overwrites the reader field sees its own
  // value.
  vx::ExprParamReader* reader() { return At<vx::ExprParamReader*>(obj, kReader); }
};

// ---------------------------------------------------------------- information entry points

TEST(EntryPoints, GetInfosAnswersFixedValues) {
  // Only entry points are exercised here, so no frame or object is made.
  PluginLibrary lib("VorlanxTF");
  auto getInfos = lib.Export<int32_t(VX_STDCALL*)(int32_t)>("GetInfos");
  // Each pair is a query and its expected answer. Only 0, 2, 6 and 7 answer non-zero; every other
  // query, including 100 and -1, must answer 0.
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {0, 768}, {2, 256}, {6, 2}, {7, 287}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}, {100, 0}, {-1, 0}};
  // The query value is printed with each failure so a failing case can be identified.
  for (auto [query, answer] : cases) EXPECT_EQ(getInfos(query), answer) << "query " << query;
}

// Expected answers for one shipped plug-in, each compared with what its library exports. The
// counts must equal the sizes of the registered tables whenever the plug-in has any entries.
struct PluginRow {
  const char* name;
  const char* id;
  uint16_t editDataSize;
  uint32_t objectFlags;
  uint16_t extraFlags;
  uint16_t editDataVersion;
  int32_t runDataSize;
  int32_t handleResult;
  size_t headerSize;  // where the object's reader is kept
  uint16_t conditions, actions, expressions;
};

// Matched to the shipped list by file name, so the row order here does not matter.
const PluginRow kPlugins[] = {
    {"VorlanxMA", "VXMA", 1076, 0x901, 0, 2, 396, 1, 360, 19, 243, 52},
    {"VorlanxCA", "VXCA", 136, 0x910, 0, 1, 1056, 0, 636, 12, 58, 62},
    {"VorlanxMO", "VXMO", 20, 0x901, 0, 1, 416, 0, 360, 4, 13, 19},
    {"VorlanxPR", "VXPR", 176, 0x911, 0, 1, 1172, 2, 636, 13, 84, 80},
    {"VorlanxLI", "VXLI", 132, 0x901, 0, 1, 580, 1, 360, 11, 49, 44},
    {"VorlanxBI", "VXBI", 116, 0x911, 0, 2, 848, 2, 636, 13, 42, 40},
    {"VorlanxIM", "VXIM", 40, 0xB11, 0x88, 1, 712, 1, 672, 2, 13, 9},
    {"Vorlanx2T", "VX2T", 96, 0x10B11, 0x88, 1, 704, 1, 672, 1, 6, 4},
};

// The row of `rows` for each shipped plug-in, in the list's order; null for one the table lacks.
template <typename Row, size_t N>
std::vector<std::pair<const char*, const Row*>> RowsOfShippedPlugins(const Row (&rows)[N]) {
  // Uses a linear search for each shipped plug-in. A missing row becomes null, which lets the
  // caller name the plug-in in its failure.
  std::vector<std::pair<const char*, const Row*>> result;
  // The result follows kShippedPlugins' order, so every shipped plug-in is checked even when it
  // has no row.
  for (const vx::ShippedPlugin& plugin : vx::kShippedPlugins) {
    const Row* found = nullptr;
    for (const Row& row : rows)
      if (std::strcmp(row.name, plugin.file) == 0) found = &row;
    result.emplace_back(plugin.file, found);
  }
  return result;
}

// A plug-in whose own entries have not arrived yet registers none at all.
bool HasEntries(const vx::RunObjectInfos& infos) {
  // All three counts must be zero for a plug-in to count as having no entries.
  return infos.numConditions != 0 || infos.numActions != 0 || infos.numExpressions != 0;
}

// Loads each shipped plug-in in turn and checks its information answers, its routine arrays, and
// one object's creation, handling and destruction.
TEST(EntryPoints, RunObjectInfosOfEveryPlugin) {
  for (const auto& [file, found] : RowsOfShippedPlugins(kPlugins)) {
    SCOPED_TRACE(file);
    ASSERT_NE(found, nullptr) << "no expected values for " << file;
    const PluginRow& row = *found;
    PluginLibrary lib(row.name);
    vx::RunObjectInfos infos;
    // Fills the block with 0xCC first, so any byte the plug-in leaves unwritten still reads 0xCC
    // and the notWritten check can detect it.
    std::memset(&infos, 0xCC, sizeof infos);
    auto get = lib.Export<int32_t(VX_STDCALL*)(uint32_t, vx::RunObjectInfos*)>("GetRunObjectInfos");
    // The argument is arbitrary; the answers must not depend on it.
    ASSERT_EQ(get(0x12345678, &infos), 1);
    EXPECT_EQ(infos.editDataSize, row.editDataSize);
    EXPECT_EQ(infos.objectFlags, row.objectFlags);
    EXPECT_EQ(infos.hostByte, 100);
    EXPECT_EQ(infos.notWritten, 0xCC) << "the byte at 0x19 is not the plug-in's";
    EXPECT_EQ(infos.extraFlags, row.extraFlags);
    EXPECT_EQ(infos.editDataVersion, row.editDataVersion);
    // The identifier's bytes in memory are the id spelt backwards: for VXMA they read A, M, X, V.
    const uint8_t* idBytes = reinterpret_cast<const uint8_t*>(&infos.identifier);
    EXPECT_EQ(std::string(idBytes, idBytes + 4), std::string(row.id).substr(3, 1) + row.id[2] + row.id[1] + row.id[0])
        << "first character in the most significant byte";
    // When a registry is exported, the counts must equal the sizes of its tables.
    if (lib.hasRegistry()) {  // the registry view exists only in the Linux twins
      EXPECT_EQ(infos.numConditions, lib.table(AceKind::Condition).size());
      EXPECT_EQ(infos.numActions, lib.table(AceKind::Action).size());
      EXPECT_EQ(infos.numExpressions, lib.table(AceKind::Expression).size());
    }
    // A plug-in without entries skips the count and routine-array checks.
    if (HasEntries(infos)) {
      EXPECT_EQ(infos.numConditions, row.conditions);
      EXPECT_EQ(infos.numActions, row.actions);
      EXPECT_EQ(infos.numExpressions, row.expressions);
      // Each routine array holds a routine for every entry and a null after the last.
      for (uint16_t i = 0; i < infos.numConditions; ++i) EXPECT_NE(infos.conditions[i], nullptr) << "condition " << i;
      for (uint16_t i = 0; i < infos.numActions; ++i) EXPECT_NE(infos.actions[i], nullptr) << "action " << i;
      for (uint16_t i = 0; i < infos.numExpressions; ++i) EXPECT_NE(infos.expressions[i], nullptr) << "expression " << i;
      // Each array is indexed at its count to check the null after the last routine.
      EXPECT_EQ(infos.conditions[infos.numConditions], nullptr);
      EXPECT_EQ(infos.actions[infos.numActions], nullptr);
      EXPECT_EQ(infos.expressions[infos.numExpressions], nullptr);
    }
    // The size answer must not depend on the two arbitrary arguments.
    EXPECT_EQ(lib.Export<int32_t(VX_STDCALL*)(uint32_t, uint32_t)>("GetRunObjectDataSize")(7, 9), row.runDataSize);
    // The loader asked both with zero arguments: the same answers.
    const vx::RunObjectInfos& asked = lib.infos();
    // The two comparisons cover everything up to notWritten and then extraFlags up to pad22. This
    // skips the 0xCC byte and anything between it and extraFlags, and everything from pad22 on.
    EXPECT_EQ(std::memcmp(&asked, &infos, offsetof(vx::RunObjectInfos, notWritten)), 0);
    EXPECT_EQ(std::memcmp(&asked.extraFlags, &infos.extraFlags, offsetof(vx::RunObjectInfos, pad22) -
                                                                  offsetof(vx::RunObjectInfos, extraFlags)),
              0);
    EXPECT_EQ(lib.runDataSize(), row.runDataSize);

    // Declared before the frame, which is gone by its second reading.
    HeapBalance heapBalance(lib, nullptr, "an object made from no edit data, and its frame");
    // A separate frame for each plug-in, so the heap balance above covers only this object.
    Frame frame;
    // The reader is looked up at the plug-in's own header size, because the header size differs
    // between plug-ins.
    RunDataHeader* rd = frame.Create(lib, nullptr);
    const auto* reader = *vx::FieldAt<vx::ExprParamReader*>(rd, row.headerSize);
    ASSERT_NE(reader, nullptr) << "the reader sits in the first field after the host's header";
    // The reader must point back at the run data it was made for.
    EXPECT_EQ(reader->runData, rd);
    // Handle is called twice and must give the same answer both times.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(frame.Handle(lib, rd), row.handleResult);
    // Destroyed while the frame still exists, before the frame and the heap balance leave scope.
    frame.Destroy(lib, rd);
  }
}

// The routine arrays must follow the registry tables index by index, and must stay at the same
// addresses through a series of DllMain notifications.
TEST(EntryPoints, RoutineArraysFollowTheTablesAndSurviveNotifications) {
  PluginLibrary lib("VorlanxTF");
  // Copied, so it can be compared with a later answer.
  const vx::RunObjectInfos before = lib.infos();
  const auto& conditions = lib.table(AceKind::Condition);
  const auto& actions = lib.table(AceKind::Action);
  const auto& expressions = lib.table(AceKind::Expression);
  // These counts are the numbers of entries the fixture registers.
  ASSERT_EQ(before.numConditions, 4);
  ASSERT_EQ(before.numActions, 14);
  ASSERT_EQ(before.numExpressions, 10);
  // Each array slot must hold the routine of the table entry with the same number.
  for (size_t i = 0; i < conditions.size(); ++i) EXPECT_EQ(before.conditions[i], conditions[i]->conditionRoutine);
  for (size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(before.actions[i], actions[i]->actionRoutine);
  for (size_t i = 0; i < expressions.size(); ++i) EXPECT_EQ(before.expressions[i], expressions[i]->expressionRoutine);
  EXPECT_EQ(before.conditions[conditions.size()], nullptr);
  EXPECT_EQ(before.actions[actions.size()], nullptr);
  EXPECT_EQ(before.expressions[expressions.size()], nullptr);

  // Each notification must return 1 and must not rebuild the arrays.
  auto dllMain = lib.Export<int(VX_STDCALL*)(void*, uint32_t, void*)>("DllMain");
  for (uint32_t reason : {2u, 3u, 0u, 2u}) EXPECT_EQ(dllMain(nullptr, reason, nullptr), 1);
  // Zeroed, so a call that wrote nothing would show null arrays.
  vx::RunObjectInfos after{};
  lib.Export<int32_t(VX_STDCALL*)(uint32_t, vx::RunObjectInfos*)>("GetRunObjectInfos")(0, &after);
  // Compares the array addresses only; their contents were already checked above.
  EXPECT_EQ(after.conditions, before.conditions);
  EXPECT_EQ(after.actions, before.actions);
  EXPECT_EQ(after.expressions, before.expressions);
}

// Every fixed-value entry point answers its value; all names of one row share one routine.
TEST(EntryPoints, FixedValueStubs) {
  // Each row groups entry points that must resolve to one address and answer the same fixed value.
  PluginLibrary lib("VorlanxTF");
  using F0 = int32_t(VX_STDCALL*)();
  using F1 = int32_t(VX_STDCALL*)(uint32_t);
  using F2 = int32_t(VX_STDCALL*)(uint32_t, uint32_t);
  using F3 = int32_t(VX_STDCALL*)(uint32_t, uint32_t, uint32_t);
  using F4 = int32_t(VX_STDCALL*)(uint32_t, uint32_t, uint32_t, uint32_t);
  using F5 = int32_t(VX_STDCALL*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
  using F7 = int32_t(VX_STDCALL*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
  // Gives the names of one row, how many arguments they take, and whether their return value is
  // checked and what it must be.
  struct Row {
    std::vector<const char*> names;
    int args;
    bool hasResult;
    int32_t result;
  };
  // The argument counts here set which pointer type the switch below calls through; the switch
  // handles 0 to 5 and 7.
  const std::vector<Row> rows = {
      {{"UnloadObject", "PrepareToWriteObject", "CreateFromFile", "DuplicateObject", "SetTextAlignment", "SetTextClr",
        "InitParameter", "EditParameter", "StartFrame", "EndFrame", "ReleaseProperties", "GetDebugItem"}, 3, false, 0},
      {{"CreateObject"}, 3, true, -1},
      {{"LoadObject", "EditObject", "GetFilters"}, 4, true, 0},
      {{"GetConditionMenu", "GetActionMenu", "GetExpressionMenu", "GetPropValue", "GetPropCheck",
        "GetPropCreateParam", "EditProp"}, 3, true, 0},
      {{"EditorDisplay", "GetParameterString", "GetConditionTitle", "GetActionTitle", "GetExpressionParam"}, 5, false,
       0},
      {{"GetConditionCodeFromMenu", "GetActionCodeFromMenu", "GetExpressionCodeFromMenu"}, 2, true, -1},
      {{"Initialize", "UsesFile", "GetTextCaps", "GetTextAlignment", "GetTextClr", "GetConditionInfos",
        "GetActionInfos", "GetExpressionInfos", "UpdateEditStructure"}, 2, true, 0},
      {{"PutObject", "RemoveObject", "GetObjectRect", "UpdateFileNames", "GetConditionString", "GetActionString",
        "GetExpressionString", "GetExpressionTitle", "SetPropValue", "SetPropCheck", "ReleasePropCreateParam"}, 4,
       false, 0},
      {{"GetHelpFileName", "GetDependencies"}, 0, true, 0},
      {{"GetObjInfos"}, 7, false, 0},
      {{"GetProperties", "IsPropEnabled"}, 3, true, 1},
      {{"GetTextFont"}, 5, true, 1},
      {{"SetTextFont", "SetEditSize"}, 4, true, 1},
      {{"IsTransparent"}, 5, true, 0},
      {{"Free", "DisplayRunObject", "PauseRunObject", "ContinueRunObject", "GetDebugTree"}, 1, true, 0},
      {{"StartApp", "EndApp", "EditDebugItem"}, 2, false, 0},
  };
  // Keeps each row's routine, so no two rows share an address.
  std::vector<void*> rowRoutines;
  for (const Row& row : rows) {
    // A row's first name gives the address that every other name in it must match.
    void* first = lib.Symbol(row.names[0]);
    for (void* other : rowRoutines) EXPECT_NE(first, other) << row.names[0] << " shares another row's routine";
    rowRoutines.push_back(first);
    for (const char* name : row.names) {
      SCOPED_TRACE(name);
      // Every name is resolved separately and must be exported.
      void* routine = lib.Symbol(name);
      ASSERT_NE(routine, nullptr);
      EXPECT_EQ(routine, first) << "one shared routine per row";
      // Starts at 0, so a row whose count the switch does not handle would be called nowhere and
      // read 0.
      int32_t got = 0;
      switch (row.args) {  // the right argument count matters: the routine removes its arguments
        case 0: got = reinterpret_cast<F0>(routine)(); break;
        case 1: got = reinterpret_cast<F1>(routine)(1); break;
        case 2: got = reinterpret_cast<F2>(routine)(1, 2); break;
        case 3: got = reinterpret_cast<F3>(routine)(1, 2, 3); break;
        case 4: got = reinterpret_cast<F4>(routine)(1, 2, 3, 4); break;
        case 5: got = reinterpret_cast<F5>(routine)(1, 2, 3, 4, 5); break;
        case 7: got = reinterpret_cast<F7>(routine)(1, 2, 3, 4, 5, 6, 7); break;
      }
      // Rows without a checked result are still called, so a wrong argument count would still show
      // up.
      if (row.hasResult) {
        EXPECT_EQ(got, row.result);
      }
    }
  }
  // The do-nothing entries use the shared three-argument routine that returns 0.
  EXPECT_EQ(reinterpret_cast<void*>(lib.infos().actions[A_DEPRECATED]), lib.Symbol("GetConditionMenu"));
  // Plug-in-specific exports stay out of the plug-ins that do not have them.
  EXPECT_EQ(lib.Symbol("EnumElts"), nullptr);
  // GetRunObjectFont must not be exported by this library either.
  EXPECT_EQ(lib.Symbol("GetRunObjectFont"), nullptr);
  // A second library that must not export SetEditSize, although the fixture does.
  PluginLibrary primitive("VorlanxPR");
  EXPECT_EQ(primitive.Symbol("SetEditSize"), nullptr);
}

// ---------------------------------------------------------------- registry

TEST(Registry, EntriesInRegistrationOrderWithTheirDescriptions) {
  // Checks the action table's order, titles and parameter lists against the fixture's
  // registration.
  PluginLibrary lib("VorlanxTF");
  const auto& actions = lib.table(AceKind::Action);
  // The first four actions in registration order.
  const std::vector<std::string> titles = {"Store int %0", "Store float %0", "Store text %0", "Colours %0 %1 and %2"};
  for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(actions[i]->title, titles[i]);
  // Same title twice: two numbers, both callable.
  EXPECT_STREQ(actions[A_STORE_INT_AGAIN]->title, actions[A_STORE_INT]->title);

  // Only the action routine is set on an action.
  const vx::AceEntry* colours = actions[A_COLOURS];
  // The parameter codes are kept in registration order: the two colour parameters share one code
  // and the number follows.
  EXPECT_EQ(colours->paramTypes, (std::vector<uint16_t>{24, 24, 22}));
  ASSERT_EQ(colours->paramPrompts.size(), 3u);
  EXPECT_STREQ(colours->paramPrompts[2], "Enter value");
  // Actions carry flags 0 in every plug-in.
  EXPECT_EQ(colours->flags, 0);
  EXPECT_EQ(colours->conditionRoutine, nullptr);
  EXPECT_EQ(colours->expressionRoutine, nullptr);

  const auto& conditions = lib.table(AceKind::Condition);
  EXPECT_TRUE(conditions[C_ALWAYS]->paramTypes.empty());
  EXPECT_TRUE(conditions[C_ALWAYS]->paramPrompts.empty());
  // A plain condition is flagged 0x220, while the raised one registered with kRaisedConditionFlags
  // is flagged 0.
  EXPECT_EQ(conditions[C_ALWAYS]->flags, 0x220);
  EXPECT_EQ(conditions[C_ON_RAISE]->flags, 0);
  EXPECT_EQ(conditions[C_ALWAYS]->actionRoutine, nullptr);

  const auto& expressions = lib.table(AceKind::Expression);
  // An expression's flags follow its result kind: 0 for an integer, 1 for text, 2 for a float.
  EXPECT_EQ(expressions[E_INT]->flags, 0);
  EXPECT_EQ(expressions[E_TEXT]->flags, 1);
  EXPECT_EQ(expressions[E_FLOAT]->flags, 2);
  // The number parameter's code comes first, then the text's, in registration order.
  EXPECT_EQ(expressions[E_MIX]->paramTypes, (std::vector<uint16_t>{1, 3}));
  EXPECT_EQ(expressions[E_MIX]->conditionRoutine, nullptr);
  EXPECT_EQ(expressions[E_MIX]->actionRoutine, nullptr);
}

// The rules every plug-in's tables share: conditions flagged 0x220 except the ones the plug-in raises
// itself, the do-nothing entries on the shared routine, expression titles and result kinds, and the
// parameter codes each kind of entry may carry.
struct TableRules {
  // Matched against the shipped list by this file name.
  const char* name;
  // Condition numbers whose flags must be 0; every other condition must be flagged 0x220.
  std::vector<size_t> raisedConditions;
  // Action numbers that must use the shared do-nothing routine; no other action may use it.
  std::vector<size_t> doNothingActions;
};
// Every shipped plug-in needs a row here, or the rules test fails on it.
const TableRules kTableRules[] = {
    {"VorlanxMA", {0}, {23, 52, 81, 110}},
    {"VorlanxCA", {9}, {}},
    {"VorlanxMO", {2}, {}},
    {"VorlanxPR", {10, 12}, {}},
    {"VorlanxLI", {9, 10}, {}},
    {"VorlanxBI", {11, 12}, {6, 7, 8, 9, 10, 11, 40, 41}},
    {"VorlanxIM", {}, {4}},
    {"Vorlanx2T", {}, {}},
};

// A linear search; the lists are short.
bool Contains(const std::vector<size_t>& list, size_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
// The size check comes first, so the start offset passed to compare cannot underflow.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Applies the shared table rules to every shipped plug-in that has entries.
TEST(Registry, EveryPluginsTablesFollowTheSharedRules) {
  for (const auto& [file, found] : RowsOfShippedPlugins(kTableRules)) {
    SCOPED_TRACE(file);
    ASSERT_NE(found, nullptr) << "no table rules for " << file;
    const TableRules& rules = *found;
    PluginLibrary lib(rules.name);
    // A plug-in with no entries has no tables to check.
    if (!HasEntries(lib.infos())) continue;
    // The do-nothing actions must share this exported routine's address.
    const void* sharedZero3 = lib.Symbol("GetConditionMenu");
    ASSERT_NE(sharedZero3, nullptr);
    // An ASSERT inside this lambda returns from the lambda only, so a null title stops that
    // entry's checks and the loops go on.
    auto checkEntry = [](const vx::AceEntry* e, const char* kind, size_t i, std::vector<uint16_t> allowed) {
      ASSERT_NE(e->title, nullptr) << kind << " " << i;
      EXPECT_EQ(e->paramTypes.size(), e->paramPrompts.size()) << kind << " " << i;
      // Each entry may carry at most 16 parameters, and each must have a prompt.
      EXPECT_LE(e->paramTypes.size(), 16u) << kind << " " << i;
      for (const char* prompt : e->paramPrompts) EXPECT_NE(prompt, nullptr) << kind << " " << i;
      for (uint16_t type : e->paramTypes)
        EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), type) != allowed.end())
            << kind << " " << i << " \"" << e->title << "\" has parameter type " << type;
    };

    const auto& conditions = lib.table(AceKind::Condition);
    for (size_t i = 0; i < conditions.size(); ++i) {
      const vx::AceEntry* e = conditions[i];
      // Conditions may only carry the codes 22 and 23.
      checkEntry(e, "condition", i, {22, 23});
      // Flags are 0 exactly for the listed raised conditions and 0x220 for all others.
      EXPECT_EQ(e->flags, Contains(rules.raisedConditions, i) ? 0 : 0x220) << "condition " << i;
      EXPECT_NE(e->conditionRoutine, nullptr);
      EXPECT_EQ(e->actionRoutine, nullptr);
      EXPECT_EQ(e->expressionRoutine, nullptr);
    }
    const auto& actions = lib.table(AceKind::Action);
    for (size_t i = 0; i < actions.size(); ++i) {
      const vx::AceEntry* e = actions[i];
      // The parameter codes an action may carry.
      checkEntry(e, "action", i, {1, 22, 24, 40, 45, 63});
      EXPECT_EQ(e->flags, 0) << "action " << i;
      // The check runs both ways: a listed action must use the shared routine, and an unlisted one
      // must not.
      EXPECT_EQ(reinterpret_cast<const void*>(e->actionRoutine) == sharedZero3, Contains(rules.doNothingActions, i))
          << "action " << i << " \"" << e->title << "\": the shared do-nothing routine exactly for the listed entries";
      EXPECT_EQ(e->conditionRoutine, nullptr);
      EXPECT_EQ(e->expressionRoutine, nullptr);
    }
    const auto& expressions = lib.table(AceKind::Expression);
    for (size_t i = 0; i < expressions.size(); ++i) {
      const vx::AceEntry* e = expressions[i];
      // Expressions may only take parameter codes 1 and 3.
      checkEntry(e, "expression", i, {1, 3});
      // Every expression title ends in "(".
      EXPECT_TRUE(EndsWith(e->title, "(")) << "expression " << i << " \"" << e->title << "\"";
      EXPECT_LE(e->flags, 2) << "expression " << i;
      // Text results must match titles ending in "$(", in both directions.
      EXPECT_EQ(e->flags == 1, EndsWith(e->title, "$(")) << "expression " << i << " \"" << e->title
                                                         << "\": text results exactly for the $( names";
      EXPECT_NE(e->expressionRoutine, nullptr);
      EXPECT_EQ(e->conditionRoutine, nullptr);
      EXPECT_EQ(e->actionRoutine, nullptr);
    }
  }
}

// The observer lambda captures nothing, so it records into this global.
std::vector<const vx::AceEntry*> g_tornDown;

// Unloading the library must tear down every entry it registered, in the reverse of registration
// order.
TEST(Registry, EntriesAreTornDownInReverseOrderAtUnload) {
  // Collected while the library is loaded: conditions, then actions, then expressions.
  std::vector<const vx::AceEntry*> registered;
  {
    // The library unloads at the end of this block, and that is when the observer records.
    PluginLibrary lib("VorlanxTF");
    for (AceKind kind : {AceKind::Condition, AceKind::Action, AceKind::Expression})
      for (const vx::AceEntry* entry : lib.table(kind)) registered.push_back(entry);
    // Installs the observer that records each entry as it is torn down.
    lib.Export<vx::RegistryViewExport>(vx::kRegistryViewExport)()->setTeardownObserver(
        [](const vx::AceEntry* entry) { g_tornDown.push_back(entry); });
    // Cleared after the observer is set and before the unload, so only the unload's teardown is
    // recorded.
    g_tornDown.clear();
  }
  // The last expression is expected first and the first condition last.
  std::vector<const vx::AceEntry*> expected(registered.rbegin(), registered.rend());
  EXPECT_EQ(g_tornDown, expected);
}

// ---------------------------------------------------------------- object lifecycle

TEST_F(FrameworkTest, CreationMakesTheReaderAndCopiesThePosition) {
  // The reader must exist and point back at this object.
  ASSERT_NE(reader(), nullptr);
  EXPECT_EQ(reader()->runData, obj);
  EXPECT_NE(reinterpret_cast<void*>(reader()->fetch), nullptr);
  // SetUp placed the object at 12, -34, and creation must copy that position into the header.
  EXPECT_EQ(obj->x, 12);
  EXPECT_EQ(obj->y, -34);
}

// ---------------------------------------------------------------- parameters and results

TEST_F(FrameworkTest, ActionParametersAreFetchedByMode) {
  // Each parameter is fetched in its own mode, and the field it lands in is read back.
  frame.Action(lib, obj, A_STORE_INT, {Int(-5)});
  EXPECT_EQ(At<int32_t>(obj, kLastInt), -5);
  frame.Action(lib, obj, A_STORE_FLOAT, {Float(2.5f)});
  EXPECT_EQ(At<float>(obj, kStored), 2.5f);
  frame.Action(lib, obj, A_STORE_TEXT, {Text("hello")});
  EXPECT_STREQ(&At<char>(obj, kLastText), "hello");
  // A null text stores the empty text.
  frame.Action(lib, obj, A_STORE_TEXT, {NullText()});
  EXPECT_STREQ(&At<char>(obj, kLastText), "") << "a null text reads as the empty text";
  // The repeated action number reaches the same routine.
  frame.Action(lib, obj, A_STORE_INT_AGAIN, {Int(77)});
  EXPECT_EQ(At<int32_t>(obj, kLastInt), 77);
  // The condition compares its fetched parameter with the 77 just stored.
  EXPECT_EQ(frame.Condition(lib, obj, C_INT_IS, {Int(77)}), 1);
  EXPECT_EQ(frame.Condition(lib, obj, C_INT_IS, {Int(78)}), 0);
}

TEST_F(FrameworkTest, ColoursInFirstPlacesComeFromTheParameterWords) {
  // The two trailing arguments are the parameter words p1 and p2; only Int(9) is in the parameter
  // list.
  frame.Action(lib, obj, A_COLOURS, {Int(9)}, 0x00FF8040, 0x12345678);
  EXPECT_EQ(At<uint32_t>(obj, kColours), 0x00FF8040u);
  EXPECT_EQ(At<uint32_t>(obj, kColours + 4), 0x12345678u);
  EXPECT_EQ(At<int32_t>(obj, kLastInt), 9) << "only the third parameter is fetched";
  // Every parameter supplied was fetched.
  EXPECT_EQ(frame.lastUnfetched, 0);
  // No parameters are passed, only the first word.
  frame.Action(lib, obj, A_FORWARDED, {}, 0xABCDEF, 0);
  EXPECT_EQ(At<uint32_t>(obj, kColours), 0xABCDEFu) << "the forwarding routine hands its words on";
}

TEST_F(FrameworkTest, ComparisonConditionsTruncateTowardZero) {
  // Each case is a stored value and the integer the condition must answer. -0.0 gives 0, and both
  // NaN and 3e9, which is out of range, give INT32_MIN.
  const std::vector<std::pair<float, int32_t>> cases = {
      {2.9f, 2}, {-2.9f, -2}, {0.0f, 0}, {-0.0f, 0}, {std::nanf(""), INT32_MIN}, {3e9f, INT32_MIN}};
  for (auto [value, expected] : cases) {
    frame.Action(lib, obj, A_STORE_FLOAT, {Float(value)});
    EXPECT_EQ(frame.Condition(lib, obj, C_COMPARE_STORED), expected) << value;
  }
}

// Each result kind must leave the header flags as expected: the float bit 0x0002 is set for a
// float, and an integer result leaves the flags alone.
TEST_F(FrameworkTest, ExpressionResultsSetTheirHeaderBits) {
  // The float bit is preset so that an integer result can be seen not to clear it.
  obj->flags = 0x0002;
  At<int32_t>(obj, kLastInt) = 41;
  EXPECT_EQ(frame.Expression(lib, obj, E_INT), 41);
  EXPECT_EQ(obj->flags, 0x0002) << "an integer result leaves the flags alone";

  EXPECT_EQ(frame.FloatExpression(lib, obj, E_FLOAT), 0.0f);  // a 0.0 result still sets the float bit
  EXPECT_EQ(obj->flags & 0x0002, 0x0002);

  // The text is written straight into the fixture's buffer, which both text expressions read.
  std::strcpy(&At<char>(obj, kLastText), "own");
  EXPECT_EQ(frame.TextExpression(lib, obj, E_TEXT), "own");
  EXPECT_EQ(frame.TextExpression(lib, obj, E_COPIED), "own");
  // Only the copied variant asked the host for a buffer.
  EXPECT_EQ(frame.resultBuffersGiven, 1);
}

// When the host refuses the result buffer, the copied text must come back as the empty text.
TEST_F(FrameworkTest, RefusedResultBufferGivesAnEmptyText) {
  std::strcpy(&At<char>(obj, kLastText), "lost");
  frame.refuseResultBuffers = true;
  EXPECT_EQ(frame.TextExpression(lib, obj, E_COPIED), "");
}

// Parameters must arrive in order and in their own kinds.
TEST_F(FrameworkTest, ExpressionParametersInOrderWithTheirKinds) {
  EXPECT_EQ(frame.Expression(lib, obj, E_SUM, {Int(40), Int(2)}), 42);
  // 1.5 plus the length of "abc", which is 3, gives 4.5.
  EXPECT_EQ(frame.FloatExpression(lib, obj, E_MIX, {Float(1.5f), Text("abc")}), 4.5f);
  // A null text counts as length 0, leaving 1.5.
  EXPECT_EQ(frame.FloatExpression(lib, obj, E_MIX, {Float(1.5f), NullText()}), 1.5f);
}

TEST_F(FrameworkTest, NestedExpressionOfTheSameObjectLeavesTheOuterReaderIntact) {
  // The reader's step before any expression runs; it must be the same again afterwards.
  const vx::FetchStep idle = reader()->fetch;
  // Sum(Sum(Sum(1, 2), 3), Sum(4, 5)): the host evaluates the inner ones while the outer fetches.
  auto inner = [&](std::vector<Param> params) {
    // A lazy parameter runs an inner Sum on the same object only when the outer expression fetches
    // it.
    return Lazy(Param::Kind::Int, [this, params] { return uint32_t(frame.Expression(lib, obj, E_SUM, params)); });
  };
  // Sum(1, 2) is 3, so the first outer argument is Sum(3, 3), which is 6. Sum(4, 5) is 9, and 6
  // plus 9 gives 15.
  Param deepest = inner({Int(1), Int(2)});
  EXPECT_EQ(frame.Expression(lib, obj, E_SUM, {inner({deepest, Int(3)}), inner({Int(4), Int(5)})}), 15);
  // The step must also be back to idle once the nested expressions finish.
  EXPECT_EQ(reader()->fetch, idle) << "outside any expression the reader is back at its first step";
}

TEST_F(FrameworkTest, NoExceptionLeavesARoutine) {
  // The step is taken before any failure so it can be compared after one.
  const vx::FetchStep idle = reader()->fetch;
  // The host gets 0 back from an action whose routine threw.
  EXPECT_EQ(frame.Action(lib, obj, A_THROW), 0);
  // The -7 shows the routine's body ran before it threw.
  EXPECT_EQ(At<int32_t>(obj, kLastInt), -7);
  // An integer expression that throws answers 0.
  EXPECT_EQ(frame.Expression(lib, obj, E_THROW, {Int(1)}), 0);
  EXPECT_EQ(reader()->fetch, idle) << "the step is restored on the failing path too";
}

// An expression that cannot compute its value still answers a value of its kind: a text is the
// empty text with its bit, never a null pointer the host would read.
TEST_F(FrameworkTest, FailedExpressionsAnswerAnEmptyValueOfTheirKind) {
  // A text expression that fails answers the empty text.
  EXPECT_EQ(frame.TextExpression(lib, obj, E_THROW_TEXT, {Int(1)}), "");

  // The reader is kept so it can be put back before TearDown destroys the object.
  vx::ExprParamReader* kept = reader();
  At<vx::ExprParamReader*>(obj, kReader) = nullptr;  // as when there was no memory for the reader
  // Values are stored first, so a 0 or empty answer shows they were not read.
  At<int32_t>(obj, kLastInt) = 41;
  std::strcpy(&At<char>(obj, kLastText), "kept");
  // Without a reader, every kind answers its empty value even though values are stored.
  EXPECT_EQ(frame.Expression(lib, obj, E_INT), 0);
  EXPECT_EQ(frame.FloatExpression(lib, obj, E_FLOAT), 0.0f);
  EXPECT_EQ(frame.TextExpression(lib, obj, E_TEXT), "");
  EXPECT_EQ(frame.Expression(lib, obj, E_SUM, {Int(1), Int(2)}), 0);
  // Neither of Sum's two parameters was fetched.
  EXPECT_EQ(frame.lastUnfetched, 2) << "nothing is fetched without a reader";
  // The reader is put back so the object's destruction sees it.
  At<vx::ExprParamReader*>(obj, kReader) = kept;
}

// A raised condition must see the raise context inside its events, and those events may run the
// same object's actions.
TEST_F(FrameworkTest, RaisedConditionRunsEventsThatReenterTheObject) {
  // Starts at -1, so a value of 0 or 1 afterwards shows the handler ran.
  int32_t seenInside = -1;
  // Runs this handler when the object raises C_ON_RAISE.
  frame.OnRaise(obj, C_ON_RAISE, [&] {
    seenInside = frame.Condition(lib, obj, C_ON_RAISE);
    frame.Action(lib, obj, A_STORE_INT, {Int(123)});  // an action of the same object, inside the raise
    return seenInside;
  });
  // The action's parameter names the condition to raise.
  frame.Action(lib, obj, A_RAISE, {Int(C_ON_RAISE)});
  // Exactly one raise must be recorded, made by this object with this condition number.
  ASSERT_EQ(frame.raised.size(), 1u);
  EXPECT_EQ(frame.raised[0].object, obj);
  EXPECT_EQ(frame.raised[0].number, C_ON_RAISE);
  EXPECT_EQ(seenInside, 1) << "the condition reads the context stored before the raise";
  // After the raise, the flag reads 0 again.
  EXPECT_EQ(frame.Condition(lib, obj, C_ON_RAISE), 0);
  // The 123 was written by the action run inside the raise.
  EXPECT_EQ(At<int32_t>(obj, kLastInt), 123);
}

// ---------------------------------------------------------------- object lookup

TEST_F(FrameworkTest, FixedValueLookupSkipsFreeSlots) {
  // Free slots before, between and after the live objects (the test object sits in slot 0).
  RunDataHeader* a = frame.AddObject(0x100, 0, 3, 7);
  // Each fixed value is the creation id in the high half plus the object number in the low half,
  // so 7 * 65536 + 3 finds the object numbered 3.
  RunDataHeader* b = frame.AddObject(0x100, 0, 9, 7);
  // Each case is a fixed value and the object its lookup must find, or null for a miss.
  const struct {
    int32_t fixedValue;
    RunDataHeader* expected;
  } cases[] = {{7 * 65536 + 3, a}, {7 * 65536 + 9, b}, {7 * 65536 + 4, nullptr}, {0, obj}, {-1, nullptr}};
  for (const auto& c : cases) {
    // Each lookup overwrites lastObject, a miss included.
    frame.Action(lib, obj, A_FIND_OBJECT, {Int(c.fixedValue)});
    EXPECT_EQ(At<RunDataHeader*>(obj, kLastObject), c.expected) << c.fixedValue;
  }
}

// The fixed value wraps in 32 bits: a sign-extended object number, creation ids with the top bit set.
TEST_F(FrameworkTest, FixedValuesWrapIn32Bits) {
  // Each case gives the value the creation id and object number must produce, and a near miss that
  // must find nothing.
  const struct {
    uint16_t creationId;
    int16_t objectNumber;
    uint32_t fixedValue;
    uint32_t notFixedValue;  // a near miss (the halves joined without sign extension, or one id off)
  } cases[] = {
      {3, -1, 0x0002FFFFu, 0x0003FFFFu},
      {0x8000, -1, 0x7FFFFFFFu, 0x8000FFFFu},
      {0xFFFF, 5, 0xFFFF0005u, 0xFFFE0005u},
      {0, -2, 0xFFFFFFFEu, 0x0000FFFEu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.creationId);
    // The object is added with a number and then given the signed number under test.
    RunDataHeader* odd = frame.AddObject(0x100, 0, 5, c.creationId);
    odd->objectNumber = c.objectNumber;
    frame.Action(lib, obj, A_FIND_OBJECT, {Int(int32_t(c.fixedValue))});
    EXPECT_EQ(At<RunDataHeader*>(obj, kLastObject), odd);
    frame.Action(lib, obj, A_FIND_OBJECT, {Int(int32_t(c.notFixedValue))});
    EXPECT_EQ(At<RunDataHeader*>(obj, kLastObject), nullptr);
    // Each case's object is removed so the next case starts without it.
    frame.RemoveObject(odd);
  }
}

TEST_F(FrameworkTest, LookupsSeeNothingWithZeroOrNegativeCounts) {
  StandInEngine engine(frame);
  // Attaches an engine so liveness has something to check.
  frame.Action(lib, obj, A_ATTACH, {Object(engine.rd())});
  for (int32_t count : {0, -3}) {
    // With a count of 0 or below, even the test object's fixed value 0 finds nothing and the
    // engine is not alive.
    frame.SetObjectCount(count);
    frame.Action(lib, obj, A_FIND_OBJECT, {Int(0)});
    EXPECT_EQ(At<RunDataHeader*>(obj, kLastObject), nullptr);
    EXPECT_EQ(frame.Expression(lib, obj, E_ALIVE), 0);
  }
  // A count of 2 makes the remembered engine alive again.
  frame.SetObjectCount(2);
  EXPECT_EQ(frame.Expression(lib, obj, E_ALIVE), 1);
}

// ---------------------------------------------------------------- engines and messages

TEST_F(FrameworkTest, EngineChosenByObjectOrFixedValueMustBeVXEN) {
  // Only an object of the engine's kind may be attached; the other kind must be refused.
  StandInEngine engine(frame, vx::FourCC('V', 'X', 'E', 'N'), 4, 2);
  StandInEngine other(frame, vx::FourCC('V', 'X', 'M', 'E'), 6, 2);

  // An object of another kind is refused, and lastObject records null.
  frame.Action(lib, obj, A_ATTACH, {Object(other.rd())});
  EXPECT_EQ(At<RunDataHeader*>(obj, kLastObject), nullptr);
  frame.Action(lib, obj, A_ATTACH, {Object(nullptr)});
  EXPECT_EQ(At<RunDataHeader*>(obj, kLastObject), nullptr);
  // The refused object must receive no message.
  EXPECT_TRUE(other.messages.empty());

  // A lookup by fixed value refuses the wrong kind in the same way.
  frame.Action(lib, obj, A_ENGINE_BY_FV, {Int(other.fixedValue())});
  EXPECT_EQ(At<RunDataHeader*>(obj, kLastObject), nullptr);
  frame.Action(lib, obj, A_ENGINE_BY_FV, {Int(engine.fixedValue())});
  EXPECT_EQ(At<RunDataHeader*>(obj, kLastObject), engine.rd());

  // Attaching the right engine sends exactly one message, with no reply block.
  frame.Action(lib, obj, A_ATTACH, {Object(engine.rd())});
  ASSERT_EQ(engine.messages.size(), 1u);
  const auto& m = engine.messages[0];
  EXPECT_EQ(m.code, vx::MSG_ATTACH_TEXT);
  EXPECT_FALSE(m.hadReply);
  // The addressee is the engine and the subject is the attaching object.
  EXPECT_EQ(m.request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(m.request.subject, vx::Word(obj));
}

// The full catalogue: each code's number, and whether it travels with a reply block.
TEST_F(FrameworkTest, MessageCatalogueCodesAndReplyBlocks) {
  // Every catalogue index is sent once, and each sent message is checked against its code and
  // reply-block rule.
  StandInEngine engine(frame);
  frame.Action(lib, obj, A_ATTACH, {Object(engine.rd())});
  // The attach message is dropped so the messages line up with the catalogue indices.
  engine.messages.clear();
  // Each pair gives the code the catalogue index must send and whether that code travels with a
  // reply block.
  const std::vector<std::pair<int32_t, bool>> catalogue = {
      {1, false},  {4, false},  {6, false},  {7, false},  {11, false}, {15, false}, {17, true},  {18, true},
      {19, true},  {20, true},  {21, true},  {22, true},  {24, false}, {32, true},  {33, true},  {35, true},
      {36, true},  {37, true},  {38, true},  {40, false}, {41, false}, {42, true},  {43, true},  {64, true},
      {65, false}, {66, false}, {67, false}, {68, false}, {69, false}, {70, false}, {71, false}, {72, false},
      {73, true},  {74, false}, {75, true},  {76, false}, {77, false}, {82, false}, {83, true},  {84, false},
      {85, true},  {86, true},  {89, true},  {90, true},  {91, true},  {92, true},  {93, true},  {94, true},
      {95, true},  {96, false}, {97, true},  {98, true},  {99, true},  {100, true}, {101, true}};
  ASSERT_EQ(catalogue.size(), 55u);
  // One send for each index, in order.
  for (size_t i = 0; i < catalogue.size(); ++i) frame.Action(lib, obj, A_SEND_CODE, {Int(int32_t(i))});
  ASSERT_EQ(engine.messages.size(), catalogue.size());
  const vx::EngineMessageBlock zero{};
  vx::EngineMessageBlock fresh{};
  fresh.addressee = vx::Word(engine.rd());
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const auto& m = engine.messages[i];
    EXPECT_EQ(m.code, catalogue[i].first);
    EXPECT_EQ(m.hadReply, catalogue[i].second) << "code " << m.code;
    // Each request must equal a zeroed block whose only set field is the engine as addressee.
    EXPECT_EQ(std::memcmp(&m.request, &fresh, sizeof fresh), 0) << "a fresh zeroed block for code " << m.code;
    if (m.hadReply) {
      // A reply block, where one goes, reaches the engine all zero.
      EXPECT_EQ(std::memcmp(&m.replyOnEntry, &zero, sizeof zero), 0);
    }
  }
}

TEST_F(FrameworkTest, QueryReadsTheReplyWhileTheEngineIsInTheFrame) {
  StandInEngine engine(frame);
  frame.Action(lib, obj, A_ATTACH, {Object(engine.rd())});
  engine.handlers[vx::MSG_GET_POSITION] = [](const vx::EngineMessageBlock& request, vx::EngineMessageBlock* reply) {
    reply->x = 10.0f + float(request.a);
  };
  // Axis 2 gives 12, stored by the query.
  frame.Action(lib, obj, A_QUERY, {Int(2)});
  EXPECT_EQ(At<float>(obj, kStored), 12.0f);
  // An engine that is still in the frame is reachable.
  EXPECT_EQ(frame.Expression(lib, obj, E_REACHABLE), 1);
}

// The guarded send's reply block: for a code that takes one, the sender's presets reach the engine
// and come back with its answer; after a code that takes none, the whole block reads zero and the
// engine got no block. Called here directly: the routine is inline, compiled into each sender.
TEST_F(FrameworkTest, GuardedSendKeepsReplyPresetsOnlyForCodesThatTakeAReplyBlock) {
  StandInEngine engine(frame);
  engine.handlers[vx::MSG_GET_POSITION] = [](const vx::EngineMessageBlock&, vx::EngineMessageBlock* reply) {
    reply->x = 7.0f;
  };
  // The presets are filled with 0xA5 so they stand out from zero and from the answer.
  vx::EngineMessageBlock presets;
  std::memset(&presets, 0xA5, sizeof presets);
  // The expected block after the reply: the presets with only x replaced, since the handler writes
  // nothing else.
  vx::EngineMessageBlock answered = presets;
  answered.x = 7.0f;
  const vx::EngineMessageBlock zero{};
  struct Case {
    int32_t code;
    bool replyBlock;
    const vx::EngineMessageBlock* after;
  };
  // Case SetPosition takes no reply block and must leave all zero; GetPosition takes one and must
  // come back with the answer.
  for (const Case& c : {Case{vx::MSG_SET_POSITION_XYZ, false, &zero}, Case{vx::MSG_GET_POSITION, true, &answered}}) {
    SCOPED_TRACE(c.code);
    engine.messages.clear();
    vx::EngineMessageBlock reply = presets;
    // The guarded send is called directly, with a fresh request each time.
    ASSERT_TRUE(vx::SendToRememberedEngine(engine.rd(), obj, c.code, vx::NewRequest(engine.rd()), &reply));
    ASSERT_EQ(engine.messages.size(), 1u);
    const auto& m = engine.messages[0];
    EXPECT_EQ(m.code, c.code);
    EXPECT_EQ(m.hadReply, c.replyBlock);
    if (m.hadReply) {
      // The engine must see the caller's presets untouched.
      EXPECT_EQ(std::memcmp(&m.replyOnEntry, &presets, sizeof presets), 0) << "the presets reach the engine";
    }
    EXPECT_EQ(std::memcmp(&reply, c.after, sizeof reply), 0)
        << "reply block after the send: " << ::testing::PrintToString(reply);
  }
}

// Counts the calls that reach the replacement routine.
int g_replacementCalls = 0;
// Replaces the engine's message routine. It answers 0 and touches neither block.
int32_t VX_CDECL ReplacementProc(RunDataHeader*, int32_t, vx::EngineMessageBlock*, vx::EngineMessageBlock*) {
  ++g_replacementCalls;
  return 0;
}

// The engine's message routine must be read again at each send, not kept from the attach.
TEST_F(FrameworkTest, MessageRoutineIsReadAtEverySend) {
  StandInEngine engine(frame);
  frame.Action(lib, obj, A_ATTACH, {Object(engine.rd())});
  frame.Action(lib, obj, A_QUERY, {Int(0)});
  EXPECT_EQ(engine.Of(vx::MSG_GET_POSITION).size(), 1u);
  g_replacementCalls = 0;
  // Swaps the routine pointer in the engine's run data between two sends.
  reinterpret_cast<vx::EngineRunData*>(engine.rd())->messageProc = &ReplacementProc;
  frame.Action(lib, obj, A_QUERY, {Int(0)});
  EXPECT_EQ(g_replacementCalls, 1);
  EXPECT_EQ(engine.Of(vx::MSG_GET_POSITION).size(), 1u);
}

// A remembered engine that is gone, reused for another kind of object or without a message routine
// gets nothing; the stored value stays and the address stays remembered.
TEST_F(FrameworkTest, GuardAgainstAVanishedEngine) {
  // The ways a remembered engine can stop being reachable.
  enum class Fate { Leaves, ReusedAsOtherKind, NoMessageRoutine, ListCountedOut };
  // Each fate starts over with a fresh engine, attached again.
  for (Fate fate : {Fate::Leaves, Fate::ReusedAsOtherKind, Fate::NoMessageRoutine, Fate::ListCountedOut}) {
    SCOPED_TRACE(int(fate));
    StandInEngine engine(frame);
    frame.Action(lib, obj, A_ATTACH, {Object(engine.rd())});
    // The stored value is preset so that any reply would show as a change.
    At<float>(obj, kStored) = 5.0f;
    RunDataHeader* remembered = engine.rd();
    // Writes 99 if the message is delivered, which would overwrite the preset.
    engine.handlers[vx::MSG_GET_POSITION] = [](const vx::EngineMessageBlock&, vx::EngineMessageBlock* reply) {
      reply->x = 99.0f;
    };
    // Applies one fate to the engine after the attach.
    switch (fate) {
      case Fate::Leaves: engine.LeaveFrame(); break;
      case Fate::ReusedAsOtherKind: engine.ReuseRecordAs(vx::FourCC('V', 'X', 'L', 'I')); break;
      case Fate::NoMessageRoutine: engine.ClearMessageProc(); break;
      case Fate::ListCountedOut: frame.DetachFromList(engine.rd()); break;
    }
    // The count after the attach; the query must add nothing to it.
    const size_t sent = engine.messages.size();
    frame.Action(lib, obj, A_QUERY, {Int(1)});
    // The guarded query must not deliver its message, so the stored value is unchanged.
    EXPECT_EQ(At<float>(obj, kStored), 5.0f);
    EXPECT_EQ(engine.messages.size(), sent);
    // Reachability fails for every fate.
    EXPECT_EQ(frame.Expression(lib, obj, E_REACHABLE), 0);
    EXPECT_EQ(At<RunDataHeader*>(obj, kEngine), remembered) << "the stale address stays stored";
    // Liveness itself is address identity: a reused record still counts as alive.
    EXPECT_EQ(frame.Expression(lib, obj, E_ALIVE), fate == Fate::ReusedAsOtherKind || fate == Fate::NoMessageRoutine);
    // The detached engine is also removed from the frame before the next fate.
    if (fate == Fate::ListCountedOut) frame.RemoveObject(remembered);
  }
}

}  // namespace
