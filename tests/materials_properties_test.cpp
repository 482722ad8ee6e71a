// The material property entries: every setter stores its documented value into its own field of
// the named material only (fixed forms, "%1" switches, clamped forms, low 16 bits, floats and
// colours unchanged, entry points cut to their field), every condition answers its switch's byte
// and every expression its field, and indices outside the list change nothing.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/services.h"
#include "testkit/fixtures/materials_support.h"

namespace {

using namespace vxt;
using namespace vxt::materials;

// A float parameter with exactly these bits (NaN payloads included).
Param FloatBits(uint32_t bits) {
  // Starts from a float parameter and overwrites its word, so the bits pass through untouched,
  // including NaN payloads that a float conversion could change.
  Param p = Float(0.0f);
  p.word = bits;
  return p;
}

// One setter call and its expected result. AllSetters emits several of these per action, one for
// each value in the action's storage rule.
struct Setter {
  int action;
  size_t offset;  // of the field, or of slot s's element of a per-slot field
  size_t width;   // 1, 2 or 4 bytes
  std::vector<Param> values;  // the parameters after the index
  uint32_t colour;            // the routine's second word, for the colour setters
  uint32_t expected;          // the field's bytes afterwards, little-endian
  // A label for the failure trace.
  std::string what;
};

// Every setter of the property tables, with a table of values per storage rule.
std::vector<Setter> AllSetters() {
  // Builds the cases rule by rule. Each helper pushes all the cases for one action together, so an
  // action's cases are contiguous, which the index test below relies on.
  std::vector<Setter> cases;
  // An action with no parameter after the index that always stores one constant.
  auto fixed = [&](int action, size_t offset, size_t width, uint32_t value) {
    cases.push_back({action, offset, width, {}, 0, value, "fixed " + std::to_string(value)});
  };
  // One case per (given, stored) pair, with the given value passed as an integer parameter.
  auto integers = [&](int action, size_t offset, size_t width, std::vector<std::pair<int32_t, uint32_t>> table) {
    for (auto [given, stored] : table)
      cases.push_back({action, offset, width, {Int(given)}, 0, stored, "given " + std::to_string(given)});
  };
  // 0 stores 0 and any other value stores 1 in a byte. 256 storing 1 shows the whole integer is
  // tested, not just its low byte.
  auto switchForm = [&](int action, size_t offset) {
    integers(action, offset, 1, {{0, 0}, {1, 1}, {5, 1}, {-1, 1}, {INT32_MIN, 1}, {INT32_MAX, 1}, {256, 1}});
  };
  // A 16-bit field clamped to [low, high] using the full 32-bit value. For the size exponent (1 to
  // 11), 12 stores 11, 0 stores 1, and 65537 stores 11 rather than its low 16 bits, which would be
  // 1.
  auto clamped = [&](int action, size_t offset, int32_t low, int32_t high) {
    integers(action, offset, 2,
             {{low, uint32_t(low)}, {high, uint32_t(high)}, {(low + high) / 2, uint32_t((low + high) / 2)},
              {low - 1, uint32_t(low)}, {high + 1, uint32_t(high)}, {INT32_MIN, uint32_t(low)},
              {INT32_MAX, uint32_t(high)}, {65536 + low, uint32_t(high)}, {-65536, uint32_t(low)}});
  };
  // The low 16 bits are stored without clamping. 70000 keeps 70000 - 65536 = 4464, -1 becomes
  // 0xFFFF, INT32_MIN gives 0 and INT32_MAX gives 0xFFFF.
  auto low16 = [&](int action, size_t offset) {
    integers(action, offset, 2,
             {{0, 0}, {99, 99}, {-1, 0xFFFF}, {32767, 0x7FFF}, {32768, 0x8000}, {40000, 0x9C40}, {70000, 4464},
              {INT32_MIN, 0}, {INT32_MAX, 0xFFFF}});
  };
  // Each value is stored bit for bit, including -0, infinity, the smallest denormal 0x00000001 and
  // FLT_MAX.
  auto floats = [&](int action, size_t offset) {
    // Signalling NaNs (0x7FA00001, 0xFFBADBAD) too: the x87 stack would quieten them on the way.
    for (uint32_t bits : {vx::FloatBits(1.5f), vx::FloatBits(-0.0f), 0x7FC00001u, 0xFFCADBADu, 0x7FA00001u, 0xFFBADBADu,
                          vx::FloatBits(std::numeric_limits<float>::infinity()), 0x00000001u,
                          vx::FloatBits(FLT_MAX), vx::FloatBits(-123456.75f)})
      cases.push_back({action, offset, 4, {FloatBits(bits)}, 0, bits, "float bits " + std::to_string(bits)});
  };
  // The colour arrives in the routine's second word rather than as a typed parameter, and all 32
  // bits are stored, the high byte included.
  auto colour = [&](int action, size_t offset) {
    for (uint32_t c : {0u, 0x00FFFFFFu, 0x00123456u, 0xFFFFFFFFu, 0x80000000u})
      cases.push_back({action, offset, 4, {}, c, c, "colour " + std::to_string(c)});
  };
  // A family of fixed forms storing 0, 1, 2, ... in number order, then its clamped "%1" form.
  auto valueList = [&](int first, size_t offset, int32_t count) {
    // For anti aliasing, actions 129 to 139 store 0 to 10, and 140 clamps its "%1" value to 0..10.
    for (int32_t v = 0; v < count; ++v) fixed(first + v, offset, 2, uint32_t(v));
    clamped(first + count, offset, 0, count - 1);
  };

  // The type field keeps the low 16 bits without clamping, like low16 but with fewer values.
  integers(A_TYPE, 0x84, 2, {{99, 99}, {-1, 0xFFFF}, {70000, 4464}, {INT32_MIN, 0}});
  floats(A_TYPE_DATA_ONE, 0x88);
  floats(A_TYPE_DATA_TWO, 0x8C);
  for (int s = 0; s < 4; ++s) {
    // The per-slot fields are arrays. The render-target switch has one byte per slot and the
    // others two bytes per slot, hence the offsets s and 2 * s.
    const size_t s2 = size_t(2 * s);
    fixed(SlotAction(s, 0), 0x90 + size_t(s), 1, 0);
    fixed(SlotAction(s, 1), 0x90 + size_t(s), 1, 1);
    switchForm(SlotAction(s, 2), 0x90 + size_t(s));
    // Size actions 3 to 13 store 1 to 11; for example, k = 6 stores 4.
    for (int k = 3; k <= 13; ++k) fixed(SlotAction(s, k), 0x94 + s2, 2, uint32_t(k - 2));
    clamped(SlotAction(s, 14), 0x94 + s2, 1, 11);
    low16(SlotAction(s, 17), 0xA4 + s2);
    // 18 to 20 store 0 to 2 and 21 clamps to 0..2. Likewise, 22 to 26 store 0 to 4 and 27 clamps
    // to 0..4.
    for (int k = 18; k <= 20; ++k) fixed(SlotAction(s, k), 0xAC + s2, 2, uint32_t(k - 18));
    clamped(SlotAction(s, 21), 0xAC + s2, 0, 2);
    for (int k = 22; k <= 26; ++k) fixed(SlotAction(s, k), 0xB4 + s2, 2, uint32_t(k - 22));
    clamped(SlotAction(s, 27), 0xB4 + s2, 0, 4);
    low16(SlotAction(s, 28), 0xBC + s2);
  }
  colour(A_AMBIENT, 0xC4);
  colour(A_DIFFUSE, 0xCC);
  colour(A_SPECULAR, 0xE0);
  colour(A_EMISSIVE, 0xD0);
  floats(A_SHININESS, 0xDC);
  floats(A_THICKNESS, 0xE4);
  valueList(129, 0xEE, 11);  // anti aliasing
  valueList(141, 0xF0, 6);   // vertex colour material
  // Each switch has two fixed forms followed by the "%1" form. firstStores is the value the first
  // fixed form stores, which depends on whether the table lists On or Off first.
  struct Switch {
    int first;
    size_t offset;
    uint32_t firstStores;
  };
  // Fog, for example, starts at 166 with Off first: 166 stores 0, 167 stores 1, and 168 turns any
  // number into 0 or 1.
  for (const Switch& sw : {Switch{148, 0xF2, 1}, Switch{151, 0xF3, 1}, Switch{154, 0xF4, 1}, Switch{157, 0xF5, 1},
                           Switch{160, 0xF6, 0}, Switch{163, 0xC8, 1}, Switch{166, 0xD4, 0}, Switch{169, 0xD5, 1},
                           Switch{172, 0xD6, 1}, Switch{175, 0xD7, 0}, Switch{178, 0xD8, 0}, Switch{181, 0xE8, 0},
                           Switch{184, 0xEC, 1}, Switch{196, 0xF7, 0}, Switch{236, 0x414, 0}}) {
    fixed(sw.first, sw.offset, 1, sw.firstStores);
    fixed(sw.first + 1, sw.offset, 1, 1 - sw.firstStores);
    switchForm(sw.first + 2, sw.offset);
  }
  valueList(187, 0xEA, 8);   // Z buffer
  valueList(202, 0x280, 4);  // vertex shader compile target
  valueList(209, 0x40C, 8);  // pixel shader compile target
  return cases;
}

// Two materials: index 0 is the target of every call, and index 1 is a bystander whose bytes must
// never change.
class MaterialProperties : public MaterialsTest {
 protected:
  void SetUp() override {
    MaterialsTest::SetUp();
    MakeEmpty();
    Add("target");
    Add("bystander");
  }
  uint8_t* Bytes(int32_t index) { return reinterpret_cast<uint8_t*>(Record(index)); }
  // Copies the record's first 1048 bytes, the span checked for unwanted writes.
  std::vector<uint8_t> Snapshot(int32_t index) { return std::vector<uint8_t>(Bytes(index), Bytes(index) + 1048); }
  // Copies width bytes into a zeroed word, so a 1- or 2-byte field comes back zero-extended.
  uint32_t FieldValue(int32_t index, size_t offset, size_t width) {
    uint32_t value = 0;
    std::memcpy(&value, Bytes(index) + offset, width);
    return value;
  }
  void SetField(int32_t index, size_t offset, size_t width, uint32_t value) {
    std::memcpy(Bytes(index) + offset, &value, width);
  }
};

TEST_F(MaterialProperties, EverySetterStoresItsValueInItsOwnFieldOnly) {
  const std::vector<Setter> cases = AllSetters();
  // One flag per action number; 243 is the table's action count.
  std::vector<bool> covered(243, false);
  for (const Setter& c : cases) {
    SCOPED_TRACE("action " + std::to_string(c.action) + ", " + c.what);
    covered[size_t(c.action)] = true;
    std::memset(Bytes(0) + c.offset, 0xA5, c.width);  // a value no setter stores
    // expected is the record as it stands with only the field replaced by the expected bytes. Any
    // other byte the setter writes makes the snapshot check fail.
    std::vector<uint8_t> expected = Snapshot(0);
    std::memcpy(expected.data() + c.offset, &c.expected, c.width);
    const std::vector<uint8_t> bystander = Snapshot(1);
    // The material index 0 always comes first, followed by the rule's values.
    std::vector<Param> params = {Int(0)};
    params.insert(params.end(), c.values.begin(), c.values.end());
    Act(c.action, params, 0, c.colour);
    EXPECT_EQ(FieldValue(0, c.offset, c.width), c.expected);
    EXPECT_EQ(Snapshot(0), expected) << "only the field changes";
    EXPECT_EQ(Snapshot(1), bystander);
  }
  // Every property action of the table is covered above, apart from the entry points.
  for (int a : {4, 5, 6, 123, 124, 125, 126, 127, 128}) EXPECT_TRUE(covered[size_t(a)]) << a;
  // Actions 129 to 198 run from anti aliasing through the Uses A Shader switch with no gap.
  for (int a = 129; a <= 198; ++a) EXPECT_TRUE(covered[size_t(a)]) << a;
  for (int a : {202, 203, 204, 205, 206, 209, 210, 211, 212, 213, 214, 215, 216, 217, 236, 237, 238})
    EXPECT_TRUE(covered[size_t(a)]) << a;
  // Every slot member except k = 15 and k = 16 must be covered. The check also fails if either of
  // those two gains a case.
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k <= 28; ++k) EXPECT_EQ(covered[size_t(SlotAction(s, k))], k != 15 && k != 16) << s << "/" << k;
  EXPECT_TRUE(engine.messages.empty()) << "setters only store";
}

