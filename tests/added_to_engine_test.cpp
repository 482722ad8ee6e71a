// "%o : Added to Vorlanx Engine (%0)" in every plug-in that has it: true only for the fixed value
// of the engine that the object was added to. An object that was never added must not count as
// added to a fixed value that names nothing, although neither side names an engine then.
//
// The camera's condition 0 asks the named engine about its stack instead of comparing; it is
// checked with the camera stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "framework/records.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/gdi32_standin.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"
#include "testkit/standins/tavrel_standin.h"

using namespace vxt;

namespace {

constexpr uint32_t kVXEN = vx::FourCC('V', 'X', 'E', 'N');
constexpr uint32_t kVXLI = vx::FourCC('V', 'X', 'L', 'I');
// No object of the fixture has this fixed value.
constexpr int32_t kNamesNothing = 0x7FFF0000;

struct PluginCase {
  const char* name;
  int addedCondition;  // "%o : Added to Vorlanx Engine (%0)"
  int addAction;       // "Add to Vorlanx Engine (%0)"
};
// The node plug-ins share one routine; the two overlays have their own.
const PluginCase kPlugins[] = {
    {"VorlanxLI", 0, 0}, {"VorlanxPR", 0, 0}, {"VorlanxBI", 0, 0}, {"VorlanxIM", 0, 0}, {"Vorlanx2T", 0, 0},
};
void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.name; }

enum class Before { NeverAdded, AddedToTheEngine, AddedElsewhere };
enum class Named { Nothing, NonEngine, TheEngine };

class AddedToEngine : public ::testing::TestWithParam<PluginCase> {
 protected:
  void SetUp() override {
    ResetTavrel();
    ResetGdi();
    InstallTavrel(frame);
  }
  void TearDown() override {
    for (const std::string& e : frame.errors) ADD_FAILURE() << "host: " << e;
  }

  // A zero-filled edit record of the plug-in's registered size and version ("Auto Add to Engine"
  // off).
  static std::vector<uint8_t> ZeroEdit(const PluginLibrary& lib) {
    std::vector<uint8_t> edit(lib.infos().editDataSize, 0);
    auto* header = reinterpret_cast<vx::EditDataHeader*>(edit.data());
    header->size = uint32_t(edit.size());
    header->version = lib.infos().editDataVersion;
    return edit;
  }
  RunDataHeader* CreateObject() { return frame.Create(*lib, ZeroEdit(*lib).data()); }

  int32_t FixedValueOf(Named named) const {
    switch (named) {
      case Named::Nothing: return kNamesNothing;
      case Named::NonEngine: return vx::FixedValueOf(nonEngine);
      case Named::TheEngine: return engine.fixedValue();
    }
    return 0;
  }

  std::unique_ptr<PluginLibrary> lib = std::make_unique<PluginLibrary>(GetParam().name);
  // Declared before the frame and the engines, which are gone by its second reading.
  HeapBalance heapBalance{*lib, ZeroEdit(*lib), "the test, its frame and its engines"};
  Frame frame;
  StandInEngine engine{frame, kVXEN, -1, 3};
  StandInEngine elsewhere{frame, kVXEN, -1, 4};
  RunDataHeader* nonEngine = frame.AddObject(0x300, kVXLI, -1, 5);
};

TEST_P(AddedToEngine, TrueOnlyForTheEngineTheObjectWasAddedTo) {
  const struct Case {
    const char* what;
    Before before;
    Named named;
    int32_t expected;
  } cases[] = {
      {"never added, a fixed value of nothing", Before::NeverAdded, Named::Nothing, 0},
      {"never added, a non-engine", Before::NeverAdded, Named::NonEngine, 0},
      {"never added, the engine", Before::NeverAdded, Named::TheEngine, 0},
      {"added elsewhere, a fixed value of nothing", Before::AddedElsewhere, Named::Nothing, 0},
      {"added elsewhere, a non-engine", Before::AddedElsewhere, Named::NonEngine, 0},
      {"added elsewhere, the engine", Before::AddedElsewhere, Named::TheEngine, 0},
      {"added, a fixed value of nothing", Before::AddedToTheEngine, Named::Nothing, 0},
      {"added, a non-engine", Before::AddedToTheEngine, Named::NonEngine, 0},
      {"added, the engine", Before::AddedToTheEngine, Named::TheEngine, 1},
  };
  ASSERT_NE(engine.fixedValue(), kNamesNothing);
  ASSERT_NE(elsewhere.fixedValue(), kNamesNothing);
  ASSERT_NE(vx::FixedValueOf(nonEngine), kNamesNothing);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDataHeader* rd = CreateObject();
    if (c.before == Before::AddedToTheEngine)
      frame.Action(*lib, rd, GetParam().addAction, {Object(engine.rd())});
    if (c.before == Before::AddedElsewhere)
      frame.Action(*lib, rd, GetParam().addAction, {Object(elsewhere.rd())});
    const size_t sent = engine.messages.size() + elsewhere.messages.size();

    EXPECT_EQ(frame.Condition(*lib, rd, GetParam().addedCondition, {Int(FixedValueOf(c.named))}), c.expected);
    EXPECT_EQ(engine.messages.size() + elsewhere.messages.size(), sent) << "the condition sends nothing";
    frame.Destroy(*lib, rd);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, AddedToEngine, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

}  // namespace
