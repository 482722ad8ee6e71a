// The materials plug-in: an object that owns a list of materials, records that the engine reads
// in place through the addresses the game hands to primitives and billboards. The object draws
// nothing and does no work per frame; it changes only through the game's actions and the engine's
// shader-constants callback.
#include "engine/identifiers.h"
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "plugins/materials/material_access.h"
#include "plugins/materials/material_list_entries.h"
#include "plugins/materials/properties.h"
#include "plugins/materials/shader_constants.h"
#include "plugins/materials/shader_sources.h"
#include "plugins/materials/texture_loads.h"

// ---------------------------------------------------------------- registration, in host order

namespace {

using namespace vx;
using namespace vx::materials;
using namespace vx::materials::properties;
using R = MaterialRecord;

// One texture slot's element of the per-slot fields: slot 0 is the "First" texture of the titles.
template <int S> using RenderTargetOf = SlotField<&R::RenderTarget, S>;
// SizeExponentOf<S> names element S of the int16_t RenderTargetSizeExponent array, so slot 2 sits
// at 0x094 + 2 × 2 = 0x098 in the record. S runs 0 to 3 because kTextureSlots is 4, and each
// action or expression below fixes it at compile time.
template <int S> using SizeExponentOf = SlotField<&R::RenderTargetSizeExponent, S>;
// AnisotropicFilter and the three per-slot arrays below it are int16_t arrays of four. They lie
// back to back every 8 bytes, at 0x0A4, 0x0AC, 0x0B4 and 0x0BC, so one slot argument picks the
// matching element in each.
template <int S> using AnisotropicFilterOf = SlotField<&R::AnisotropicFilter, S>;
template <int S> using LinearFilterOf = SlotField<&R::LinearFilter, S>;
template <int S> using TextureWrapOf = SlotField<&R::TextureWrap, S>;
template <int S> using MipLodBiasOf = SlotField<&R::MipLodBias, S>;

// The same prompt serves every parameter that picks a material by its index, in conditions,
// actions and expressions alike.
const char* const kIndex = "Enter Material's Index";
// Prompt for the parameter that names the engine object by its fixed value; it comes last in each
// texture-loading action.
const char* const kEngine = "Enter Vorlanx Engine Fixed Value";
// Prompt for the shader variable's name, the first parameter of every shader-constant action.
const char* const kVariable = "Enter Variable's Name";

// Conditions; the shader-constants callback raises materials::kOnSetShaderConstantsCondition.
VX_CONDITION(kRaisedConditionFlags, "%o : On Set Shader Constants for Material %0", OnSetShaderConstants, PARAM_NUMBER, kIndex);
// Each render-target test reads one byte of the four-byte RenderTarget array at 0x090. The
// template argument 0 to 3 is the slot, matching First to Fourth in the titles.
VX_CONDITION(kConditionFlags, "%o : First Texture is a Render Target for Material %0", SwitchIsOn<RenderTargetOf<0>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Second Texture is a Render Target for Material %0", SwitchIsOn<RenderTargetOf<1>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Third Texture is a Render Target for Material %0", SwitchIsOn<RenderTargetOf<2>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Fourth Texture is a Render Target for Material %0", SwitchIsOn<RenderTargetOf<3>>, PARAM_NUMBER, kIndex);
// The four colour-mask tests read the adjacent bytes ColourMaskRed to ColourMaskAlpha, at 0x0F2 to
// 0x0F5. These are the same fields the mask actions further down write.
VX_CONDITION(kConditionFlags, "%o : Render Red Mask for Material %0", SwitchIsOn<Field<&R::ColourMaskRed>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Render Green Mask for Material %0", SwitchIsOn<Field<&R::ColourMaskGreen>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Render Blue Mask for Material %0", SwitchIsOn<Field<&R::ColourMaskBlue>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Render Alpha Mask for Material %0", SwitchIsOn<Field<&R::ColourMaskAlpha>>, PARAM_NUMBER, kIndex);
// The remaining tests each read one uint8_t switch of the record. Their order is the host's
// condition order, not the field order: frontface culling at 0x0F6 is listed before backface
// culling at 0x0C8.
VX_CONDITION(kConditionFlags, "%o : Is Frontface Culling Enabled for Material %0", SwitchIsOn<Field<&R::FrontfaceCulling>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Is Backface Culling Enabled for Material %0", SwitchIsOn<Field<&R::BackfaceCulling>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Is Fog Enabled for Material %0", SwitchIsOn<Field<&R::Fog>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Is Gouraud Shading Enabled for Material %0", SwitchIsOn<Field<&R::GouraudShading>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Is Lighting Enabled for Material %0", SwitchIsOn<Field<&R::Lighting>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Is Normalize Normals Enabled for Material %0", SwitchIsOn<Field<&R::NormalizeNormals>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Is Draw as Point Cloud Enabled for Material %0", SwitchIsOn<Field<&R::PointCloud>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Is Draw as Wireframe Enabled for Material %0", SwitchIsOn<Field<&R::Wireframe>>, PARAM_NUMBER, kIndex);
VX_CONDITION(kConditionFlags, "%o : Is Z Write Enabled for Material %0", SwitchIsOn<Field<&R::ZWrite>>, PARAM_NUMBER, kIndex);
// UseShader, at 0x0F7, is the last switch tested; AddTangents has switch actions but no condition.
VX_CONDITION(kConditionFlags, "%o : Uses a Shader for Material %0", SwitchIsOn<Field<&R::UseShader>>, PARAM_NUMBER, kIndex);

// Actions
// Material list and type
VX_ACTION("Add New Material (%0)", AddMaterial, PARAM_TEXT, "Enter New Material's Name");
// Both parameters are material indexes: the first names the material to copy from, the second the
// one to copy to, as the title orders them.
VX_ACTION("Copy Material from %0 to %1", CopyMaterial, PARAM_NUMBER, "Enter From Material's Index", PARAM_NUMBER, "Enter To Material's Index");
VX_ACTION("Remove Material %0", RemoveMaterial, PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Name to %1", RenameMaterial, PARAM_NUMBER, kIndex, PARAM_TEXT, "Enter Material's Name");
// Type gets no clamped setter and no fixed-value actions, so a number outside the MaterialType
// list, 0 to 23, reaches the record as the game wrote it. The prompt points to the help file
// instead of listing the values.
VX_ACTION("Set Material %0's Type to %1", SetLow16<Field<&R::Type>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Material's Type (see help file)");
// Type Data One and Two are floats at 0x088 and 0x08C, so these setters take a decimal number. The
// matching expressions are MaterialsTypeData( and MaterialsTypeDataTwo(.
VX_ACTION("Set Material %0's Type Data One to %1", SetFloat<Field<&R::TypeDataOne>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Material's Type One Data (decimal accepted)");
VX_ACTION("Set Material %0's Type Data Two to %1", SetFloat<Field<&R::TypeDataTwo>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Material's Type Two Data (decimal accepted)");
// First texture
VX_ACTION("Set Material %0's First Texture as Render Target: Off", (SetFixed<RenderTargetOf<0>, 0>), PARAM_NUMBER, kIndex);
// The Off and On actions store the fixed values 0 and 1 into slot 0's RenderTarget byte; the
// action after them takes the value from the game.
VX_ACTION("Set Material %0's First Texture as Render Target: On", (SetFixed<RenderTargetOf<0>, 1>), PARAM_NUMBER, kIndex);
// SetSwitch takes its value from the second parameter, which the prompt asks for as 0 or 1.
VX_ACTION("Set Material %0's First Texture as Render Target: %1", SetSwitch<RenderTargetOf<0>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Render Target (0 = Off, 1 = On)");
// Each fixed size stores the exponent n of a square side of 2^n pixels, as the titles pair them.
// For example, 1 gives 2x2, 6 gives 2^6 = 64, that is 64x64, and 11 gives 2048x2048.
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 2x2", (SetFixed<SizeExponentOf<0>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 4x4", (SetFixed<SizeExponentOf<0>, 2>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 8x8", (SetFixed<SizeExponentOf<0>, 3>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 16x16", (SetFixed<SizeExponentOf<0>, 4>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 32x32", (SetFixed<SizeExponentOf<0>, 5>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 64x64", (SetFixed<SizeExponentOf<0>, 6>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 128x128", (SetFixed<SizeExponentOf<0>, 7>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 256x256", (SetFixed<SizeExponentOf<0>, 8>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 512x512", (SetFixed<SizeExponentOf<0>, 9>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 1024x1024", (SetFixed<SizeExponentOf<0>, 10>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 2048x2048", (SetFixed<SizeExponentOf<0>, 11>), PARAM_NUMBER, kIndex);
// The bounds 1 and 11 given to SetClamped span the same sizes as the fixed actions above. An
// exponent of 9, for instance, names 2^9 = 512, the 512x512 target.
VX_ACTION("Set Material %0's First Texture's Render Target Texture Size: 2^%1", (SetClamped<SizeExponentOf<0>, 1, 11>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Exponent n where (2^n) (1 - 11)");
// LoadTextureFromFile<0> fills slot 0. The file name comes in as file text, and the last parameter
// names the engine object by fixed value, as in the other texture loads.
VX_ACTION("Load Material %0's First Texture from %1 (using %2)", LoadTextureFromFile<0>, PARAM_NUMBER, kIndex, PARAM_FILE_TEXT, "Enter filename", PARAM_NUMBER, kEngine);
// Registered with its three parameters but no handler, so it still takes its place in the host
// order, and nothing runs when the game calls it.
VX_DO_NOTHING_ACTION("(Deprecated) Load Material %0's First Texture from Overlay object %1 (using %2)", PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Fixed Value of Overlay", PARAM_NUMBER, kEngine);
// The anisotropic filter has no value list and no clamped setter, so SetLow16 writes the game's
// number into the slot's int16_t element at 0x0A4 + 2 × slot.
VX_ACTION("Set Material %0's First Texture's Anisotropic Filter to %1", SetLow16<AnisotropicFilterOf<0>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Anisotropic Filter");
VX_ACTION("Set Material %0's First Texture's Linear Filter: Bilinear", (SetFixed<LinearFilterOf<0>, kLinearFilterBilinear>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Linear Filter: Trilinear", (SetFixed<LinearFilterOf<0>, kLinearFilterTrilinear>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Linear Filter: Neither", (SetFixed<LinearFilterOf<0>, kLinearFilterNeither>), PARAM_NUMBER, kIndex);
// The clamping bounds are the first and last LinearFilterMode values, 0 and 2, the same three
// values the fixed actions above store.
VX_ACTION("Set Material %0's First Texture's Linear Filter: %1", (SetClamped<LinearFilterOf<0>, kLinearFilterBilinear, kLinearFilterNeither>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Linear Filter (0 = Bilinear, 1 = Trilinear, 2 = Neither)");
VX_ACTION("Set Material %0's First Texture's Texture Wrap: Repeat", (SetFixed<TextureWrapOf<0>, kTextureWrapRepeat>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Texture Wrap: Clamp", (SetFixed<TextureWrapOf<0>, kTextureWrapClamp>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Texture Wrap: Clamp to Edge", (SetFixed<TextureWrapOf<0>, kTextureWrapClampToEdge>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Texture Wrap: Clamp to Border", (SetFixed<TextureWrapOf<0>, kTextureWrapClampToBorder>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's First Texture's Texture Wrap: Mirror", (SetFixed<TextureWrapOf<0>, kTextureWrapMirror>), PARAM_NUMBER, kIndex);
// Texture wrap is clamped to 0 to 4, Repeat to Mirror; the five fixed actions above cover the same
// range, one value each.
VX_ACTION("Set Material %0's First Texture's Texture Wrap: %1", (SetClamped<TextureWrapOf<0>, kTextureWrapRepeat, kTextureWrapMirror>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Texture Wrap (0 = Repeat, 1 = Clamp, 2 = Clamp to Edge, 3 = Clamp to Border, 4 = Mirror)");
// Like the anisotropic filter, the mipmap bias has no list, so SetLow16 stores the number into the
// slot's int16_t MipLodBias element at 0x0BC + 2 × slot. The FirstTMLOD( expression reads it back.
VX_ACTION("Set Material %0's First Texture's Mipmap Level of Detail Bias to %1", SetLow16<MipLodBiasOf<0>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Mipmap Level of Detail Bias");
// Second texture
VX_ACTION("Set Material %0's Second Texture as Render Target: Off", (SetFixed<RenderTargetOf<1>, 0>), PARAM_NUMBER, kIndex);
// The second-texture block repeats the first block action for action with slot argument 1. Each
// texture block keeps this order, since registration follows the host order.
VX_ACTION("Set Material %0's Second Texture as Render Target: On", (SetFixed<RenderTargetOf<1>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture as Render Target: %1", SetSwitch<RenderTargetOf<1>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Render Target (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 2x2", (SetFixed<SizeExponentOf<1>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 4x4", (SetFixed<SizeExponentOf<1>, 2>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 8x8", (SetFixed<SizeExponentOf<1>, 3>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 16x16", (SetFixed<SizeExponentOf<1>, 4>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 32x32", (SetFixed<SizeExponentOf<1>, 5>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 64x64", (SetFixed<SizeExponentOf<1>, 6>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 128x128", (SetFixed<SizeExponentOf<1>, 7>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 256x256", (SetFixed<SizeExponentOf<1>, 8>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 512x512", (SetFixed<SizeExponentOf<1>, 9>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 1024x1024", (SetFixed<SizeExponentOf<1>, 10>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 2048x2048", (SetFixed<SizeExponentOf<1>, 11>), PARAM_NUMBER, kIndex);
// Slot 1 has its own clamped size setter with the same bounds, 1 and 11; slot 1's exponent is the
// int16_t at 0x094 + 2 = 0x096.
VX_ACTION("Set Material %0's Second Texture's Render Target Texture Size: 2^%1", (SetClamped<SizeExponentOf<1>, 1, 11>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Exponent n where (2^n) (1 - 11)");
// Slot 1's file load uses the same template as slot 0's with argument 1, so only the slot it fills
// differs.
VX_ACTION("Load Material %0's Second Texture from %1 (using %2)", LoadTextureFromFile<1>, PARAM_NUMBER, kIndex, PARAM_FILE_TEXT, "Enter filename", PARAM_NUMBER, kEngine);
VX_DO_NOTHING_ACTION("(Deprecated) Load Material %0's Second Texture from Overlay object %1 (using %2)", PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Fixed Value of Overlay", PARAM_NUMBER, kEngine);
VX_ACTION("Set Material %0's Second Texture's Anisotropic Filter to %1", SetLow16<AnisotropicFilterOf<1>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Anisotropic Filter");
VX_ACTION("Set Material %0's Second Texture's Linear Filter: Bilinear", (SetFixed<LinearFilterOf<1>, kLinearFilterBilinear>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Linear Filter: Trilinear", (SetFixed<LinearFilterOf<1>, kLinearFilterTrilinear>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Linear Filter: Neither", (SetFixed<LinearFilterOf<1>, kLinearFilterNeither>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Linear Filter: %1", (SetClamped<LinearFilterOf<1>, kLinearFilterBilinear, kLinearFilterNeither>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Linear Filter (0 = Bilinear, 1 = Trilinear, 2 = Neither)");
VX_ACTION("Set Material %0's Second Texture's Texture Wrap: Repeat", (SetFixed<TextureWrapOf<1>, kTextureWrapRepeat>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Texture Wrap: Clamp", (SetFixed<TextureWrapOf<1>, kTextureWrapClamp>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Texture Wrap: Clamp to Edge", (SetFixed<TextureWrapOf<1>, kTextureWrapClampToEdge>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Texture Wrap: Clamp to Border", (SetFixed<TextureWrapOf<1>, kTextureWrapClampToBorder>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Texture Wrap: Mirror", (SetFixed<TextureWrapOf<1>, kTextureWrapMirror>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Second Texture's Texture Wrap: %1", (SetClamped<TextureWrapOf<1>, kTextureWrapRepeat, kTextureWrapMirror>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Texture Wrap (0 = Repeat, 1 = Clamp, 2 = Clamp to Edge, 3 = Clamp to Border, 4 = Mirror)");
VX_ACTION("Set Material %0's Second Texture's Mipmap Level of Detail Bias to %1", SetLow16<MipLodBiasOf<1>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Mipmap Level of Detail Bias");
// Third texture
VX_ACTION("Set Material %0's Third Texture as Render Target: Off", (SetFixed<RenderTargetOf<2>, 0>), PARAM_NUMBER, kIndex);
// The third-texture block uses slot argument 2 throughout. Its elements sit 4 bytes past slot 0's
// in each int16_t array and 2 bytes past in the RenderTarget byte array.
VX_ACTION("Set Material %0's Third Texture as Render Target: On", (SetFixed<RenderTargetOf<2>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture as Render Target: %1", SetSwitch<RenderTargetOf<2>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Render Target (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 2x2", (SetFixed<SizeExponentOf<2>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 4x4", (SetFixed<SizeExponentOf<2>, 2>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 8x8", (SetFixed<SizeExponentOf<2>, 3>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 16x16", (SetFixed<SizeExponentOf<2>, 4>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 32x32", (SetFixed<SizeExponentOf<2>, 5>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 64x64", (SetFixed<SizeExponentOf<2>, 6>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 128x128", (SetFixed<SizeExponentOf<2>, 7>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 256x256", (SetFixed<SizeExponentOf<2>, 8>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 512x512", (SetFixed<SizeExponentOf<2>, 9>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 1024x1024", (SetFixed<SizeExponentOf<2>, 10>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 2048x2048", (SetFixed<SizeExponentOf<2>, 11>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Render Target Texture Size: 2^%1", (SetClamped<SizeExponentOf<2>, 1, 11>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Exponent n where (2^n) (1 - 11)");
VX_ACTION("Load Material %0's Third Texture from %1 (using %2)", LoadTextureFromFile<2>, PARAM_NUMBER, kIndex, PARAM_FILE_TEXT, "Enter filename", PARAM_NUMBER, kEngine);
VX_DO_NOTHING_ACTION("(Deprecated) Load Material %0's Third Texture from Overlay object %1 (using %2)", PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Fixed Value of Overlay", PARAM_NUMBER, kEngine);
VX_ACTION("Set Material %0's Third Texture's Anisotropic Filter to %1", SetLow16<AnisotropicFilterOf<2>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Anisotropic Filter");
VX_ACTION("Set Material %0's Third Texture's Linear Filter: Bilinear", (SetFixed<LinearFilterOf<2>, kLinearFilterBilinear>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Linear Filter: Trilinear", (SetFixed<LinearFilterOf<2>, kLinearFilterTrilinear>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Linear Filter: Neither", (SetFixed<LinearFilterOf<2>, kLinearFilterNeither>), PARAM_NUMBER, kIndex);
// Slot 2's linear filter is the int16_t at 0x0AC + 2 × 2 = 0x0B0; the clamp bounds are 0 and 2,
// the same as for every slot.
VX_ACTION("Set Material %0's Third Texture's Linear Filter: %1", (SetClamped<LinearFilterOf<2>, kLinearFilterBilinear, kLinearFilterNeither>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Linear Filter (0 = Bilinear, 1 = Trilinear, 2 = Neither)");
VX_ACTION("Set Material %0's Third Texture's Texture Wrap: Repeat", (SetFixed<TextureWrapOf<2>, kTextureWrapRepeat>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Texture Wrap: Clamp", (SetFixed<TextureWrapOf<2>, kTextureWrapClamp>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Texture Wrap: Clamp to Edge", (SetFixed<TextureWrapOf<2>, kTextureWrapClampToEdge>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Texture Wrap: Clamp to Border", (SetFixed<TextureWrapOf<2>, kTextureWrapClampToBorder>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Texture Wrap: Mirror", (SetFixed<TextureWrapOf<2>, kTextureWrapMirror>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Third Texture's Texture Wrap: %1", (SetClamped<TextureWrapOf<2>, kTextureWrapRepeat, kTextureWrapMirror>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Texture Wrap (0 = Repeat, 1 = Clamp, 2 = Clamp to Edge, 3 = Clamp to Border, 4 = Mirror)");
VX_ACTION("Set Material %0's Third Texture's Mipmap Level of Detail Bias to %1", SetLow16<MipLodBiasOf<2>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Mipmap Level of Detail Bias");
// Fourth texture
VX_ACTION("Set Material %0's Fourth Texture as Render Target: Off", (SetFixed<RenderTargetOf<3>, 0>), PARAM_NUMBER, kIndex);
// The fourth-texture block ends the per-slot actions with slot argument 3, the last slot that
// kTextureSlots allows; an argument of 4 would index past each four-element array.
VX_ACTION("Set Material %0's Fourth Texture as Render Target: On", (SetFixed<RenderTargetOf<3>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture as Render Target: %1", SetSwitch<RenderTargetOf<3>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Render Target (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 2x2", (SetFixed<SizeExponentOf<3>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 4x4", (SetFixed<SizeExponentOf<3>, 2>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 8x8", (SetFixed<SizeExponentOf<3>, 3>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 16x16", (SetFixed<SizeExponentOf<3>, 4>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 32x32", (SetFixed<SizeExponentOf<3>, 5>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 64x64", (SetFixed<SizeExponentOf<3>, 6>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 128x128", (SetFixed<SizeExponentOf<3>, 7>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 256x256", (SetFixed<SizeExponentOf<3>, 8>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 512x512", (SetFixed<SizeExponentOf<3>, 9>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 1024x1024", (SetFixed<SizeExponentOf<3>, 10>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 2048x2048", (SetFixed<SizeExponentOf<3>, 11>), PARAM_NUMBER, kIndex);
// Slot 3's exponent is the last element of RenderTargetSizeExponent, at 0x094 + 3 × 2 = 0x09A,
// just before ImageId at 0x09C.
VX_ACTION("Set Material %0's Fourth Texture's Render Target Texture Size: 2^%1", (SetClamped<SizeExponentOf<3>, 1, 11>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Exponent n where (2^n) (1 - 11)");
VX_ACTION("Load Material %0's Fourth Texture from %1 (using %2)", LoadTextureFromFile<3>, PARAM_NUMBER, kIndex, PARAM_FILE_TEXT, "Enter filename", PARAM_NUMBER, kEngine);
VX_DO_NOTHING_ACTION("(Deprecated) Load Material %0's Fourth Texture from Overlay object %1 (using %2)", PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Fixed Value of Overlay", PARAM_NUMBER, kEngine);
VX_ACTION("Set Material %0's Fourth Texture's Anisotropic Filter to %1", SetLow16<AnisotropicFilterOf<3>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Anisotropic Filter");
VX_ACTION("Set Material %0's Fourth Texture's Linear Filter: Bilinear", (SetFixed<LinearFilterOf<3>, kLinearFilterBilinear>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Linear Filter: Trilinear", (SetFixed<LinearFilterOf<3>, kLinearFilterTrilinear>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Linear Filter: Neither", (SetFixed<LinearFilterOf<3>, kLinearFilterNeither>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Linear Filter: %1", (SetClamped<LinearFilterOf<3>, kLinearFilterBilinear, kLinearFilterNeither>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Linear Filter (0 = Bilinear, 1 = Trilinear, 2 = Neither)");
VX_ACTION("Set Material %0's Fourth Texture's Texture Wrap: Repeat", (SetFixed<TextureWrapOf<3>, kTextureWrapRepeat>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Texture Wrap: Clamp", (SetFixed<TextureWrapOf<3>, kTextureWrapClamp>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Texture Wrap: Clamp to Edge", (SetFixed<TextureWrapOf<3>, kTextureWrapClampToEdge>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Texture Wrap: Clamp to Border", (SetFixed<TextureWrapOf<3>, kTextureWrapClampToBorder>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Texture Wrap: Mirror", (SetFixed<TextureWrapOf<3>, kTextureWrapMirror>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fourth Texture's Texture Wrap: %1", (SetClamped<TextureWrapOf<3>, kTextureWrapRepeat, kTextureWrapMirror>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Texture Wrap (0 = Repeat, 1 = Clamp, 2 = Clamp to Edge, 3 = Clamp to Border, 4 = Mirror)");
VX_ACTION("Set Material %0's Fourth Texture's Mipmap Level of Detail Bias to %1", SetLow16<MipLodBiasOf<3>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Mipmap Level of Detail Bias");
// Colours and surface
VX_ACTION("Set Material %0's Ambient Colour to %1", SetColour<Field<&R::AmbientColour>>, PARAM_NUMBER, kIndex, PARAM_COLOUR, "Enter Ambient Colour");
// The four colour setters take a colour parameter and each write one uint32_t field. The host
// order here is ambient, diffuse, specular, emissive, which differs from the record's layout,
// where specular at 0x0E0 follows emissive at 0x0D0.
VX_ACTION("Set Material %0's Diffuse Colour to %1", SetColour<Field<&R::DiffuseColour>>, PARAM_NUMBER, kIndex, PARAM_COLOUR, "Enter Diffuse Colour");
VX_ACTION("Set Material %0's Specular Colour to %1", SetColour<Field<&R::SpecularColour>>, PARAM_NUMBER, kIndex, PARAM_COLOUR, "Enter Specular Colour");
VX_ACTION("Set Material %0's Emissive Colour to %1", SetColour<Field<&R::EmissiveColour>>, PARAM_NUMBER, kIndex, PARAM_COLOUR, "Enter Emissive Colour");
// Shininess and Thickness are floats at 0x0DC and 0x0E4, so these setters take a decimal number,
// as their prompts say.
VX_ACTION("Set Material %0's Shininess to %1", SetFloat<Field<&R::Shininess>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Shininess (decimal accepted)");
VX_ACTION("Set Material %0's Thickness to %1", SetFloat<Field<&R::Thickness>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Thickness (decimal accepted)");
// Anti aliasing
VX_ACTION("Set Material %0's Anti Aliasing: Off", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingOff>), PARAM_NUMBER, kIndex);
// Each anti-aliasing action stores one AntiAliasingMode into the int16_t at 0x0EE. The eleven
// fixed actions run in list order from Off, 0, to Alpha to Coverage, 10.
VX_ACTION("Set Material %0's Anti Aliasing: Simple", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingSimple>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Anti Aliasing: Quality", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingQuality>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Anti Aliasing: Line Smooth", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingLineSmooth>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Anti Aliasing: Simple & Line Smooth", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingSimpleAndLineSmooth>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Anti Aliasing: Quality & Line Smooth", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingQualityAndLineSmooth>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Anti Aliasing: Point Smooth", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingPointSmooth>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Anti Aliasing: Simple & Point Smooth", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingSimpleAndPointSmooth>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Anti Aliasing: Quality & Point Smooth", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingQualityAndPointSmooth>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Anti Aliasing: Full Basic", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingFullBasic>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Anti Aliasing: Alpha to Coverage", (SetFixed<Field<&R::AntiAliasing>, kAntiAliasingAlphaToCoverage>), PARAM_NUMBER, kIndex);
// The clamped form uses the same ends, 0 and 10, so the number the game passes is kept within the
// eleven modes.
VX_ACTION("Set Material %0's Anti Aliasing: %1", (SetClamped<Field<&R::AntiAliasing>, kAntiAliasingOff, kAntiAliasingAlphaToCoverage>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Anti Aliasing mode (see help file)");
// Vertex colour material
VX_ACTION("Set Material %0's Vertex Colour Material: None", (SetFixed<Field<&R::VertexColourMaterial>, kVertexColourNone>), PARAM_NUMBER, kIndex);
// Vertex colour modes 0 to 5 go into the int16_t at 0x0F0, directly after the anti-aliasing field.
VX_ACTION("Set Material %0's Vertex Colour Material: Diffuse", (SetFixed<Field<&R::VertexColourMaterial>, kVertexColourDiffuse>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Vertex Colour Material: Ambient", (SetFixed<Field<&R::VertexColourMaterial>, kVertexColourAmbient>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Vertex Colour Material: Defuse & Ambient", (SetFixed<Field<&R::VertexColourMaterial>, kVertexColourDiffuseAndAmbient>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Vertex Colour Material: Emissive", (SetFixed<Field<&R::VertexColourMaterial>, kVertexColourEmissive>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Vertex Colour Material: Specular", (SetFixed<Field<&R::VertexColourMaterial>, kVertexColourSpecular>), PARAM_NUMBER, kIndex);
// The bounds 0 and 5 match kVertexColourNone and kVertexColourSpecular, the ends of the six-value
// list.
VX_ACTION("Set Material %0's Vertex Colour Material: %1", (SetClamped<Field<&R::VertexColourMaterial>, kVertexColourNone, kVertexColourSpecular>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Vertex Colour Material mode (see help file)");
// Switches
VX_ACTION("Set Material %0's Render Red Mask: On", (SetFixed<Field<&R::ColourMaskRed>, 1>), PARAM_NUMBER, kIndex);
// Each switch gets three actions: two fixed ones storing 1 and 0, and a SetSwitch one taking the
// value from the game. Which fixed action comes first varies with the host order: On comes first
// here, Off first for frontface culling.
VX_ACTION("Set Material %0's Render Red Mask: Off", (SetFixed<Field<&R::ColourMaskRed>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Render Red Mask: %1", SetSwitch<Field<&R::ColourMaskRed>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Render Red Mask (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Render Green Mask: On", (SetFixed<Field<&R::ColourMaskGreen>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Render Green Mask: Off", (SetFixed<Field<&R::ColourMaskGreen>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Render Green Mask: %1", SetSwitch<Field<&R::ColourMaskGreen>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Render Green Mask (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Render Blue Mask: On", (SetFixed<Field<&R::ColourMaskBlue>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Render Blue Mask: Off", (SetFixed<Field<&R::ColourMaskBlue>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Render Blue Mask: %1", SetSwitch<Field<&R::ColourMaskBlue>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Render Blue Mask (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Render Alpha Mask: On", (SetFixed<Field<&R::ColourMaskAlpha>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Render Alpha Mask: Off", (SetFixed<Field<&R::ColourMaskAlpha>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Render Alpha Mask: %1", SetSwitch<Field<&R::ColourMaskAlpha>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Render Alpha Mask (0 = Off, 1 = On)");
// Frontface culling, at 0x0F6, lists Off before On, unlike backface culling below. The two
// cullings are separate bytes, so both can be set on at once.
VX_ACTION("Set Material %0's Frontface Culling: Off", (SetFixed<Field<&R::FrontfaceCulling>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Frontface Culling: On", (SetFixed<Field<&R::FrontfaceCulling>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Frontface Culling: %1", SetSwitch<Field<&R::FrontfaceCulling>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Frontface Culling (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Backface Culling: On", (SetFixed<Field<&R::BackfaceCulling>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Backface Culling: Off", (SetFixed<Field<&R::BackfaceCulling>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Backface Culling: %1", SetSwitch<Field<&R::BackfaceCulling>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Backface Culling (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Fog: Off", (SetFixed<Field<&R::Fog>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fog: On", (SetFixed<Field<&R::Fog>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Fog: %1", SetSwitch<Field<&R::Fog>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Fog (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Gouraud Shading: On", (SetFixed<Field<&R::GouraudShading>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Gouraud Shading: Off", (SetFixed<Field<&R::GouraudShading>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Gouraud Shading: %1", SetSwitch<Field<&R::GouraudShading>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Gouraud Shading (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Lighting: On", (SetFixed<Field<&R::Lighting>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Lighting: Off", (SetFixed<Field<&R::Lighting>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Lighting: %1", SetSwitch<Field<&R::Lighting>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Lighting (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Normalize Normals: Off", (SetFixed<Field<&R::NormalizeNormals>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Normalize Normals: On", (SetFixed<Field<&R::NormalizeNormals>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Normalize Normals: %1", SetSwitch<Field<&R::NormalizeNormals>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Normalize Normals (0 = Off, 1 = On)");
// Point Cloud and Wireframe are the bytes at 0x0D8 and 0x0E8; the conditions call them Draw as
// Point Cloud and Draw as Wireframe.
VX_ACTION("Set Material %0's Point Cloud: Off", (SetFixed<Field<&R::PointCloud>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Point Cloud: On", (SetFixed<Field<&R::PointCloud>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Point Cloud: %1", SetSwitch<Field<&R::PointCloud>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Point Cloud (0 = Off, 1 = On)");
VX_ACTION("Set Material %0's Wireframe: Off", (SetFixed<Field<&R::Wireframe>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Wireframe: On", (SetFixed<Field<&R::Wireframe>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Wireframe: %1", SetSwitch<Field<&R::Wireframe>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Wireframe (0 = Off, 1 = On)");
// Z Write, at 0x0EC, is a different byte from the Z Buffer mode at 0x0EA, so these switch actions
// and the mode actions below change separate fields.
VX_ACTION("Set Material %0's Z Write: On", (SetFixed<Field<&R::ZWrite>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Z Write: Off", (SetFixed<Field<&R::ZWrite>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Z Write: %1", SetSwitch<Field<&R::ZWrite>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Z Write (0 = Off, 1 = On)");
// Z buffer
VX_ACTION("Set Material %0's Z Buffer: Off", (SetFixed<Field<&R::ZBuffer>, kZBufferOff>), PARAM_NUMBER, kIndex);
// The Z Buffer modes 0 to 7 go into the int16_t at 0x0EA; 0 is Off and the others follow the
// ZBufferMode list.
VX_ACTION("Set Material %0's Z Buffer: Less Equal", (SetFixed<Field<&R::ZBuffer>, kZBufferLessEqual>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Z Buffer: Equal", (SetFixed<Field<&R::ZBuffer>, kZBufferEqual>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Z Buffer: Less", (SetFixed<Field<&R::ZBuffer>, kZBufferLess>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Z Buffer: Not Equal", (SetFixed<Field<&R::ZBuffer>, kZBufferNotEqual>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Z Buffer: Greater Equal", (SetFixed<Field<&R::ZBuffer>, kZBufferGreaterEqual>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Z Buffer: Greater", (SetFixed<Field<&R::ZBuffer>, kZBufferGreater>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Z Buffer: Always", (SetFixed<Field<&R::ZBuffer>, kZBufferAlways>), PARAM_NUMBER, kIndex);
// The value is clamped to 0 and 7, kZBufferOff and kZBufferAlways; the ZBuffer( expression reads
// the field back.
VX_ACTION("Set Material %0's Z Buffer: %1", (SetClamped<Field<&R::ZBuffer>, kZBufferOff, kZBufferAlways>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Z Buffer mode (see help file)");
// Shaders
VX_ACTION("Set Material %0's Uses A Shader: Off", (SetFixed<Field<&R::UseShader>, 0>), PARAM_NUMBER, kIndex);
// These actions set only the UseShader byte at 0x0F7; the shader text, entry points and compile
// targets below are separate fields.
VX_ACTION("Set Material %0's Uses A Shader: On", (SetFixed<Field<&R::UseShader>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Uses A Shader: %1", SetSwitch<Field<&R::UseShader>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Uses A Shader (0 = Off, 1 = On)");
// Both sources are passed as text parameters in one action. They correspond to the record's
// VertexShaderSource and PixelShaderSource pointers, which LoadedVertexShaderString$( and
// LoadedPixelShaderString$( read.
VX_ACTION("Load Material %0's Shader from string (Vertex: %1, Pixel: %2)", SetShaderSources, PARAM_NUMBER, kIndex, PARAM_TEXT, "Enter Vertex Shader string", PARAM_TEXT, "Enter Pixel Shader string");
// The bool argument picks the shader: false here for the vertex shader, true for the pixel shader
// further down, the same pairing the shader-constant actions use.
VX_ACTION("Load Material %0's Vertex Shader from file: %1", SetShaderFile<false>, PARAM_NUMBER, kIndex, PARAM_FILE_TEXT, "Enter filename");
// The entry point lives in a kNameSize array inside the record, 128 bytes, not on the heap;
// VertexShaderEntryPoint$( reads it back.
VX_ACTION("Set Material %0's Vertex Shader Entry Point to %1", SetText<Field<&R::VertexShaderEntryPoint>>, PARAM_NUMBER, kIndex, PARAM_FILE_TEXT, "Enter Entry Point");
VX_ACTION("Set Material %0's Vertex Shader Compile Target: 1.1", (SetFixed<Field<&R::VertexShaderTarget>, kVertexShader1_1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Vertex Shader Compile Target: 2.0", (SetFixed<Field<&R::VertexShaderTarget>, kVertexShader2_0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Vertex Shader Compile Target: 2.0a", (SetFixed<Field<&R::VertexShaderTarget>, kVertexShader2_0a>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Vertex Shader Compile Target: 3.0", (SetFixed<Field<&R::VertexShaderTarget>, kVertexShader3_0>), PARAM_NUMBER, kIndex);
// The compile target is clamped to 0 to 3, that is 1.1 to 3.0, the four VertexShaderVersion
// values.
VX_ACTION("Set Material %0's Vertex Shader Compile Target: %1", (SetClamped<Field<&R::VertexShaderTarget>, kVertexShader1_1, kVertexShader3_0>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Vertex Shader Compile Target (0 = 1.1, 1 = 2.0, 2 = 2.0a, 3 = 3.0");
// The pixel shader's file load mirrors the vertex one, with the template argument true.
VX_ACTION("Load Material %0's Pixel Shader from file: %1", SetShaderFile<true>, PARAM_NUMBER, kIndex, PARAM_FILE_TEXT, "Enter filename");
VX_ACTION("Set Material %0's Pixel Shader Entry Point to %1", SetText<Field<&R::PixelShaderEntryPoint>>, PARAM_NUMBER, kIndex, PARAM_FILE_TEXT, "Enter Entry Point");
VX_ACTION("Set Material %0's Pixel Shader Compile Target: 1.1", (SetFixed<Field<&R::PixelShaderTarget>, kPixelShader1_1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Pixel Shader Compile Target: 1.2", (SetFixed<Field<&R::PixelShaderTarget>, kPixelShader1_2>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Pixel Shader Compile Target: 1.3", (SetFixed<Field<&R::PixelShaderTarget>, kPixelShader1_3>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Pixel Shader Compile Target: 1.4", (SetFixed<Field<&R::PixelShaderTarget>, kPixelShader1_4>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Pixel Shader Compile Target: 2.0", (SetFixed<Field<&R::PixelShaderTarget>, kPixelShader2_0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Pixel Shader Compile Target: 2.0a", (SetFixed<Field<&R::PixelShaderTarget>, kPixelShader2_0a>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Pixel Shader Compile Target: 2.0b", (SetFixed<Field<&R::PixelShaderTarget>, kPixelShader2_0b>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Pixel Shader Compile Target: 3.0", (SetFixed<Field<&R::PixelShaderTarget>, kPixelShader3_0>), PARAM_NUMBER, kIndex);
// The value is clamped to 0 to 7. These numbers are list positions, not version numbers, so 4
// stands for 2.0 and 7 for 3.0.
VX_ACTION("Set Material %0's Pixel Shader Compile Target: %1", (SetClamped<Field<&R::PixelShaderTarget>, kPixelShader1_1, kPixelShader3_0>), PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Pixel Shader Compile Target (0 = 1.1, 1 = 1.2, 2 = 1.3, 3 = 1.4, 4 = 2.0, 5 = 2.0a, 6 = 2.0b, 7 = 3.0");
// Shader constants: no material index, sent during the engine's callback
VX_ACTION("Set Vertex Shader Constant (One Float) (%0: %1)", SendShaderConstantOneFloat<false>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter Float");
// Each shader-constant action takes the variable's name first, then the values. The bool template
// argument is false for this vertex block and true for the pixel block below.
VX_ACTION("Set Vertex Shader Constant (Two Floats) (%0: %1, %2)", SendShaderConstantTwoFloats<false>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter 1st Float", PARAM_NUMBER, "Enter 2nd Float");
VX_ACTION("Set Vertex Shader Constant (Three Floats) (%0: %1, %2, %3)", SendShaderConstantThreeFloats<false>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter 1st Float", PARAM_NUMBER, "Enter 2nd Float", PARAM_NUMBER, "Enter 3rd Float");
VX_ACTION("Set Vertex Shader Constant (Four Floats) (%0: %1, %2, %3, %4)", SendShaderConstantFourFloats<false>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter 1st Float", PARAM_NUMBER, "Enter 2nd Float", PARAM_NUMBER, "Enter 3rd Float", PARAM_NUMBER, "Enter 4th Float");
// The matrix comes as one text of 16 comma-separated floats, the count the prompt asks for.
VX_ACTION("Set Vertex Shader Constant using a String (Matrix) (%0: %1)", SendShaderConstantMatrixString<false>, PARAM_TEXT, kVariable, PARAM_TEXT, "Enter 16 comma-separated floats (eg. 10.01,7.33,8 ... etc)");
// Here the matrix is given as a memory address, passed as a number rather than as text.
VX_ACTION("Set Vertex Shader Constant using a Memory Address (Matrix) (%0: %1)", SendShaderConstantMatrixAddress<false>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter Memory Address of Matrix");
// The custom form takes a comma-separated list of floats, and the prompt leaves the count open.
VX_ACTION("Set Vertex Shader Constant (Custom) (%0: %1)", SendShaderConstantList<false>, PARAM_TEXT, kVariable, PARAM_TEXT, "Enter Floats (eg. 10.01,7.33,8,11.12)");
// The pixel block repeats the seven vertex forms in the same order, with template argument true.
VX_ACTION("Set Pixel Shader Constant (One Float) (%0: %1)", SendShaderConstantOneFloat<true>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter Float");
VX_ACTION("Set Pixel Shader Constant (Two Floats) (%0: %1, %2)", SendShaderConstantTwoFloats<true>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter 1st Float", PARAM_NUMBER, "Enter 2nd Float");
VX_ACTION("Set Pixel Shader Constant (Three Floats) (%0: %1, %2, %3)", SendShaderConstantThreeFloats<true>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter 1st Float", PARAM_NUMBER, "Enter 2nd Float", PARAM_NUMBER, "Enter 3rd Float");
VX_ACTION("Set Pixel Shader Constant (Four Floats) (%0: %1, %2, %3, %4)", SendShaderConstantFourFloats<true>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter 1st Float", PARAM_NUMBER, "Enter 2nd Float", PARAM_NUMBER, "Enter 3rd Float", PARAM_NUMBER, "Enter 4th Float");
VX_ACTION("Set Pixel Shader Constant using a String (Matrix) (%0: %1)", SendShaderConstantMatrixString<true>, PARAM_TEXT, kVariable, PARAM_TEXT, "Enter 16 comma-separated floats (eg. 10.01,7.33,8 ... etc)");
VX_ACTION("Set Pixel Shader Constant using a Memory Address (Matrix) (%0: %1)", SendShaderConstantMatrixAddress<true>, PARAM_TEXT, kVariable, PARAM_NUMBER, "Enter Memory Address of Matrix");
VX_ACTION("Set Pixel Shader Constant (Custom) (%0: %1)", SendShaderConstantList<true>, PARAM_TEXT, kVariable, PARAM_TEXT, "Enter Floats (eg. 10.01,7.33,8,11.12)");
// Textures from other objects, and the tangents switch
VX_ACTION("Load Material %0's First Texture from Surface object %1 (image: %2), (using %3)", LoadTextureFromSurfaceObject<0>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Fixed Value of Surface object", PARAM_NUMBER, "Enter Surface object's Image", PARAM_NUMBER, kEngine);
// Each surface-object load takes the material index, then the surface object's fixed value and
// image number, then the engine fixed value. The template argument picks the slot: 1 here, 0 in
// the line above.
VX_ACTION("Load Material %0's Second Texture from Surface object %1 (image: %2), (using %3)", LoadTextureFromSurfaceObject<1>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Fixed Value of Surface object", PARAM_NUMBER, "Enter Surface object's Image", PARAM_NUMBER, kEngine);
VX_ACTION("Load Material %0's Third Texture from Surface object %1 (image: %2), (using %3)", LoadTextureFromSurfaceObject<2>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Fixed Value of Surface object", PARAM_NUMBER, "Enter Surface object's Image", PARAM_NUMBER, kEngine);
VX_ACTION("Load Material %0's Fourth Texture from Surface object %1 (image: %2), (using %3)", LoadTextureFromSurfaceObject<3>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Enter Fixed Value of Surface object", PARAM_NUMBER, "Enter Surface object's Image", PARAM_NUMBER, kEngine);
// AddTangents is the record's last field, at 0x414, past kRecordSizeV1 of 1044 bytes, so only
// version-2 records carry it. It has actions but no condition or expression.
VX_ACTION("Set Material %0's Add Tangents: Off", (SetFixed<Field<&R::AddTangents>, 0>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Add Tangents: On", (SetFixed<Field<&R::AddTangents>, 1>), PARAM_NUMBER, kIndex);
VX_ACTION("Set Material %0's Add Tangents: %1", SetSwitch<Field<&R::AddTangents>>, PARAM_NUMBER, kIndex, PARAM_NUMBER, "Set Add Tangents (0 = Off, 1 = On)");
// Slot 0's Active-object load registers three parameters, so its engine fixed value comes third;
// in the three loads that follow it comes fourth.
VX_ACTION("Load Material %0's First Texture from Active object %1", LoadTextureFromActiveObject<0>, PARAM_NUMBER, kIndex, PARAM_TEXT, "Enter Name of Active Object", PARAM_NUMBER, kEngine);
// These three take an unused third parameter that their titles do not show.
VX_ACTION("Load Material %0's Second Texture from Active object %1", LoadTextureFromActiveObject<1>, PARAM_NUMBER, kIndex, PARAM_TEXT, "Enter Name of Active Object", PARAM_NUMBER, "Enter Surface object's Image", PARAM_NUMBER, kEngine);
VX_ACTION("Load Material %0's Third Texture from Active object %1", LoadTextureFromActiveObject<2>, PARAM_NUMBER, kIndex, PARAM_TEXT, "Enter Name of Active Object", PARAM_NUMBER, "Enter Surface object's Image", PARAM_NUMBER, kEngine);
VX_ACTION("Load Material %0's Fourth Texture from Active object %1", LoadTextureFromActiveObject<3>, PARAM_NUMBER, kIndex, PARAM_TEXT, "Enter Name of Active Object", PARAM_NUMBER, "Enter Surface object's Image", PARAM_NUMBER, kEngine);

// Expressions
VX_EXPRESSION(EXPR_INT, "GetMaterial(", GetMaterial, EXPR_PARAM_NUMBER, kIndex);
// MaterialCount( takes no parameter, unlike the per-material expressions, which start with the
// index.
VX_EXPRESSION(EXPR_INT, "MaterialCount(", MaterialCount);
// MaterialsIndex( runs the other way from MaterialsName$(: it takes a name and gives back an
// index.
VX_EXPRESSION(EXPR_INT, "MaterialsIndex(", FindMaterialByName, EXPR_PARAM_TEXT, "Enter Material's Name");
VX_EXPRESSION(EXPR_TEXT, "MaterialsName$(", MaterialsName, EXPR_PARAM_NUMBER, kIndex);
// MaterialsType( reads Type through IntOf, like the other integer reads below. There is no clamped
// Type setter, so the value can lie outside the 0 to 23 list.
VX_EXPRESSION(EXPR_INT, "MaterialsType(", IntOf<Field<&R::Type>>, EXPR_PARAM_NUMBER, kIndex);
// The expression named MaterialsTypeData( reads TypeDataOne; TypeDataTwo has its own expression on
// the next line.
VX_EXPRESSION(EXPR_FLOAT, "MaterialsTypeData(", FloatOf<Field<&R::TypeDataOne>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_FLOAT, "MaterialsTypeDataTwo(", FloatOf<Field<&R::TypeDataTwo>>, EXPR_PARAM_NUMBER, kIndex);
// The per-slot size reads give the stored exponent, not the side length: after the 256x256 action
// this gives 8, since 2^8 = 256.
VX_EXPRESSION(EXPR_INT, "FirstTRenderTargetTSizeExponent(", IntOf<SizeExponentOf<0>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FirstTAnisotropicFilter(", IntOf<AnisotropicFilterOf<0>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FirstTLinearFilter(", IntOf<LinearFilterOf<0>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FirstTTextureWrap(", IntOf<TextureWrapOf<0>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FirstTMLOD(", IntOf<MipLodBiasOf<0>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "SecondTRenderTargetTSizeExponent(", IntOf<SizeExponentOf<1>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "SecondTAnisotropicFilter(", IntOf<AnisotropicFilterOf<1>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "SecondTLinearFilter(", IntOf<LinearFilterOf<1>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "SecondTTextureWrap(", IntOf<TextureWrapOf<1>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "SecondTMLOD(", IntOf<MipLodBiasOf<1>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "ThirdTRenderTargetTSizeExponent(", IntOf<SizeExponentOf<2>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "ThirdTAnisotropicFilter(", IntOf<AnisotropicFilterOf<2>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "ThirdTLinearFilter(", IntOf<LinearFilterOf<2>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "ThirdTTextureWrap(", IntOf<TextureWrapOf<2>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "ThirdTMLOD(", IntOf<MipLodBiasOf<2>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FourthTRenderTargetTSizeExponent(", IntOf<SizeExponentOf<3>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FourthTAnisotropicFilter(", IntOf<AnisotropicFilterOf<3>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FourthTLinearFilter(", IntOf<LinearFilterOf<3>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FourthTTextureWrap(", IntOf<TextureWrapOf<3>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FourthTMLOD(", IntOf<MipLodBiasOf<3>>, EXPR_PARAM_NUMBER, kIndex);
// The colour expressions read the uint32_t fields as integers, in the same order the colour
// actions set them.
VX_EXPRESSION(EXPR_INT, "AmbientColour(", IntOf<Field<&R::AmbientColour>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "DiffuseColour(", IntOf<Field<&R::DiffuseColour>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "SpecularColour(", IntOf<Field<&R::SpecularColour>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "EmissiveColour(", IntOf<Field<&R::EmissiveColour>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_FLOAT, "Shininess(", FloatOf<Field<&R::Shininess>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_FLOAT, "Thickness(", FloatOf<Field<&R::Thickness>>, EXPR_PARAM_NUMBER, kIndex);
// AntiAlias( reads AntiAliasing at 0x0EE. The on/off switches have no read-back expressions; the
// conditions test them instead.
VX_EXPRESSION(EXPR_INT, "AntiAlias(", IntOf<Field<&R::AntiAliasing>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "VertexColourMaterial(", IntOf<Field<&R::VertexColourMaterial>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "ZBuffer(", IntOf<Field<&R::ZBuffer>>, EXPR_PARAM_NUMBER, kIndex);
// The shader sources are heap pointers in the record, so they go through OwnedTextOf. The entry
// points below are arrays inside the record and are read with TextOf.
VX_EXPRESSION(EXPR_TEXT, "LoadedVertexShaderString$(", OwnedTextOf<Field<&R::VertexShaderSource>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_TEXT, "LoadedPixelShaderString$(", OwnedTextOf<Field<&R::PixelShaderSource>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_TEXT, "VertexShaderEntryPoint$(", TextOf<Field<&R::VertexShaderEntryPoint>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "VertexShaderCompTarget(", IntOf<Field<&R::VertexShaderTarget>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_TEXT, "PixelShaderEntryPoint$(", TextOf<Field<&R::PixelShaderEntryPoint>>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "PixelShaderCompTarget(", IntOf<Field<&R::PixelShaderTarget>>, EXPR_PARAM_NUMBER, kIndex);
// Unlike the other expressions, these two take no material index and no parameter at all.
VX_EXPRESSION(EXPR_INT, "OnShaderConstantMaterialI(", OnShaderConstantMaterialI);
VX_EXPRESSION(EXPR_INT, "OnShaderConstantNodeFV(", OnShaderConstantNodeFV);
// The record holds no width or height field, only the per-slot ImageId numbers. These eight reads
// are therefore the only per-slot expressions not built on a record field.
VX_EXPRESSION(EXPR_INT, "FirstTWidth(", TextureWidth<0>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FirstTHeight(", TextureHeight<0>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "SecondTWidth(", TextureWidth<1>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "SecondTHeight(", TextureHeight<1>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "ThirdTWidth(", TextureWidth<2>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "ThirdTHeight(", TextureHeight<2>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FourthTWidth(", TextureWidth<3>, EXPR_PARAM_NUMBER, kIndex);
VX_EXPRESSION(EXPR_INT, "FourthTHeight(", TextureHeight<3>, EXPR_PARAM_NUMBER, kIndex);

}  // namespace

// ---------------------------------------------------------------- lifecycle

namespace vx::plugin {

// editDataSize is the 28-byte fixed part plus one 1048-byte record, 1076. runDataSize is the whole
// MaterialsRunData, 396 bytes. headerSize is the offset of ParamReader, 0x168 = 360, where the
// plug-in's own run-data fields begin after the host header. editDataVersion 2 goes with 1048-byte
// records; version-1 records end at 1044 bytes, before AddTangents.
const PluginConstants kConstants = {
    kPluginIdMA,                                                 // identifier
    uint16_t(materials::kEditDataFixedSize + sizeof(materials::MaterialRecord)),  // editDataSize: 1076
    0x901,                                                       // objectFlags
    0,                                                           // extraFlags
    2,                                                           // editDataVersion
    uint32_t(sizeof(materials::MaterialsRunData)),               // runDataSize: 396
    uint32_t(offsetof(materials::MaterialsRunData, ParamReader)),  // headerSize: 360
    1,                                                           // HandleRunObject result
};

// No image is loaded, no engine looked for and nothing sent: the engine finds the materials
// through the addresses the game hands out.
void Create(RunDataHeader* rd, const void* editData, const CreationRecord*) {
  // The callback's address is cast to void* to fit the ShaderCallback field. The engine reaches it
  // from any record through Owner, which points back at this run data.
  materials::Data(rd)->ShaderCallback = reinterpret_cast<void*>(&materials::ShaderConstantsCallback);
  materials::CreateMaterials(rd, editData);
}

// The HandleRunObject result is fixed in kConstants as 1, so this body stays empty.
void Handle(RunDataHeader*) {}

// All teardown is in DestroyMaterials, given the same run data that Create filled through
// CreateMaterials.
void Destroy(RunDataHeader* rd) { materials::DestroyMaterials(rd); }

}  // namespace vx::plugin
