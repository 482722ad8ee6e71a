// Test support for the materials object's textures, shaders and shader constants: the entry
// numbers they use, stored edit data, a fixture with one materials object and one engine, and the
// other objects of a frame that a texture load reads (Surface objects, Active objects).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "plugins/materials/materials_records.h"
#include "testkit/engine.h"
#include "testkit/host.h"
#include "testkit/surface_object_standin.h"
#include "testkit/tavrel_standin.h"

namespace vxt::materials {

using vx::materials::MaterialRecord;
using vx::materials::MaterialsRunData;

// The host's numbers of the entries these tests drive.
constexpr int kCondShaderConstants = 0;
constexpr int kActAddMaterial = 0;
constexpr int kActRemoveMaterial = 2;
constexpr int kActLoadFile[4] = {22, 51, 80, 109};
constexpr int kActDeprecatedOverlay[4] = {23, 52, 81, 110};
constexpr int kActShaderSources = 199;
constexpr int kActVertexShaderFile = 200;
constexpr int kActPixelShaderFile = 207;
constexpr int kActVertexConstant = 218;  // + form: 0 one float ... 6 custom
constexpr int kActPixelConstant = 225;
enum ConstantForm { kOneFloat, kTwoFloats, kThreeFloats, kFourFloats, kMatrixString, kMatrixAddress, kCustom };
constexpr int kActLoadSurfaceObject[4] = {232, 233, 234, 235};
constexpr int kActLoadActiveObject[4] = {239, 240, 241, 242};
constexpr int kExprGetMaterial = 0;
constexpr int kExprVertexSource = 36;
constexpr int kExprPixelSource = 37;
constexpr int kExprCallbackMaterial = 42;
constexpr int kExprCallbackNode = 43;
constexpr int kExprWidth[4] = {44, 46, 48, 50};
constexpr int kExprHeight[4] = {45, 47, 49, 51};

// A stored record as an editor might write it: zero but for the name.
MaterialRecord StoredRecord(const std::string& name);

// One shader constant as the stand-in engine received it (messages 40 and 41).
struct SentConstant {
  int32_t code;
  uint32_t handle;      // +84
  std::string name;     // the text at +88
  uint32_t valuesWord;  // +92
  int32_t count;        // +56
  std::vector<float> values;  // read at +92 during the call (none when the word is 0)
};

// A materials object with two materials ("First", "Second") and one `VXEN` engine in the frame;
// every plug-in image, surface, reader and file handle released at the end.
class MaterialsMediaTest : public ::testing::Test {
 protected:
  MaterialsMediaTest();
  ~MaterialsMediaTest() override;
  void TearDown() override;

  MaterialsRunData& D() const { return *reinterpret_cast<MaterialsRunData*>(rd); }
  // The record at `index`, reached as the game reaches it: through `GetMaterial(`.
  MaterialRecord& M(int32_t index);
  // Replaces the object by one created from `records`.
  void Recreate(const std::vector<MaterialRecord>& records);
  // Destroys the object (the test's end does it otherwise).
  void DestroyObject();

  int32_t Act(int number, std::vector<Param> params) { return frame.Action(lib, rd, number, std::move(params)); }
  int32_t Expr(int number, std::vector<Param> params = {}) { return frame.Expression(lib, rd, number, std::move(params)); }

  // Plays the engine's shader-constants callback, as the engine calls it through a record's Owner.
  int32_t Callback(RunDataHeader* engineRd, int32_t handle, int32_t material, int32_t node);
  // The constants the engine received so far (filled by handlers of 40 and 41).
  std::vector<SentConstant> constants;

  PluginLibrary lib{"VorlanxMA"};
  Frame frame;
  RunDataHeader* rd = nullptr;
  std::unique_ptr<StandInEngine> engine;
};

// An object of the frame with a kind, a name in its object-information record and a current image.
class NamedObject {
 public:
  NamedObject(Frame& frame, const std::string& name, int32_t currentImage, uint16_t kind = 2);
  RunDataHeader* rd() const { return rd_; }

 private:
  RunDataHeader* rd_;
  std::vector<char> info_;
};

}  // namespace vxt::materials