TEST_F(MaterialProperties, SettersOfIndicesOutsideTheListStoreNothing) {
  const std::vector<uint8_t> target = Snapshot(0), bystander = Snapshot(1);
  int last = -1;
  for (const Setter& c : AllSetters()) {
    // Because an action's cases are contiguous, comparing with the previous action skips all but
    // the first case of each.
    if (c.action == last) continue;  // one value per action is enough here
    last = c.action;
    // With two materials, 2 is the first index past the end; -1 and the integer extremes test the
    // other bounds.
    for (int32_t bad : {2, -1, INT32_MIN, INT32_MAX}) {
      SCOPED_TRACE("action " + std::to_string(c.action) + ", index " + std::to_string(bad));
      std::vector<Param> params = {Int(bad)};
      params.insert(params.end(), c.values.begin(), c.values.end());
      Act(c.action, params, 0, c.colour);
    }
  }
  // The entry-point setters are not in AllSetters, so they get their out-of-range call here.
  for (int action : {A_VERTEX_ENTRY_POINT, A_PIXEL_ENTRY_POINT}) Act(action, {Int(2), Text("x")});
  EXPECT_EQ(Snapshot(0), target);
  EXPECT_EQ(Snapshot(1), bystander);
}

// The documented examples, read back through the expressions and conditions.
TEST_F(MaterialProperties, SetValuesReadBackThroughTheExpressions) {
  // For example, action 140 clamps 15 to 10 and -3 to 0, and 195 clamps 9 to 7. Slot 0's action 17
  // keeps 40000 as 0x9C40, which reads back sign-extended as -25536.
  struct Case {
    int action;
    int32_t given;
    int expression;
    int32_t expected;
  } cases[] = {
      {SlotAction(0, 14), 4, SlotExpression(0, 0), 4},   {SlotAction(0, 14), 0, SlotExpression(0, 0), 1},
      {SlotAction(0, 14), 12, SlotExpression(0, 0), 11}, {SlotAction(0, 17), 70000, SlotExpression(0, 1), 4464},
      {SlotAction(0, 17), 40000, SlotExpression(0, 1), -25536}, {140, 15, E_ANTI_ALIAS, 10},
      {140, -3, E_ANTI_ALIAS, 0},                        {195, 9, E_ZBUFFER, 7},
      {A_TYPE, 99, E_TYPE, 99},                          {SlotAction(3, 28), -2, SlotExpression(3, 4), -2},
      {147, 3, E_VERTEX_COLOUR_MATERIAL, 3},             {206, 2, E_VERTEX_TARGET, 2},
      {217, 6, E_PIXEL_TARGET, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("action " + std::to_string(c.action) + " with " + std::to_string(c.given));
    Act(c.action, {Int(0), Int(c.given)});
    EXPECT_EQ(IntExpr(c.expression, {Int(0)}), c.expected);
  }
  // The fixed size action k = 6 stores 4, which the expression returns.
  Act(SlotAction(0, 6), {Int(0)});  // "16x16"
  EXPECT_EQ(IntExpr(SlotExpression(0, 0), {Int(0)}), 4);
  // 5 is stored as 1 in the fog byte at 0xD4, which condition 11 reads.
  Act(168, {Int(0), Int(5)});  // "Set Material %0's Fog: %1"
  EXPECT_EQ(Cond(11, {Int(0)}), 1);
  Act(A_AMBIENT, {Int(0)}, 0, 0x00C0FFEE);
  EXPECT_EQ(IntExpr(E_AMBIENT, {Int(0)}), 0x00C0FFEE);
  Act(A_SHININESS, {Int(0), Float(2.5f)});
  EXPECT_EQ(FloatExpr(E_SHININESS, {Int(0)}), 2.5f);
}

// Ties an expression to the field it returns.
struct Readout {
  int expression;
  size_t offset;
  size_t width;
  uint16_t kind;  // 0 integer (signed 16-bit or 32-bit field), 2 float
};

// The numeric expressions with their fields; the text expressions are checked separately.
std::vector<Readout> NumericExpressions() {
  std::vector<Readout> r = {{E_TYPE, 0x84, 2, 0}, {E_TYPE_DATA_ONE, 0x88, 4, 2}, {E_TYPE_DATA_TWO, 0x8C, 4, 2}};
  for (int s = 0; s < 4; ++s) {
    const size_t s2 = size_t(2 * s);
    r.push_back({SlotExpression(s, 0), 0x94 + s2, 2, 0});
    r.push_back({SlotExpression(s, 1), 0xA4 + s2, 2, 0});
    r.push_back({SlotExpression(s, 2), 0xAC + s2, 2, 0});
    r.push_back({SlotExpression(s, 3), 0xB4 + s2, 2, 0});
    r.push_back({SlotExpression(s, 4), 0xBC + s2, 2, 0});
  }
  for (Readout x : {Readout{E_AMBIENT, 0xC4, 4, 0}, Readout{E_DIFFUSE, 0xCC, 4, 0}, Readout{E_SPECULAR, 0xE0, 4, 0},
                    Readout{E_EMISSIVE, 0xD0, 4, 0}, Readout{E_SHININESS, 0xDC, 4, 2}, Readout{E_THICKNESS, 0xE4, 4, 2},
                    Readout{E_ANTI_ALIAS, 0xEE, 2, 0}, Readout{E_VERTEX_COLOUR_MATERIAL, 0xF0, 2, 0},
                    Readout{E_ZBUFFER, 0xEA, 2, 0}, Readout{E_VERTEX_TARGET, 0x280, 2, 0},
                    Readout{E_PIXEL_TARGET, 0x40C, 2, 0}})
    r.push_back(x);
  return r;
}

// 16-bit fields come back sign-extended, 32-bit words and float bits unchanged.
TEST_F(MaterialProperties, ExpressionsAnswerTheirFields) {
  for (const Readout& x : NumericExpressions()) {
    SCOPED_TRACE("expression " + std::to_string(x.expression));
    // The 16-bit values include 0x8000 and 0xFFFF to show sign extension (0xFFFF gives -1). The
    // 32-bit values include a NaN pattern, which float fields must return bit for bit.
    const std::vector<uint32_t> values =
        x.width == 2 ? std::vector<uint32_t>{0x8000, 0x7FFF, 0xFFFF, 0x0001}
                     : std::vector<uint32_t>{0xFFFFFFFFu, 0x80000000u, 0x7FC00001u, vx::FloatBits(-3.5f)};
    for (uint32_t v : values) {
      SetField(0, x.offset, x.width, v);
      // The bystander holds a different value, so reading the wrong record fails.
      SetField(1, x.offset, x.width, 0x1234);
      if (x.kind == 2) {
        EXPECT_EQ(vx::FloatBits(FloatExpr(x.expression, {Int(0)})), v);
      } else if (x.width == 2) {
        EXPECT_EQ(IntExpr(x.expression, {Int(0)}), int32_t(int16_t(uint16_t(v))));
      } else {
        EXPECT_EQ(uint32_t(IntExpr(x.expression, {Int(0)})), v);
      }
    }
  }
}

TEST_F(MaterialProperties, ExpressionsOfIndicesOutsideTheListAnswerEmptyValuesOfTheirKind) {
  // The same four bad indices as for the setters. Each numeric expression must give zero
  // (positive-zero bits for floats), each text expression "", and each switch condition 0.
  for (int32_t bad : {2, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(bad);
    for (const Readout& x : NumericExpressions()) {
      if (x.kind == 2) {
        EXPECT_EQ(vx::FloatBits(FloatExpr(x.expression, {Int(bad)})), 0u) << x.expression;
      } else {
        EXPECT_EQ(IntExpr(x.expression, {Int(bad)}), 0) << x.expression;
      }
    }
    for (int text : {E_VERTEX_SOURCE, E_PIXEL_SOURCE, E_VERTEX_ENTRY_POINT, E_PIXEL_ENTRY_POINT})
      EXPECT_EQ(TextExpr(text, {Int(bad)}), "") << text;
    for (int condition = 1; condition <= 18; ++condition) EXPECT_EQ(Cond(condition, {Int(bad)}), 0) << condition;
  }
}

TEST_F(MaterialProperties, ConditionsAnswerTheirSwitchByte) {
  // offsets[c] is the byte that condition c reads. Entry 0 belongs to the trigger condition, which
  // reads no switch and is skipped by the loop.
  const size_t offsets[19] = {0,    0x90, 0x91, 0x92, 0x93, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6,
                              0xC8, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xE8, 0xEC, 0xF7};
  // A newly added material has backface culling on and fog off.
  EXPECT_EQ(Cond(10, {Int(0)}), 1) << "backface culling is on for a new material";
  EXPECT_EQ(Cond(11, {Int(0)}), 0) << "fog is off";
  for (int condition = 1; condition <= 18; ++condition) {
    SCOPED_TRACE(condition);
    // 200 comes back as 200, so the conditions pass the byte through without turning it into 0 or
    // 1.
    for (uint8_t value : {uint8_t(0), uint8_t(1), uint8_t(200)}) {
      SetField(0, offsets[condition], 1, value);
      // The bystander gets the opposite truth value, so reading the wrong record shows up.
      SetField(1, offsets[condition], 1, value == 0 ? 1 : 0);
      EXPECT_EQ(Cond(condition, {Int(0)}), value);
    }
  }
}

TEST_F(MaterialProperties, EntryPointsAreCutToTheirField) {
  struct Case {
    int action;
    int expression;
    size_t offset;
  } kinds[] = {{A_VERTEX_ENTRY_POINT, E_VERTEX_ENTRY_POINT, 0x200}, {A_PIXEL_ENTRY_POINT, E_PIXEL_ENTRY_POINT, 0x38C}};
  for (const Case& k : kinds) {
    SCOPED_TRACE(k.action);
    // A new material's entry points read "main".
    EXPECT_EQ(TextExpr(k.expression, {Int(0)}), "main");
    const std::vector<uint8_t> bystander = Snapshot(1);
    // Texts of up to 127 characters are kept whole; 128, 129 and 1000 characters are cut to their
    // first 127. The stored field is 128 bytes.
    for (size_t length : {0u, 1u, 127u, 128u, 129u, 1000u}) {
      const std::string text(length, char('a' + length % 26));
      Act(k.action, {Int(0), Text(text)});
      EXPECT_EQ(TextExpr(k.expression, {Int(0)}), text.substr(0, 127)) << length;
    }
    // A null text sets the entry point to empty.
    Act(k.action, {Int(0), NullText()});
    EXPECT_EQ(TextExpr(k.expression, {Int(0)}), "");
    EXPECT_EQ(Snapshot(1), bystander);
    // A stored entry point without terminator is read within its 128 bytes.
    std::memset(Bytes(0) + k.offset, 'z', 128);
    EXPECT_EQ(TextExpr(k.expression, {Int(0)}), std::string(128, 'z'));
  }
}

TEST_F(MaterialProperties, ANewMaterialHasNoShaderSources) {
  // New materials start with empty shader source strings.
  EXPECT_EQ(TextExpr(E_VERTEX_SOURCE, {Int(0)}), "");
  EXPECT_EQ(TextExpr(E_PIXEL_SOURCE, {Int(0)}), "");
}

}  // namespace
