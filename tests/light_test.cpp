// The light plug-in as the host drives it: its entry table, creation, frames, destruction, and
// the light's own setters and expressions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/services.h"
#include "testkit/fixtures/entry_table.h"
#include "testkit/fixtures/node_entry_rows.h"
#include "testkit/fixtures/node_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/host.h"

using namespace vxt;
using namespace vxt::light;
using vx::AceKind;

namespace {

// ---------------------------------------------------------------- the entry table

using Row = EntryRow;

// Conditions in host order. The node rows are joined in the order listed, so reordering them here
// or in node_rows shifts the number of every later condition that the table check compares.
const std::vector<Row> kConditions = node_rows::Join({
    {node_rows::AddedToEngine()},
    node_rows::Placement(),
    {node_rows::IsTrulyVisible(), node_rows::UsesCollisions(), node_rows::HasCollidedWithANode(),
     node_rows::HasCollidedWithNode(0)},
});

// Actions in host order. The light's fourteen own setters sit between the shared node setters and
// the collision setters. Each row gives the title, the parameter type codes, the prompts and a
// flag word of 0.
const std::vector<Row> kActions = node_rows::Join({
    node_rows::AddAndRemove(),
    node_rows::NodeSetters(),
    {
        {"Set Ambient Colour to %0", {24}, {"Pick colour..."}, 0},
        {"Set Diffuse Colour to %0", {24}, {"Pick colour..."}, 0},
        {"Set Specular Colour to %0", {24}, {"Pick colour..."}, 0},
        {"Set Radius to %0", {22}, {"Enter Radius (default: 100.0)"}, 0},
        {"Light Type: Point", {}, {}, 0},
        {"Light Type: Spot", {}, {}, 0},
        {"Light Type: Directional", {}, {}, 0},
        {"Light Type: %0", {22}, {"Set Light Type (0 = Point, 1 = Spot, 2 = Directional)"}, 0},
        {"Set Spotlight Inner Cone Angle to %0", {22}, {"Enter Inner Cone Angle (default: 0.0)"}, 0},
        {"Set Spotlight Outer Cone Angle to %0", {22}, {"Enter Outer Cone Angle (default: 45.0)"}, 0},
        {"Set Constant Attenuation to %0", {22}, {"Enter Constant Attenuation Factor (default: 1.0)"}, 0},
        {"Set Linear Attenuation to %0", {22}, {"Enter Linear Attenuation Factor (default: 0.0)"}, 0},
        {"Set Quadratic Attenuation to %0", {22}, {"Enter Quadratic Attenuation Factor (default: 0.0)"}, 0},
        {"Set Falloff to %0", {22}, {"Enter Falloff (default: 2.0)"}, 0},
    },
    node_rows::CollisionSetters(),
    {node_rows::SetPosition(), node_rows::SetRotation(), node_rows::SetScale()},
});

constexpr uint16_t I = 0, F = 2;
const std::vector<Row> kExpressions = node_rows::Join({
    node_rows::Transform(),
    {
        {"AutoCull(", {}, {}, F},             {"AmbientColour(", {}, {}, I},
        {"DiffuseColour(", {}, {}, I},        {"SpecularColour(", {}, {}, I},
        {"Radius(", {}, {}, F},               {"LightType(", {}, {}, I},
        {"SpotInnerCAngle(", {}, {}, F},      {"SpotOuterCAngle(", {}, {}, F},
        {"ConstantAttenuation(", {}, {}, F},  {"LinearAttenuation(", {}, {}, F},
        {"QuadraticAttenuation(", {}, {}, F}, {"Falloff(", {}, {}, F},
    },
    node_rows::AbsoluteTransform(),
    node_rows::CollisionShape(),
    node_rows::CollisionIntersections(),
    node_rows::CollisionLocations(),
    {node_rows::FVLastCollision()},
});

// Loads the plug-in library and compares each of the three tables row by row against the host's
// entries. The size check catches a lost or duplicated row before the detailed comparison starts.
TEST(LightRegistry, EveryEntryInHostOrder) {
  PluginLibrary lib("VorlanxLI");
  EXPECT_EQ(kConditions.size() + kActions.size() + kExpressions.size(), 104u);
  CheckEntryTable(lib, AceKind::Condition, kConditions);
  CheckEntryTable(lib, AceKind::Action, kActions);
  CheckEntryTable(lib, AceKind::Expression, kExpressions);
}

// ---------------------------------------------------------------- lifecycle

TEST_F(LightTest, CreationCopiesTheEditDataAndSendsNothing) {
  // L() gives the run data as the light's own type. Every edit value must arrive unchanged, while
  // the pending auto-add flag, the parent value and the engine link all start at zero.
  const vx::light::LightRunData& d = L();
  EXPECT_EQ(rd->x, 40);
  EXPECT_EQ(rd->y, 60);
  EXPECT_NE(d.ParamReader, nullptr);
  // memcmp compares the node block byte for byte, so every field of it must match the edit data
  // exactly.
  EXPECT_EQ(std::memcmp(&d.node, &edit.node, sizeof edit.node), 0) << "the node block is copied field by field";
  EXPECT_EQ(d.AmbientColour, edit.AmbientColour);
  EXPECT_EQ(d.DiffuseColour, edit.DiffuseColour);
  EXPECT_EQ(d.SpecularColour, edit.SpecularColour);
  EXPECT_EQ(d.Radius, edit.Radius);
  EXPECT_EQ(d.InnerConeAngle, edit.InnerConeAngle);
  EXPECT_EQ(d.OuterConeAngle, edit.OuterConeAngle);
  EXPECT_EQ(d.ConstantAttenuation, edit.ConstantAttenuation);
  EXPECT_EQ(d.LinearAttenuation, edit.LinearAttenuation);
  EXPECT_EQ(d.QuadraticAttenuation, edit.QuadraticAttenuation);
  EXPECT_EQ(d.Falloff, edit.Falloff);
  EXPECT_EQ(d.LightType, edit.LightType);
  EXPECT_EQ(d.node.AutoAddPending, 0);
  EXPECT_EQ(d.node.ParentFixedValue, 0);
  EXPECT_EQ(d.link.AttachedEngine, nullptr);
  EXPECT_EQ(d.link.NodeHandle, 0);
  // Creation on its own must not send any message to an engine.
  EXPECT_TRUE(engine.messages.empty());
}

TEST_F(LightTest, HandleReturnsOneInEveryFrame) {
  // Three frames in a row each return 1 and send nothing, because the fixture's edit data leaves
  // auto add off.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame.Handle(lib, rd), 1);
  EXPECT_TRUE(engine.messages.empty()) << "without \"Auto Add to Engine\" the light never attaches by itself";
}

TEST_F(LightTest, AutomaticAttachmentSendsToEveryEngineAndKeepsTheLast) {
  // A frame with free slots, a non-engine object, a `VXME` object after the `VXEN` one.
  edit.AutoAdd = 1;
  // The first object added here is not answered as an engine. The second engine copies the first
  // one's handlers, so both accept the attach message in the same way.
  frame.AddObject(400, vx::FourCC('V', 'X', 'M', 'A'), 20);
  StandInEngine second(frame, vx::FourCC('V', 'X', 'M', 'E'), 30);
  second.handlers = engine.handlers;
  // edit.AutoAdd was set before this call, so the copy made at creation leaves AutoAddPending at 1
  // until the first frame runs.
  RunDataHeader* auto_ = frame.Create(lib, &edit, 0, 0, 10);
  EXPECT_EQ(reinterpret_cast<vx::light::LightRunData*>(auto_)->node.AutoAddPending, 1);

  // The first frame scans the frame's objects. It sends one attach to each engine, with the
  // light's run data as the extra word, and keeps the last engine that answered, here the second
  // one.
  EXPECT_EQ(frame.Handle(lib, auto_), 1);
  auto* d = reinterpret_cast<vx::light::LightRunData*>(auto_);
  ASSERT_EQ(engine.Of(vx::MSG_ATTACH_LIGHT).size(), 1u);
  ASSERT_EQ(second.Of(vx::MSG_ATTACH_LIGHT).size(), 1u);
  EXPECT_EQ(engine.Of(vx::MSG_ATTACH_LIGHT)[0].request.extra, vx::Word(auto_));
  EXPECT_EQ(second.Of(vx::MSG_ATTACH_LIGHT)[0].request.addressee, vx::Word(second.rd()));
  EXPECT_EQ(d->link.AttachedEngine, second.rd()) << "the last engine in list order stays attached";
  EXPECT_EQ(d->node.AutoAddPending, 0);

  // A second frame finds AutoAddPending cleared and sends nothing more, so the two engines'
  // message counts still add up to 2.
  EXPECT_EQ(frame.Handle(lib, auto_), 1);
  EXPECT_EQ(engine.messages.size() + second.messages.size(), 2u) << "the scan runs once in the object's life";
  frame.Destroy(lib, auto_);
}

TEST_F(LightTest, DestroyingAnAttachedLightDetachesOnce) {
  Attach();
  // The exported destroy routine is called directly rather than through frame.Destroy, so the run
  // data can still be read afterwards. frame.RemoveObject at the end then takes the object out of
  // the frame's list.
  auto destroy = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
  EXPECT_EQ(destroy(rd, 0), 0);
  destroyed = true;
  // Exactly one detach goes out. It is addressed to the attached engine, names the node handle
  // kHandle and comes back with no reply.
  ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_DETACH_NODE});
  EXPECT_EQ(engine.messages[0].request.addressee, vx::Word(engine.rd()));
  EXPECT_EQ(engine.messages[0].request.subject, uint32_t(kHandle));
  EXPECT_FALSE(engine.messages[0].hadReply);
  // Destroying clears the node handle and the parameter reader but keeps the engine pointer.
  EXPECT_EQ(L().link.NodeHandle, 0);
  EXPECT_EQ(L().link.AttachedEngine, engine.rd()) << "the engine stays remembered";
  EXPECT_EQ(L().ParamReader, nullptr);
  frame.RemoveObject(rd);
}

