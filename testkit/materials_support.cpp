#include "testkit/materials_support.h"

#include <cstring>

#include "testkit/kernel32_standin.h"
#include "testkit/tavrel_standin.h"

namespace vxt {

namespace materials {

MaterialRecord StoredMaterial(const std::string& name, int32_t index) {
  MaterialRecord r;
  std::memset(&r, 0, sizeof r);
  std::strncpy(r.Name, name.c_str(), sizeof r.Name - 1);
  r.Index = index;
  r.Type = 13;
  r.TypeDataOne = 0.5f;
  r.TypeDataTwo = -2.25f;
  // The per-slot values depend on `s` and `index`, so a test can tell slots and records apart. For
  // example, index 2 and slot 3 give ImageId 213, size exponent 6, anisotropic filter -10, linear
  // filter 0, wrap 1, bias -297 and render target 1.
  for (int s = 0; s < vx::materials::kTextureSlots; ++s) {
    r.RenderTarget[s] = uint8_t(s & 1);
    r.RenderTargetSizeExponent[s] = int16_t(3 + s);
    r.ImageId[s] = uint16_t(100 * index + 10 + s);
    r.AnisotropicFilter[s] = int16_t(-7 - s);
    r.LinearFilter[s] = int16_t(s % 3);
    r.TextureWrap[s] = int16_t(4 - s);
    r.MipLodBias[s] = int16_t(-300 + s);
  }
  r.AmbientColour = 0x00102030;
  r.BackfaceCulling = 0;
  r.DiffuseColour = 0x00405060;
  r.EmissiveColour = 0x00708090;
  r.Fog = 1;
  r.GouraudShading = 0;
  r.Lighting = 0;
  r.NormalizeNormals = 1;
  r.PointCloud = 1;
  r.Shininess = 12.5f;
  r.SpecularColour = 0x00A0B0C0;
  r.Thickness = 3.0f;
  r.Wireframe = 1;
  r.ZBuffer = 6;
  r.ZWrite = 0;
  r.AntiAliasing = 9;
  r.VertexColourMaterial = 5;
  r.ColourMaskRed = 0;
  r.ColourMaskGreen = 1;
  r.ColourMaskBlue = 0;
  r.ColourMaskAlpha = 1;
  r.FrontfaceCulling = 1;
  r.UseShader = 1;
  std::strcpy(r.VertexShaderFile, "shaders/stored.vsh");
  std::strcpy(r.VertexShaderEntryPoint, "vs_main");
  r.VertexShaderTarget = 2;
  std::strcpy(r.PixelShaderFile, "shaders/stored.psh");
  std::strcpy(r.PixelShaderEntryPoint, "ps_main");
  r.PixelShaderTarget = 6;
  r.AddTangents = 1;
  // Words that meant memory of the object that was saved: creation must not keep them.
  r.VertexShaderSource = reinterpret_cast<char*>(uintptr_t(0xDEAD0001u));
  r.PixelShaderSource = reinterpret_cast<char*>(uintptr_t(0xDEAD0002u));
  r.Owner = reinterpret_cast<MaterialsRunData*>(uintptr_t(0xDEAD0003u));
  return r;
}

std::vector<uint8_t> EditData(const std::vector<MaterialRecord>& records, uint32_t version,
                              std::optional<int32_t> count, std::optional<uint32_t> sizeWord) {
  // Version 1 records are cut to the shorter stored size, and any other version stores whole
  // records. The buffer is sized from the fixed part plus that size for each record.
  const size_t recordSize = version == 1 ? vx::materials::kRecordSizeV1 : sizeof(MaterialRecord);
  std::vector<uint8_t> bytes(vx::materials::kEditDataFixedSize + recordSize * records.size(), 0);
  vx::EditDataHeader header{};
  // A given size word is written as it is, so a test can store a size that disagrees with the
  // buffer.
  header.size = sizeWord.value_or(uint32_t(bytes.size()));
  header.hostWord = 0x48484848;
  header.version = version;
  header.hostWords[0] = 0x11223344;
  header.hostWords[1] = 0x55667788;
  std::memcpy(bytes.data(), &header, sizeof header);
  // A given count is stored in place of the number of records written, so a test can store, for
  // example, a count of 5 with only two records behind it.
  const int32_t storedCount = count.value_or(int32_t(records.size()));
  std::memcpy(bytes.data() + 0x14, &storedCount, 4);
  const int32_t editorWord = 0x0E0E0E0E;
  std::memcpy(bytes.data() + 0x18, &editorWord, 4);
  for (size_t i = 0; i < records.size(); ++i)
    std::memcpy(bytes.data() + vx::materials::kEditDataFixedSize + recordSize * i, &records[i], recordSize);
  return bytes;
}

}  // namespace materials

PluginLibrary* MaterialsTest::lib_ = nullptr;

// The library is created before the first test of the suite and deleted after the last, so every
// test in the suite shares one loaded plug-in.
void MaterialsTest::SetUpTestSuite() { lib_ = new PluginLibrary("VorlanxMA"); }

void MaterialsTest::TearDownTestSuite() {
  delete lib_;
  lib_ = nullptr;
}

void MaterialsTest::SetUp() {
  ResetTavrel();
  ResetKernel32();
  InstallTavrel(frame);
}

void MaterialsTest::TearDown() {
  // The object is destroyed only if a test made it and did not already destroy it itself.
  if (rd != nullptr && !destroyed) frame.Destroy(lib(), rd);
  for (const std::string& e : frame.errors) ADD_FAILURE() << "host: " << e;
  for (const std::string& e : Tavrel().errors) ADD_FAILURE() << "runtime library: " << e;
  for (const std::string& e : Kernel32().errors) ADD_FAILURE() << "KERNEL32: " << e;
  ResetKernel32();
  ResetTavrel();
}

void MaterialsTest::Act(int action, std::vector<Param> params, uint32_t p1, uint32_t p2) {
  frame.Action(lib(), rd, action, std::move(params), p1, p2);
  // A count left over means the action read fewer parameters than the test passed.
  EXPECT_EQ(frame.lastUnfetched, 0) << "action " << action << " left parameters unfetched";
}

int32_t MaterialsTest::Cond(int condition, std::vector<Param> params) {
  const int32_t result = frame.Condition(lib(), rd, condition, std::move(params));
  EXPECT_EQ(frame.lastUnfetched, 0) << "condition " << condition << " left parameters unfetched";
  return result;
}

int32_t MaterialsTest::IntExpr(int expression, std::vector<Param> params) {
  // Both result-type flags are cleared before the call, so the check afterwards catches an integer
  // expression that marked its result as float or text.
  rd->flags &= uint16_t(~(vx::kFloatResultFlag | vx::kStringResultFlag));
  const int32_t result = frame.Expression(lib(), rd, expression, std::move(params));
  EXPECT_EQ(rd->flags & (vx::kFloatResultFlag | vx::kStringResultFlag), 0) << "expression " << expression;
  return result;
}

float MaterialsTest::FloatExpr(int expression, std::vector<Param> params) {
  return frame.FloatExpression(lib(), rd, expression, std::move(params));
}

std::string MaterialsTest::TextExpr(int expression, std::vector<Param> params) {
  return frame.TextExpression(lib(), rd, expression, std::move(params));
}

materials::MaterialRecord* MaterialsTest::Record(int32_t index) {
  const int32_t address = IntExpr(materials::E_GET_MATERIAL, {Int(index)});
  // A -1 from GetMaterial becomes null, and any other value is taken as the record's 32-bit
  // address.
  return address == -1 ? nullptr : reinterpret_cast<materials::MaterialRecord*>(uintptr_t(uint32_t(address)));
}

}  // namespace vxt
