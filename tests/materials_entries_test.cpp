// The materials plug-in's entry table as the host sees it: every condition, action and expression
// in host numbering with its title, parameters, flags and result kind, and the run-information
// values. The expected table is written out here from the plug-in's documented tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/fixtures/entry_table.h"
#include "testkit/fixtures/materials_support.h"
#include "testkit/standins/tavrel_standin.h"

namespace {

using namespace vxt;
using vx::AceKind;

using Row = KindedEntryRow;

// Prompt strings shared by many rows; a typo here breaks every row that uses them at once.
const std::string kIndex = "Enter Material's Index";
const std::string kEngine = "Enter Vorlanx Engine Fixed Value";
// Slot names in slot order. The texture-slot family below is written for "First" and copied once
// for each of these names.
const std::string kSlots[4] = {"First", "Second", "Third", "Fourth"};

// Replaces only the first occurrence of from, and returns text unchanged when from is absent. Each
// family title names its slot once, so one replacement is enough: "Set Material %0's First
// Texture's Anisotropic Filter to %1" becomes "... Fourth Texture's ..." for the last slot.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The expected table, in host numbering.
std::vector<Row> ExpectedRows() {
  // Short names for the three entry kinds, used as the first field of each row.
  const AceKind C = AceKind::Condition, A = AceKind::Action, E = AceKind::Expression;
  std::vector<Row> rows;

  // ---- conditions ----
  rows.push_back({C, "%o : On Set Shader Constants for Material %0", {22}, {kIndex}, 0});
  // The trigger condition pushed just above has flag word 0. The eighteen switch conditions that
  // follow all carry 0x220 and take the material index as their only parameter, giving 19
  // conditions in all.
  for (const char* what :
       {"First Texture is a Render Target", "Second Texture is a Render Target", "Third Texture is a Render Target",
        "Fourth Texture is a Render Target", "Render Red Mask", "Render Green Mask", "Render Blue Mask",
        "Render Alpha Mask", "Is Frontface Culling Enabled", "Is Backface Culling Enabled", "Is Fog Enabled",
        "Is Gouraud Shading Enabled", "Is Lighting Enabled", "Is Normalize Normals Enabled",
        "Is Draw as Point Cloud Enabled", "Is Draw as Wireframe Enabled", "Is Z Write Enabled", "Uses a Shader"}) {
    rows.push_back({C, std::string("%o : ") + what + " for Material %0", {22}, {kIndex}, 0x220});
  }

  // ---- actions ----
  auto indexOnly = [&](const std::string& title) { rows.push_back({A, title, {22}, {kIndex}}); };
  // withNumber adds an action that takes the index and one more parameter with the same type code.
  // indexOnly, just above, adds an action that takes the index alone.
  auto withNumber = [&](const std::string& title, const std::string& prompt) {
    rows.push_back({A, title, {22, 22}, {kIndex, prompt}});
  };
  // The host numbers actions in push order from 0. These seven header rows take 0 to 6, so the
  // texture-slot family starts at action 7.
  rows.push_back({A, "Add New Material (%0)", {45}, {"Enter New Material's Name"}});
  rows.push_back({A, "Copy Material from %0 to %1", {22, 22}, {"Enter From Material's Index", "Enter To Material's Index"}});
  indexOnly("Remove Material %0");
  rows.push_back({A, "Set Material %0's Name to %1", {22, 45}, {kIndex, "Enter Material's Name"}});
  withNumber("Set Material %0's Type to %1", "Enter Material's Type (see help file)");
  withNumber("Set Material %0's Type Data One to %1", "Enter Material's Type One Data (decimal accepted)");
  withNumber("Set Material %0's Type Data Two to %1", "Enter Material's Type Two Data (decimal accepted)");

  // The texture-slot family, given by its "First" members.
  struct Member {
    std::string title;
    std::vector<uint16_t> types;
    std::vector<std::string> prompts;
    bool doNothing;
  };
  // The family members in slot order. The fourth field marks the deprecated overlay load, the only
  // member expected to do nothing.
  std::vector<Member> family = {
      {"Set Material %0's First Texture as Render Target: Off", {22}, {kIndex}, false},
      {"Set Material %0's First Texture as Render Target: On", {22}, {kIndex}, false},
      {"Set Material %0's First Texture as Render Target: %1", {22, 22}, {kIndex, "Set Render Target (0 = Off, 1 = On)"}, false},
  };
  // Eleven fixed texture sizes, from 2x2 to 2048x2048, follow the three render-target rows.
  for (const char* size : {"2x2", "4x4", "8x8", "16x16", "32x32", "64x64", "128x128", "256x256", "512x512",
                           "1024x1024", "2048x2048"}) {
    family.push_back({std::string("Set Material %0's First Texture's Render Target Texture Size: ") + size, {22}, {kIndex}, false});
  }
  family.push_back({"Set Material %0's First Texture's Render Target Texture Size: 2^%1", {22, 22},
                    {kIndex, "Enter Exponent n where (2^n) (1 - 11)"}, false});
  family.push_back({"Load Material %0's First Texture from %1 (using %2)", {22, 63, 22}, {kIndex, "Enter filename", kEngine}, false});
  family.push_back({"(Deprecated) Load Material %0's First Texture from Overlay object %1 (using %2)", {22, 22, 22},
                    {kIndex, "Enter Fixed Value of Overlay", kEngine}, true});
  family.push_back({"Set Material %0's First Texture's Anisotropic Filter to %1", {22, 22}, {kIndex, "Enter Anisotropic Filter"}, false});
  for (const char* filter : {"Bilinear", "Trilinear", "Neither"})
    family.push_back({std::string("Set Material %0's First Texture's Linear Filter: ") + filter, {22}, {kIndex}, false});
  family.push_back({"Set Material %0's First Texture's Linear Filter: %1", {22, 22},
                    {kIndex, "Enter Linear Filter (0 = Bilinear, 1 = Trilinear, 2 = Neither)"}, false});
  for (const char* wrap : {"Repeat", "Clamp", "Clamp to Edge", "Clamp to Border", "Mirror"})
    family.push_back({std::string("Set Material %0's First Texture's Texture Wrap: ") + wrap, {22}, {kIndex}, false});
  family.push_back({"Set Material %0's First Texture's Texture Wrap: %1", {22, 22},
                    {kIndex, "Enter Texture Wrap (0 = Repeat, 1 = Clamp, 2 = Clamp to Edge, 3 = Clamp to Border, 4 = Mirror)"}, false});
  family.push_back({"Set Material %0's First Texture's Mipmap Level of Detail Bias to %1", {22, 22},
                    {kIndex, "Enter Mipmap Level of Detail Bias"}, false});
  // 3 render-target rows, 11 sizes, the exponent form, 2 loads, the anisotropic filter, 4
  // linear-filter rows, 6 wrap rows and the bias row make 29 per slot, or 116 for four slots.
  EXPECT_EQ(family.size(), 29u);
  for (const std::string& slot : kSlots) {
    for (const Member& m : family) {
      // Each member is copied for each slot with its slot name swapped, keeping its types, prompts
      // and do-nothing mark. Every member of First comes before any member of Second.
      Row row{A, Replace(m.title, "First", slot), m.types, m.prompts, 0, m.doNothing};
      rows.push_back(row);
    }
  }

  // The colour setters take the index and a parameter with type code 24, the same code the light's
  // colour pickers use.
  for (const char* colour : {"Ambient", "Diffuse", "Specular", "Emissive"}) {
    rows.push_back({A, std::string("Set Material %0's ") + colour + " Colour to %1", {22, 24},
                    {kIndex, std::string("Enter ") + colour + " Colour"}});
  }
  withNumber("Set Material %0's Shininess to %1", "Enter Shininess (decimal accepted)");
  withNumber("Set Material %0's Thickness to %1", "Enter Thickness (decimal accepted)");
  // list adds one index-only action for each fixed ending, in order, and then, if a prompt is
  // given, the "%1" form that takes a number. A list of n endings therefore uses n + 1 action
  // numbers: anti aliasing's 11 endings use 12.
  auto list = [&](const std::string& stem, std::vector<std::string> endings, const std::string& prompt) {
    for (const std::string& ending : endings) indexOnly(stem + ending);
    if (!prompt.empty()) withNumber(stem + "%1", prompt);
  };
  // With the rows before it, anti aliasing starts at action 129 and vertex colour material at 141.
  list("Set Material %0's Anti Aliasing: ",
       {"Off", "Simple", "Quality", "Line Smooth", "Simple & Line Smooth", "Quality & Line Smooth", "Point Smooth",
        "Simple & Point Smooth", "Quality & Point Smooth", "Full Basic", "Alpha to Coverage"},
       "Enter Anti Aliasing mode (see help file)");
  list("Set Material %0's Vertex Colour Material: ", {"None", "Diffuse", "Ambient", "Defuse & Ambient", "Emissive", "Specular"},
       "Enter Vertex Colour Material mode (see help file)");
  // onOff adds three rows: the two fixed forms in the given order, then the "%1" switch. onFirst
  // chooses whether "On" or "Off" comes first.
  auto onOff = [&](const std::string& what, bool onFirst) {
    const std::string stem = "Set Material %0's " + what + ": ";
    list(stem, onFirst ? std::vector<std::string>{"On", "Off"} : std::vector<std::string>{"Off", "On"},
         "Set " + what + " (0 = Off, 1 = On)");
  };
  // Thirteen switches of three rows each start at action 148. Fog, the seventh, therefore starts
  // at 166, and the Z buffer list starts at 187.
  onOff("Render Red Mask", true);
  onOff("Render Green Mask", true);
  onOff("Render Blue Mask", true);
  onOff("Render Alpha Mask", true);
  onOff("Frontface Culling", false);
  onOff("Backface Culling", true);
  onOff("Fog", false);
  onOff("Gouraud Shading", true);
  onOff("Lighting", true);
  onOff("Normalize Normals", false);
  onOff("Point Cloud", false);
  onOff("Wireframe", false);
  onOff("Z Write", true);
  list("Set Material %0's Z Buffer: ", {"Off", "Less Equal", "Equal", "Less", "Not Equal", "Greater Equal", "Greater", "Always"},
       "Enter Z Buffer mode (see help file)");
  // Uses A Shader starts at 196, after the Z buffer's nine rows.
  onOff("Uses A Shader", false);
  rows.push_back({A, "Load Material %0's Shader from string (Vertex: %1, Pixel: %2)", {22, 45, 45},
                  {kIndex, "Enter Vertex Shader string", "Enter Pixel Shader string"}});
  rows.push_back({A, "Load Material %0's Vertex Shader from file: %1", {22, 63}, {kIndex, "Enter filename"}});
  rows.push_back({A, "Set Material %0's Vertex Shader Entry Point to %1", {22, 63}, {kIndex, "Enter Entry Point"}});
  // The vertex shader compile target list uses actions 202 to 206: four fixed endings and the "%1"
  // form. The load from string and the vertex file and entry-point rows before it take 199 to 201.
  list("Set Material %0's Vertex Shader Compile Target: ", {"1.1", "2.0", "2.0a", "3.0"},
       "Enter Vertex Shader Compile Target (0 = 1.1, 1 = 2.0, 2 = 2.0a, 3 = 3.0");  // no closing bracket
  rows.push_back({A, "Load Material %0's Pixel Shader from file: %1", {22, 63}, {kIndex, "Enter filename"}});
  rows.push_back({A, "Set Material %0's Pixel Shader Entry Point to %1", {22, 63}, {kIndex, "Enter Entry Point"}});
  // The pixel shader compile target list uses actions 209 to 217.
  list("Set Material %0's Pixel Shader Compile Target: ", {"1.1", "1.2", "1.3", "1.4", "2.0", "2.0a", "2.0b", "3.0"},
       "Enter Pixel Shader Compile Target (0 = 1.1, 1 = 1.2, 2 = 1.3, 3 = 1.4, 4 = 2.0, 5 = 2.0a, 6 = 2.0b, 7 = 3.0");
  // Seven shader-constant setters for each kind, vertex ones first. The variable name is always
  // the first parameter.
  for (const char* kind : {"Vertex", "Pixel"}) {
    const std::string set = std::string("Set ") + kind + " Shader Constant ";
    const std::string var = "Enter Variable's Name";
    rows.push_back({A, set + "(One Float) (%0: %1)", {45, 22}, {var, "Enter Float"}});
    rows.push_back({A, set + "(Two Floats) (%0: %1, %2)", {45, 22, 22}, {var, "Enter 1st Float", "Enter 2nd Float"}});
    rows.push_back({A, set + "(Three Floats) (%0: %1, %2, %3)", {45, 22, 22, 22},
                    {var, "Enter 1st Float", "Enter 2nd Float", "Enter 3rd Float"}});
    rows.push_back({A, set + "(Four Floats) (%0: %1, %2, %3, %4)", {45, 22, 22, 22, 22},
                    {var, "Enter 1st Float", "Enter 2nd Float", "Enter 3rd Float", "Enter 4th Float"}});
    rows.push_back({A, set + "using a String (Matrix) (%0: %1)", {45, 45},
                    {var, "Enter 16 comma-separated floats (eg. 10.01,7.33,8 ... etc)"}});
    rows.push_back({A, set + "using a Memory Address (Matrix) (%0: %1)", {45, 22}, {var, "Enter Memory Address of Matrix"}});
    rows.push_back({A, set + "(Custom) (%0: %1)", {45, 45}, {var, "Enter Floats (eg. 10.01,7.33,8,11.12)"}});
  }
  // One surface-object load per slot, each with four parameters.
  for (const std::string& slot : kSlots) {
    rows.push_back({A, "Load Material %0's " + slot + " Texture from Surface object %1 (image: %2), (using %3)",
                    {22, 22, 22, 22},
                    {kIndex, "Enter Fixed Value of Surface object", "Enter Surface object's Image", kEngine}});
  }
  // Add Tangents starts at action 236.
  onOff("Add Tangents", false);
  // The First slot's active-object load takes one parameter fewer than the other three, which also
  // ask for an image. This row and the three after it close the table at 243 actions.
  rows.push_back({A, "Load Material %0's First Texture from Active object %1", {22, 45, 22},
                  {kIndex, "Enter Name of Active Object", kEngine}});
  for (int s = 1; s < 4; ++s) {
    rows.push_back({A, "Load Material %0's " + kSlots[s] + " Texture from Active object %1", {22, 45, 22, 22},
                    {kIndex, "Enter Name of Active Object", "Enter Surface object's Image", kEngine}});
  }

  // ---- expressions ----
  const uint16_t I = 0, T = 1, F = 2;
  // Most expressions take the material index as their only parameter; expr fills that in and
  // records the given result kind.
  auto expr = [&](const std::string& name, uint16_t kind) { rows.push_back({E, name, {1}, {kIndex}, kind}); };
  expr("GetMaterial(", I);
  // MaterialCount takes no parameter and MaterialsIndex takes a name, so both rows are written out
  // in full.
  rows.push_back({E, "MaterialCount(", {}, {}, I});
  rows.push_back({E, "MaterialsIndex(", {3}, {"Enter Material's Name"}, I});
  expr("MaterialsName$(", T);
  expr("MaterialsType(", I);
  expr("MaterialsTypeData(", F);
  expr("MaterialsTypeDataTwo(", F);
  // Five integer expressions per slot, slot by slot.
  for (const std::string& slot : kSlots) {
    for (const char* what : {"TRenderTargetTSizeExponent(", "TAnisotropicFilter(", "TLinearFilter(", "TTextureWrap(", "TMLOD("})
      expr(slot + what, I);
  }
  for (const char* colour : {"AmbientColour(", "DiffuseColour(", "SpecularColour(", "EmissiveColour("}) expr(colour, I);
  expr("Shininess(", F);
  expr("Thickness(", F);
  expr("AntiAlias(", I);
  expr("VertexColourMaterial(", I);
  expr("ZBuffer(", I);
  expr("LoadedVertexShaderString$(", T);
  expr("LoadedPixelShaderString$(", T);
  expr("VertexShaderEntryPoint$(", T);
  expr("VertexShaderCompTarget(", I);
  expr("PixelShaderEntryPoint$(", T);
  expr("PixelShaderCompTarget(", I);
  // The two shader-constant expressions take no parameter.
  rows.push_back({E, "OnShaderConstantMaterialI(", {}, {}, I});
  rows.push_back({E, "OnShaderConstantNodeFV(", {}, {}, I});
  // Width and height for each slot close the table at 52 expressions.
  for (const std::string& slot : kSlots) {
    expr(slot + "TWidth(", I);
    expr(slot + "THeight(", I);
  }
  return rows;
}

// MaterialsEntries and its alias MaterialsRegistry share one fixture; the alias only changes the
// test suite name.
class MaterialsEntries : public MaterialsTest {};
using MaterialsRegistry = MaterialsEntries;

// 19 + 243 + 52 = 314. The counts are asserted before the row comparison, so a missing row shows
// up first as a count mismatch.
TEST_F(MaterialsRegistry, EveryEntryInHostNumbering) {
  const std::vector<Row> rows = ExpectedRows();
  const vx::RunObjectInfos& infos = lib().infos();
  ASSERT_EQ(infos.numConditions, 19);
  ASSERT_EQ(infos.numActions, 243);
  ASSERT_EQ(infos.numExpressions, 52);
  ASSERT_EQ(rows.size(), 314u);
  CheckKindedEntries(lib(), rows);
}

// The deprecated overlay loads take their three parameters in the table but fetch none of them,
// and change neither the materials nor the image bank.
TEST_F(MaterialsEntries, DeprecatedOverlayLoadsDoNothing) {
  // One stored material gives a record that can be snapshotted byte for byte before and after the
  // calls.
  Make(materials::EditData({materials::StoredMaterial("stored", 0)}));
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(Record(0)),
                                    reinterpret_cast<uint8_t*>(Record(0)) + sizeof(materials::MaterialRecord));
  for (int slot = 0; slot < 4; ++slot) {
    // Each slot's deprecated overlay action is called with no parameters, since it fetches none;
    // each call must return 0.
    const int action = materials::SlotAction(slot, materials::K_DEPRECATED_OVERLAY);
    EXPECT_EQ(frame.Action(lib(), rd, action, {}), 0) << action;
  }
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(Record(0)),
                                 reinterpret_cast<uint8_t*>(Record(0)) + sizeof(materials::MaterialRecord)),
            before);
  EXPECT_EQ(Count(), 1);
  // Neither image bank counter may change, and no engine message may be sent.
  EXPECT_EQ(Tavrel().imagesAdded + Tavrel().imagesDeleted, 0);
  EXPECT_TRUE(engine.messages.empty());
}

}  // namespace