// ---------------------------------------------------------------- the light's own setters

TEST_F(LightTest, ColourSettersTakeTheColourFromTheFirstParameterWord) {
  Attach();
  // Each pair maps a colour action to the field it must write. Pointers to members let one loop
  // cover all three.
  const std::pair<int, uint32_t vx::light::LightRunData::*> cases[] = {
      {A_AMBIENT, &vx::light::LightRunData::AmbientColour},
      {A_DIFFUSE, &vx::light::LightRunData::DiffuseColour},
      {A_SPECULAR, &vx::light::LightRunData::SpecularColour}};
  // ++colour gives each case a fresh value (0xFF0100, 0xFF0101, 0xFF0102), so a value left over
  // from the previous case cannot pass.
  uint32_t colour = 0xFF00FF;
  for (auto [action, field] : cases) {
    engine.messages.clear();
    // The colour is passed as the routine's first parameter word, with no typed parameters. 0xBAD
    // in the following word must be ignored.
    frame.Action(lib, rd, action, {}, ++colour, 0xBAD);
    EXPECT_EQ(L().*field, colour);
    EXPECT_EQ(SyncsTo(engine), 1);
    // The expression number is found by offset from E_AMBIENT. This needs the three colour actions
    // and the three colour expressions to be numbered consecutively in the same order; for
    // A_DIFFUSE it reads E_AMBIENT + 1.
    EXPECT_EQ(frame.Expression(lib, rd, action - A_AMBIENT + E_AMBIENT), int32_t(colour));
  }
  EXPECT_EQ(rd->flags & vx::kFloatResultFlag, 0) << "colours are integer results";
}

