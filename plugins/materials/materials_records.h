// The materials plug-in's records: the material record that the engine reads in place, the run data
// of a materials object and its stored edit data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/records.h"
#include "image_bank/image_bank.h"

namespace vx::materials {

constexpr int kTextureSlots = 4;
constexpr size_t kNameSize = 128;         // Name and the two entry points: 127 characters and the terminator
constexpr size_t kShaderPathSize = 260;   // the two shader file paths

// The value lists of the record's mode fields, in the order of the editor's lists and of the
// fixed-value actions. A field holds whatever its writer stored: only the clamping setters keep it
// within its list.

// `MaterialType` (`Type`).
enum MaterialType : int16_t {
  kSolid = 0,
  kSolid2Layers = 1,
  kLightMap = 2,
  kLightMapAdd = 3,
  kLightMapM2 = 4,
  kLightMapM4 = 5,
  kLightMapLighting = 6,
  kLightMapLightingM2 = 7,
  kLightMapLightingM4 = 8,
  kDetailMap = 9,
  kSphereMap = 10,
  kReflection2Layers = 11,
  kTransparentAdd = 12,
  kTransparentAlpha = 13,
  kTransparentAlphaRef = 14,
  kTransparentVertexAlpha = 15,
  kTransparentReflection2Layers = 16,
  kNormalMapSolid = 17,
  kNormalMapTransparentAdd = 18,
  kNormalMapTransparentVertexAlpha = 19,
  kParallaxMapSolid = 20,
  kParallaxMapTransparentAdd = 21,
  kParallaxMapTransparentVertexAlpha = 22,
  kOneTextureBlend = 23,
};

// `LinearFilterMode` (`LinearFilter`, per slot).
enum LinearFilterMode : int16_t { kLinearFilterBilinear = 0, kLinearFilterTrilinear = 1, kLinearFilterNeither = 2 };

// `TextureWrapMode` (`TextureWrap`, per slot).
enum TextureWrapMode : int16_t {
  kTextureWrapRepeat = 0,
  kTextureWrapClamp = 1,
  kTextureWrapClampToEdge = 2,
  kTextureWrapClampToBorder = 3,
  kTextureWrapMirror = 4,
};

// `ZBufferMode` (`ZBuffer`).
enum ZBufferMode : int16_t {
  kZBufferOff = 0,
  kZBufferLessEqual = 1,
  kZBufferEqual = 2,
  kZBufferLess = 3,
  kZBufferNotEqual = 4,
  kZBufferGreaterEqual = 5,
  kZBufferGreater = 6,
  kZBufferAlways = 7,
};

// `AntiAliasingMode` (`AntiAliasing`).
enum AntiAliasingMode : int16_t {
  kAntiAliasingOff = 0,
  kAntiAliasingSimple = 1,
  kAntiAliasingQuality = 2,
  kAntiAliasingLineSmooth = 3,
  kAntiAliasingSimpleAndLineSmooth = 4,
  kAntiAliasingQualityAndLineSmooth = 5,
  kAntiAliasingPointSmooth = 6,
  kAntiAliasingSimpleAndPointSmooth = 7,
  kAntiAliasingQualityAndPointSmooth = 8,
  kAntiAliasingFullBasic = 9,
  kAntiAliasingAlphaToCoverage = 10,
};

// `VertexColourMode` (`VertexColourMaterial`).
enum VertexColourMode : int16_t {
  kVertexColourNone = 0,
  kVertexColourDiffuse = 1,
  kVertexColourAmbient = 2,
  kVertexColourDiffuseAndAmbient = 3,
  kVertexColourEmissive = 4,
  kVertexColourSpecular = 5,
};

// `VertexShaderVersion` (`VertexShaderTarget`): the vertex shader's compile target.
enum VertexShaderVersion : int16_t {
  kVertexShader1_1 = 0,
  kVertexShader2_0 = 1,
  kVertexShader2_0a = 2,
  kVertexShader3_0 = 3,
};

// `PixelShaderVersion` (`PixelShaderTarget`): the pixel shader's compile target.
enum PixelShaderVersion : int16_t {
  kPixelShader1_1 = 0,
  kPixelShader1_2 = 1,
  kPixelShader1_3 = 2,
  kPixelShader1_4 = 3,
  kPixelShader2_0 = 4,
  kPixelShader2_0a = 5,
  kPixelShader2_0b = 6,
  kPixelShader3_0 = 7,
};

struct MaterialRecord;
struct MaterialsRunData;

struct MaterialRecord {
  char Name[kNameSize];                           // 0x000
  int32_t Index;                                  // 0x080
  int16_t Type;                                   // 0x084, MaterialType
  uint8_t pad086[2];
  float TypeDataOne;                              // 0x088
  float TypeDataTwo;                              // 0x08C
  uint8_t RenderTarget[kTextureSlots];            // 0x090
  int16_t RenderTargetSizeExponent[kTextureSlots];  // 0x094
  uint16_t ImageId[kTextureSlots];                // 0x09C
  int16_t AnisotropicFilter[kTextureSlots];       // 0x0A4
  int16_t LinearFilter[kTextureSlots];            // 0x0AC, LinearFilterMode
  int16_t TextureWrap[kTextureSlots];             // 0x0B4, TextureWrapMode
  int16_t MipLodBias[kTextureSlots];              // 0x0BC
  uint32_t AmbientColour;                         // 0x0C4
  uint8_t BackfaceCulling;                        // 0x0C8
  uint8_t pad0C9[3];
  uint32_t DiffuseColour;                         // 0x0CC
  uint32_t EmissiveColour;                        // 0x0D0
  uint8_t Fog;                                    // 0x0D4
  uint8_t GouraudShading;                         // 0x0D5
  uint8_t Lighting;                               // 0x0D6
  uint8_t NormalizeNormals;                       // 0x0D7
  uint8_t PointCloud;                             // 0x0D8
  uint8_t pad0D9[3];
  float Shininess;                                // 0x0DC
  uint32_t SpecularColour;                        // 0x0E0
  float Thickness;                                // 0x0E4
  uint8_t Wireframe;                              // 0x0E8
  uint8_t pad0E9;
  int16_t ZBuffer;                                // 0x0EA, ZBufferMode
  uint8_t ZWrite;                                 // 0x0EC
  uint8_t pad0ED;
  int16_t AntiAliasing;                           // 0x0EE, AntiAliasingMode
  int16_t VertexColourMaterial;                   // 0x0F0, VertexColourMode
  uint8_t ColourMaskRed;                          // 0x0F2
  uint8_t ColourMaskGreen;                        // 0x0F3
  uint8_t ColourMaskBlue;                         // 0x0F4
  uint8_t ColourMaskAlpha;                        // 0x0F5
  uint8_t FrontfaceCulling;                       // 0x0F6
  uint8_t UseShader;                              // 0x0F7
  char VertexShaderFile[kShaderPathSize];         // 0x0F8
  char* VertexShaderSource;                       // 0x1FC, owned heap text or null
  char VertexShaderEntryPoint[kNameSize];         // 0x200
  int16_t VertexShaderTarget;                     // 0x280, VertexShaderVersion
  char PixelShaderFile[kShaderPathSize];          // 0x282
  uint8_t pad386[2];
  char* PixelShaderSource;                        // 0x388, owned heap text or null
  char PixelShaderEntryPoint[kNameSize];          // 0x38C
  int16_t PixelShaderTarget;                      // 0x40C, PixelShaderVersion
  uint8_t pad40E[2];
  MaterialsRunData* Owner;                        // 0x410, back pointer, owns nothing
  uint8_t AddTangents;                            // 0x414
  uint8_t pad415[3];
};
static_assert(offsetof(MaterialRecord, Name) == 0x000);
static_assert(offsetof(MaterialRecord, Index) == 0x080);
static_assert(offsetof(MaterialRecord, Type) == 0x084);
static_assert(offsetof(MaterialRecord, TypeDataOne) == 0x088);
static_assert(offsetof(MaterialRecord, TypeDataTwo) == 0x08C);
static_assert(offsetof(MaterialRecord, RenderTarget) == 0x090);
static_assert(offsetof(MaterialRecord, RenderTargetSizeExponent) == 0x094);
static_assert(offsetof(MaterialRecord, ImageId) == 0x09C);
static_assert(offsetof(MaterialRecord, AnisotropicFilter) == 0x0A4);
static_assert(offsetof(MaterialRecord, LinearFilter) == 0x0AC);
static_assert(offsetof(MaterialRecord, TextureWrap) == 0x0B4);
static_assert(offsetof(MaterialRecord, MipLodBias) == 0x0BC);
static_assert(offsetof(MaterialRecord, AmbientColour) == 0x0C4);
static_assert(offsetof(MaterialRecord, BackfaceCulling) == 0x0C8);
static_assert(offsetof(MaterialRecord, DiffuseColour) == 0x0CC);
static_assert(offsetof(MaterialRecord, EmissiveColour) == 0x0D0);
static_assert(offsetof(MaterialRecord, Fog) == 0x0D4);
static_assert(offsetof(MaterialRecord, GouraudShading) == 0x0D5);
static_assert(offsetof(MaterialRecord, Lighting) == 0x0D6);
static_assert(offsetof(MaterialRecord, NormalizeNormals) == 0x0D7);
static_assert(offsetof(MaterialRecord, PointCloud) == 0x0D8);
static_assert(offsetof(MaterialRecord, Shininess) == 0x0DC);
static_assert(offsetof(MaterialRecord, SpecularColour) == 0x0E0);
static_assert(offsetof(MaterialRecord, Thickness) == 0x0E4);
static_assert(offsetof(MaterialRecord, Wireframe) == 0x0E8);
static_assert(offsetof(MaterialRecord, ZBuffer) == 0x0EA);
static_assert(offsetof(MaterialRecord, ZWrite) == 0x0EC);
static_assert(offsetof(MaterialRecord, AntiAliasing) == 0x0EE);
static_assert(offsetof(MaterialRecord, VertexColourMaterial) == 0x0F0);
static_assert(offsetof(MaterialRecord, ColourMaskRed) == 0x0F2);
static_assert(offsetof(MaterialRecord, ColourMaskGreen) == 0x0F3);
static_assert(offsetof(MaterialRecord, ColourMaskBlue) == 0x0F4);
static_assert(offsetof(MaterialRecord, ColourMaskAlpha) == 0x0F5);
static_assert(offsetof(MaterialRecord, FrontfaceCulling) == 0x0F6);
static_assert(offsetof(MaterialRecord, UseShader) == 0x0F7);
static_assert(offsetof(MaterialRecord, VertexShaderFile) == 0x0F8);
static_assert(offsetof(MaterialRecord, VertexShaderSource) == 0x1FC);
static_assert(offsetof(MaterialRecord, VertexShaderEntryPoint) == 0x200);
static_assert(offsetof(MaterialRecord, VertexShaderTarget) == 0x280);
static_assert(offsetof(MaterialRecord, PixelShaderFile) == 0x282);
static_assert(offsetof(MaterialRecord, PixelShaderSource) == 0x388);
static_assert(offsetof(MaterialRecord, PixelShaderEntryPoint) == 0x38C);
static_assert(offsetof(MaterialRecord, PixelShaderTarget) == 0x40C);
static_assert(offsetof(MaterialRecord, Owner) == 0x410);
static_assert(offsetof(MaterialRecord, AddTangents) == 0x414);
static_assert(sizeof(MaterialRecord) == 1048);

// The version-1 record: the same layout, ending after `Owner`.
constexpr size_t kRecordSizeV1 = offsetof(MaterialRecord, AddTangents);
static_assert(kRecordSizeV1 == 1044);

class MaterialList;

struct MaterialsRunData {
  HostHeader360 Header;                      // 0x000
  ExprParamReader* ParamReader;              // 0x168
  void* ShaderCallback;                      // 0x16C, the engine reads it through a record's Owner
  RunDataHeader* CallbackEngine;             // 0x170
  int32_t CallbackShaderServices;            // 0x174
  int32_t CallbackMaterialIndex;             // 0x178
  int32_t CallbackNodeFixedValue;            // 0x17C
  RunDataHeader* TextureEngine;              // 0x180
  OwnedImageList* OwnedImages;               // 0x184, the bank images this object made
  MaterialList* Materials;                   // 0x188, the object's materials in list order
};
static_assert(offsetof(MaterialsRunData, ParamReader) == 0x168);
static_assert(offsetof(MaterialsRunData, ShaderCallback) == 0x16C);
static_assert(offsetof(MaterialsRunData, CallbackEngine) == 0x170);
static_assert(offsetof(MaterialsRunData, CallbackShaderServices) == 0x174);
static_assert(offsetof(MaterialsRunData, CallbackMaterialIndex) == 0x178);
static_assert(offsetof(MaterialsRunData, CallbackNodeFixedValue) == 0x17C);
static_assert(offsetof(MaterialsRunData, TextureEngine) == 0x180);
static_assert(offsetof(MaterialsRunData, OwnedImages) == 0x184);
static_assert(offsetof(MaterialsRunData, Materials) == 0x188);
static_assert(sizeof(MaterialsRunData) == 396);

// The stored edit data: header, count, editor word, then `MaterialCount` records back to back
// (1048 bytes each in version 2, 1044 in version 1).
struct MaterialsEditData {
  EditDataHeader Header;   // 0x00
  int32_t MaterialCount;   // 0x14
  int32_t EditorWord;      // 0x18
  uint8_t Records[1];      // 0x1C
};
static_assert(offsetof(MaterialsEditData, MaterialCount) == 0x14);
static_assert(offsetof(MaterialsEditData, EditorWord) == 0x18);
static_assert(offsetof(MaterialsEditData, Records) == 0x1C);
constexpr size_t kEditDataFixedSize = offsetof(MaterialsEditData, Records);  // 28
static_assert(kEditDataFixedSize + sizeof(MaterialRecord) == 1076);

}  // namespace vx::materials
