// Shader constants. While the engine draws with a material that uses shaders it calls the owning
// materials object back; the callback records which engine, shader context, material and node the
// call is about and raises its condition at once, so the game's events run inside the engine's call
// and send their constants back with the actions here.
#include "plugins/materials/shader_constants.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/identifiers.h"
#include "engine/lookup.h"
#include "plugins/materials/constant_numbers.h"
#include "plugins/materials/material_access.h"
#include "plugins/materials/materials_records.h"

namespace vx::materials {
namespace {

// Set by the host while it runs the events of a raised condition.
constexpr uint16_t kRaisedByObjectFlag = 0x0002;
constexpr int32_t kMatrixValues = 16;

// The engine of the latest callback, when a constant may go to it now: a handle was given, and the
// engine is still in the frame and a `VXEN` (the callback fields stay set after the callback, so
// this also holds for actions run outside it).
RunDataHeader* EngineToSendTo(RunDataHeader* rd) {
  MaterialsRunData* d = Data(rd);
  RunDataHeader* engine = d->CallbackEngine;
  if (engine == nullptr || d->CallbackShaderServices == 0) return nullptr;
  if (IsObjectAlive(engine, rd) != 1 || engine->identifier != kEngineId) return nullptr;
  return engine;
}

template <bool Pixel>
void SendConstant(RunDataHeader* rd, RunDataHeader* engine, const char* name, uint32_t values, int32_t count) {
  EngineMessageBlock request = NewRequest(engine);
  request.addressee = uint32_t(Data(rd)->CallbackShaderServices);  // the shader context, not the engine
  request.subject = Word(name);
  request.extra = values;
  request.a = count;
  PostEngineMessage(engine, Pixel ? MSG_SET_PIXEL_SHADER_CONSTANT : MSG_SET_VERTEX_SHADER_CONSTANT, request);
}

template <bool Pixel, int Count>
void SendFloats(RunDataHeader* rd) {
  const char* name = FetchText(rd);
  float values[Count];
  for (float& value : values) value = FetchFloat(rd);
  if (RunDataHeader* engine = EngineToSendTo(rd)) SendConstant<Pixel>(rd, engine, name, Word(values), Count);
}

}  // namespace

int32_t OnSetShaderConstants(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  return (rd->flags & kRaisedByObjectFlag) != 0 && Data(rd)->CallbackMaterialIndex == index ? 1 : 0;
}

template <bool Pixel>
void SendShaderConstantOneFloat(RunDataHeader* rd, uint32_t, uint32_t) {
  SendFloats<Pixel, 1>(rd);
}

template <bool Pixel>
void SendShaderConstantTwoFloats(RunDataHeader* rd, uint32_t, uint32_t) {
  SendFloats<Pixel, 2>(rd);
}

template <bool Pixel>
void SendShaderConstantThreeFloats(RunDataHeader* rd, uint32_t, uint32_t) {
  SendFloats<Pixel, 3>(rd);
}

template <bool Pixel>
void SendShaderConstantFourFloats(RunDataHeader* rd, uint32_t, uint32_t) {
  SendFloats<Pixel, 4>(rd);
}

template <bool Pixel>
void VX_CDECL SendShaderConstantMatrixString(RunDataHeader* rd, uint32_t, uint32_t) {
  const char* name = FetchText(rd);
  const char* text = FetchText(rd);
  RunDataHeader* engine = EngineToSendTo(rd);
  if (engine == nullptr) return;
  const std::vector<float> values = NumbersOf(text, kMatrixValues);
  if (values.size() != size_t(kMatrixValues)) return;  // a matrix is all sixteen or nothing
  SendConstant<Pixel>(rd, engine, name, Word(values.data()), kMatrixValues);
}

template <bool Pixel>
void SendShaderConstantMatrixAddress(RunDataHeader* rd, uint32_t, uint32_t) {
  const char* name = FetchText(rd);
  const int32_t address = FetchInt(rd);
  // The engine reads sixteen floats at the address during the call: address 0 is never a matrix.
  // Any other address goes through as given (the camera's matrix expressions hand out such ones).
  if (address == 0) return;
  if (RunDataHeader* engine = EngineToSendTo(rd)) {
    SendConstant<Pixel>(rd, engine, name, uint32_t(address), kMatrixValues);
  }
}

template <bool Pixel>
void VX_CDECL SendShaderConstantList(RunDataHeader* rd, uint32_t, uint32_t) {
  const char* name = FetchText(rd);
  const char* text = FetchText(rd);
  RunDataHeader* engine = EngineToSendTo(rd);
  if (engine == nullptr) return;
  const std::vector<float> values = NumbersOf(text, SIZE_MAX);
  SendConstant<Pixel>(rd, engine, name, Word(values.data()), int32_t(values.size()));
}

int32_t OnShaderConstantMaterialI(RunDataHeader* rd, ExprParams&) { return Data(rd)->CallbackMaterialIndex; }

int32_t OnShaderConstantNodeFV(RunDataHeader* rd, ExprParams&) { return Data(rd)->CallbackNodeFixedValue; }

extern "C" int32_t VX_CDECL ShaderConstantsCallback(EngineMessageBlock* block) {
  try {
    if (block == nullptr) return 0;
    RunDataHeader* rd = PointerFromWord<RunDataHeader>(block->addressee);
    // Only a materials object has the fields written below.
    if (rd == nullptr || rd->identifier != kPluginIdMA) return 0;
    MaterialsRunData* d = Data(rd);
    d->CallbackEngine = PointerFromWord<RunDataHeader>(block->subject);
    d->CallbackShaderServices = int32_t(block->extra);
    d->CallbackMaterialIndex = block->a;
    d->CallbackNodeFixedValue = block->b;
    // The host runs the events of the condition before this returns; they may send constants.
    return RaiseOwnCondition(rd, kOnSetShaderConstantsCondition);
  } catch (...) {
    return 0;
  }
}

#define VX_SHADER_KIND(pixel)                                                                  \
  template void SendShaderConstantOneFloat<pixel>(RunDataHeader*, uint32_t, uint32_t);           \
  template void SendShaderConstantTwoFloats<pixel>(RunDataHeader*, uint32_t, uint32_t);          \
  template void SendShaderConstantThreeFloats<pixel>(RunDataHeader*, uint32_t, uint32_t);        \
  template void SendShaderConstantFourFloats<pixel>(RunDataHeader*, uint32_t, uint32_t);         \
  template void VX_CDECL SendShaderConstantMatrixString<pixel>(RunDataHeader*, uint32_t, uint32_t); \
  template void SendShaderConstantMatrixAddress<pixel>(RunDataHeader*, uint32_t, uint32_t);      \
  template void VX_CDECL SendShaderConstantList<pixel>(RunDataHeader*, uint32_t, uint32_t);
VX_SHADER_KIND(false)
VX_SHADER_KIND(true)
#undef VX_SHADER_KIND

}  // namespace vx::materials