TEST_F(LightTest, FloatSettersStoreAndSync) {
  Attach();
  const struct {
    int action, expression;
    // Each case pairs a setter with its read-back expression and the field it stores. Radius and
    // linear attenuation are left out because each changes the other; they are tested below.
    float vx::light::LightRunData::*field;
  } cases[] = {
      {A_INNER, E_INNER, &vx::light::LightRunData::InnerConeAngle},
      {A_OUTER, E_OUTER, &vx::light::LightRunData::OuterConeAngle},
      {A_CONSTANT, E_CONSTANT, &vx::light::LightRunData::ConstantAttenuation},
      {A_QUADRATIC, E_QUADRATIC, &vx::light::LightRunData::QuadraticAttenuation},
      {A_FALLOFF, E_FALLOFF, &vx::light::LightRunData::Falloff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    engine.messages.clear();
    // The radius is captured for each case to show that none of these setters touches it.
    const float radius = L().Radius;
    // -7.25f is exact in float32 and negative, so the check shows the value is stored without
    // rounding or clamping.
    frame.Action(lib, rd, c.action, {Float(-7.25f)});
    EXPECT_EQ(L().*c.field, -7.25f);
    EXPECT_EQ(L().Radius, radius) << "only the linear attenuation is coupled to the radius";
    EXPECT_EQ(SyncsTo(engine), 1);
    EXPECT_EQ(frame.FloatExpression(lib, rd, c.expression), -7.25f);
  }
}

TEST_F(LightTest, RadiusAndLinearAttenuationAreReciprocalInFloat32) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float value, reciprocal;
  };
  // Each case gives a value and its float32 reciprocal. 100 gives 0.01, 0.5 gives 2, zero gives
  // infinity with the same sign, infinity gives zero and NaN stays NaN.
  const Case cases[] = {{100.0f, 1.0f / 100.0f}, {0.5f, 2.0f}, {3.0f, 1.0f / 3.0f}, {0.0f, inf}, {-0.0f, -inf},
                        {inf, 0.0f},            {nan, nan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Radius: the linear attenuation follows, constant and quadratic attenuation are zeroed.
    L().ConstantAttenuation = 0.7f;
    L().QuadraticAttenuation = 0.3f;
    frame.Action(lib, rd, A_RADIUS, {Float(c.value)});
    // Comparing bit patterns lets -0, -inf and NaN be checked exactly, which float equality cannot
    // do.
    EXPECT_EQ(vx::FloatBits(frame.FloatExpression(lib, rd, E_RADIUS)), vx::FloatBits(c.value));
    EXPECT_EQ(vx::FloatBits(frame.FloatExpression(lib, rd, E_LINEAR)), vx::FloatBits(c.reciprocal));
    EXPECT_EQ(vx::FloatBits(L().ConstantAttenuation), 0u);
    EXPECT_EQ(vx::FloatBits(L().QuadraticAttenuation), 0u);
    // Linear attenuation: the radius follows, the others stay.
    L().ConstantAttenuation = 0.7f;
    L().QuadraticAttenuation = 0.3f;
    // Setting the linear attenuation to the same value sets the radius to its reciprocal. Unlike
    // the radius setter, it keeps the planted constant and quadratic values.
    frame.Action(lib, rd, A_LINEAR, {Float(c.value)});
    EXPECT_EQ(vx::FloatBits(L().LinearAttenuation), vx::FloatBits(c.value));
    EXPECT_EQ(vx::FloatBits(L().Radius), vx::FloatBits(c.reciprocal));
    EXPECT_EQ(L().ConstantAttenuation, 0.7f);
    EXPECT_EQ(L().QuadraticAttenuation, 0.3f);
  }
  // This test never calls Attach, so it checks only stored values.
  EXPECT_TRUE(engine.messages.empty()) << "a detached light only stores";
}

