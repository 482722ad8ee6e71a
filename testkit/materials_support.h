// Test support for the materials plug-in: its host numbering, stored edit data, and a fixture with
// one materials object in a frame with one engine and the stand-in runtime library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugins/materials/materials_records.h"
#include "testkit/engine.h"
#include "testkit/host.h"

namespace vxt {

namespace materials {
using vx::materials::MaterialRecord;
using vx::materials::MaterialsRunData;

// The host numbers the tests use by name.
enum Action {
  A_ADD = 0, A_COPY = 1, A_REMOVE = 2, A_RENAME = 3, A_TYPE = 4, A_TYPE_DATA_ONE = 5, A_TYPE_DATA_TWO = 6,
  A_AMBIENT = 123, A_DIFFUSE = 124, A_SPECULAR = 125, A_EMISSIVE = 126, A_SHININESS = 127, A_THICKNESS = 128,
  A_SHADER_SOURCES = 199, A_VERTEX_SHADER_FILE = 200, A_VERTEX_ENTRY_POINT = 201, A_PIXEL_SHADER_FILE = 207,
  A_PIXEL_ENTRY_POINT = 208,
};
// Member `member` (0-28) of the texture-slot family of slot `slot` (0-3).
constexpr int SlotAction(int slot, int member) { return 7 + 29 * slot + member; }
enum SlotMember { K_LOAD_FILE = 15, K_DEPRECATED_OVERLAY = 16 };

enum Expression {
  E_GET_MATERIAL = 0, E_COUNT = 1, E_INDEX = 2, E_NAME = 3, E_TYPE = 4, E_TYPE_DATA_ONE = 5, E_TYPE_DATA_TWO = 6,
  E_AMBIENT = 27, E_DIFFUSE = 28, E_SPECULAR = 29, E_EMISSIVE = 30, E_SHININESS = 31, E_THICKNESS = 32,
  E_ANTI_ALIAS = 33, E_VERTEX_COLOUR_MATERIAL = 34, E_ZBUFFER = 35, E_VERTEX_SOURCE = 36, E_PIXEL_SOURCE = 37,
  E_VERTEX_ENTRY_POINT = 38, E_VERTEX_TARGET = 39, E_PIXEL_ENTRY_POINT = 40, E_PIXEL_TARGET = 41,
  E_CALLBACK_MATERIAL = 42, E_CALLBACK_NODE = 43,
};
// Expression `member` (0-4) of the per-slot family of slot `slot`: size exponent, anisotropic
// filter, linear filter, texture wrap, mipmap bias.
constexpr int SlotExpression(int slot, int member) { return 7 + 5 * slot + member; }
constexpr int TextureWidthExpression(int slot) { return 44 + 2 * slot; }
constexpr int TextureHeightExpression(int slot) { return 45 + 2 * slot; }

// A stored record with every field set to a distinct, non-default value, named `name`, whose
// words that name memory of a running object hold garbage (creation overwrites them).
MaterialRecord StoredMaterial(const std::string& name, int32_t index);

// Stored edit data: header (size word = what the records take unless `sizeWord` is given), the
// count (the number of records unless `count` is given), the editor word, then the records cut to
// `recordSize` bytes each (1048 for version 2, 1044 for version 1).
std::vector<uint8_t> EditData(const std::vector<MaterialRecord>& records, uint32_t version = 2,
                              std::optional<int32_t> count = std::nullopt,
                              std::optional<uint32_t> sizeWord = std::nullopt);
}  // namespace materials

// One materials object (made by Make) in a frame with one engine and the stand-in runtime library;
// at the end the object is destroyed (unless the test did it) and every fault the stand-ins saw is
// reported.
class MaterialsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  PluginLibrary& lib() { return *lib_; }
  void Make(const std::vector<uint8_t>& editData) { rd = frame.Create(lib(), editData.data(), 12, 34); }
  void MakeEmpty() { Make(materials::EditData({})); }
  void Destroy() {
    frame.Destroy(lib(), rd);
    destroyed = true;
  }
  materials::MaterialsRunData& D() const { return *reinterpret_cast<materials::MaterialsRunData*>(rd); }

  // Runs an action and checks that it fetched exactly the parameters it was given.
  void Act(int action, std::vector<Param> params = {}, uint32_t p1 = 0, uint32_t p2 = 0);
  int32_t Cond(int condition, std::vector<Param> params = {});
  int32_t IntExpr(int expression, std::vector<Param> params = {});
  float FloatExpr(int expression, std::vector<Param> params = {});
  std::string TextExpr(int expression, std::vector<Param> params = {});

  void Add(const std::string& name) { Act(materials::A_ADD, {Text(name)}); }
  int32_t Count() { return IntExpr(materials::E_COUNT); }
  // The record at `index` through `GetMaterial(`, or null for its -1.
  materials::MaterialRecord* Record(int32_t index);

  Frame frame;
  StandInEngine engine{frame};
  RunDataHeader* rd = nullptr;
  bool destroyed = false;

 private:
  static PluginLibrary* lib_;
};

}  // namespace vxt