TEST_F(LightTest, RadiusOfOneHundredGivesOneHundredthAndSyncsOnce) {
  Attach();
  frame.Action(lib, rd, A_RADIUS, {Float(100.0f)});
  // 1.0f / 100.0f computed in float32 equals the literal 0.01f exactly.
  EXPECT_EQ(L().LinearAttenuation, 0.01f);
  EXPECT_EQ(SyncsTo(engine), 1);
  // The engine read the coupled values in place, during the message.
  const auto* seen = reinterpret_cast<const vx::light::LightRunData*>(engine.messages[0].subject.data());
  ASSERT_EQ(engine.messages[0].subject.size(), sizeof(vx::light::LightRunData));
  EXPECT_EQ(seen->Radius, 100.0f);
  EXPECT_EQ(seen->LinearAttenuation, 0.01f);
}

TEST_F(LightTest, LightTypeSetters) {
  Attach();
  struct Case {
    int action;
    std::vector<Param> params;
    int16_t expected;
  };
  // The cases run in order on one light, and each starts from the type the previous case left. 3
  // and -1 are unknown and keep 2. 65537 is also unknown and keeps 0, rather than being cut to its
  // low 16 bits, which would give 1.
  const Case cases[] = {
      {A_TYPE_POINT, {}, 0}, {A_TYPE_DIRECTIONAL, {}, 2}, {A_TYPE_SPOT, {}, 1}, {A_TYPE, {Int(2)}, 2},
      {A_TYPE, {Int(3)}, 2}, {A_TYPE, {Int(-1)}, 2},      {A_TYPE, {Int(0)}, 0}, {A_TYPE, {Int(65537)}, 0},
  };
  for (const Case& c : cases) {
    engine.messages.clear();
    frame.Action(lib, rd, c.action, c.params);
    EXPECT_EQ(L().LightType, c.expected);
    EXPECT_EQ(SyncsTo(engine), 1) << "an unknown type is ignored but the engine is still told";
  }
}

TEST_F(LightTest, LightTypeExpressionIsSignExtendedWithoutTheFloatBit) {
  // -2 is written straight into the run data, since no setter would store it.
  L().LightType = -2;  // a stored edit value outside the list is kept as it is
  rd->flags = 0;
  // The 16-bit type comes back sign-extended (-2, not 65534), and the float bit in flags stays
  // clear.
  EXPECT_EQ(frame.Expression(lib, rd, E_TYPE), -2);
  EXPECT_EQ(rd->flags, 0);
  EXPECT_EQ(frame.FloatExpression(lib, rd, E_RADIUS), edit.Radius) << "the float bit is set for float results";
}

TEST_F(LightTest, SettersOfADetachedOrStaleLightOnlyStore) {
  // Before Attach, the setters store their values and send nothing.
  frame.Action(lib, rd, A_FALLOFF, {Float(3.0f)});
  frame.Action(lib, rd, A_AMBIENT, {}, 0x123456);
  EXPECT_TRUE(engine.messages.empty());
  Attach();
  // Once the engine has left the frame, the old link is not used: values are still stored and
  // still no message goes out.
  engine.LeaveFrame();
  frame.Action(lib, rd, A_RADIUS, {Float(50.0f)});
  frame.Action(lib, rd, A_TYPE_POINT);
  EXPECT_EQ(L().Radius, 50.0f);
  EXPECT_EQ(L().LightType, 0);
  // Values stored while the light was detached survive the later attach.
  EXPECT_EQ(L().Falloff, 3.0f);
  EXPECT_EQ(L().AmbientColour, 0x123456u);
  EXPECT_TRUE(engine.messages.empty());
}

}  // namespace
