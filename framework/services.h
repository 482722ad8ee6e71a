// Parameter fetching, expression results and raised conditions through the host's run-header
// services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/plugin.h"
#include "framework/records.h"

// Everything declared here lives in the plug-in itself. Said so to the compiler, a call to it from
// position-independent code is a plain call: the caller need not load the GOT address first, which
// the smallest routines (an expression answered from the run data) would otherwise pay at every call.
#if !defined(_WIN32)
#pragma GCC visibility push(hidden)
#endif

namespace vx {

// ---- action and condition parameters, fetched in prompt order ----
int32_t FetchInt(RunDataHeader* rd);
// The bits of a float parameter exactly as the host handed them over.
uint32_t FetchFloatBits(RunDataHeader* rd);
// A float parameter (defined below, inline).
float FetchFloat(RunDataHeader* rd);
RunDataHeader* FetchObject(RunDataHeader* rd);
// A text parameter; a null pointer from the host reads as the empty text.
const char* FetchText(RunDataHeader* rd);
// A text parameter exactly as the host hands it over, null included.
const char* FetchTextOrNull(RunDataHeader* rd);

// ---- the reader's two steps (cdecl, stored in ExprParamReader::fetch) ----
extern "C" uint32_t VX_CDECL FetchFirstExprParam(RunDataHeader* rd, uint32_t param, uint32_t kind);
extern "C" uint32_t VX_CDECL FetchNextExprParam(RunDataHeader* rd, uint32_t param, uint32_t kind);

// The parameters of one expression call. Remembers the reader's step, starts it at the first
// parameter and puts the remembered step back when the call ends, whatever path it takes. Only a
// fetch uses the step, so this happens at the call's first fetch: a call answered from the run
// data leaves the reader untouched.
class ExprParams {
 public:
  // Inline: every expression call makes one, and most read only the run data.
  ExprParams(RunDataHeader* rd, uint32_t param) : reader_(ReaderSlot(rd)), saved_(nullptr), param_(param) {}
  ~ExprParams() {
    if (started_) reader_->fetch = saved_;
  }
  ExprParams(const ExprParams&) = delete;
  ExprParams& operator=(const ExprParams&) = delete;

  bool usable() const { return reader_ != nullptr; }
  // Inline with Fetch: most expressions take one number.
  int32_t Int() { return int32_t(Fetch(kExprInt)); }
  // Inline for the reason given at FetchFloat.
  __attribute__((always_inline)) float Float() {
    const uint32_t bits = Fetch(kExprFloat);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  }
  const char* Text();  // null from the host reads as the empty text

 private:
  uint32_t Fetch(uint32_t kind) {
    if (reader_ == nullptr) return 0;
    if (!started_) {
      // What the first step does, inline: the reader moves on to the next step, and the host
      // gives the first parameter.
      saved_ = reader_->fetch;
      reader_->fetch = &FetchNextExprParam;
      started_ = true;
      RunDataHeader* rd = reader_->runData;
      return rd->runHeader->HostFetchFirstExprParam(rd, kind, int32_t(int16_t(param_)));
    }
    return reader_->fetch(reader_->runData, param_, kind);
  }
  ExprParamReader* reader_;
  FetchStep saved_;
  uint32_t param_;
  bool started_ = false;
};

// ---- results ----
inline uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}
__attribute__((always_inline)) inline float BitsToFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
// On i386 a float returned from a call travels through the x87 stack, which turns a signalling NaN
// into a quiet one; a float parameter is stored with the host's bits unchanged, so it never passes
// through a call's return.
__attribute__((always_inline)) inline float FetchFloat(RunDataHeader* rd) { return BitsToFloat(FetchFloatBits(rd)); }
// Marks a float result and returns its bits.
inline int32_t FloatResult(RunDataHeader* rd, float value) {
  rd->flags |= kFloatResultFlag;
  return int32_t(FloatBits(value));
}
// Marks a text result and returns the text's address (the text stays owned by the caller).
int32_t TextResult(RunDataHeader* rd, const char* text);
// Copies the text into a host result buffer; without a buffer the result is a constant empty text.
int32_t CopiedTextResult(RunDataHeader* rd, const char* text);
// A text result of exactly `n` characters copied into a host buffer, for a text kept in a bounded
// field that may lack its terminator; without a buffer the result is a constant empty text.
int32_t BoundedTextResult(RunDataHeader* rd, const char* chars, size_t n);

// Truncation toward zero as the processor does it: NaN and out-of-range values give INT32_MIN.
int32_t TruncToInt32(float value);
int32_t TruncToInt32(double value);

// Makes the host run the events of one of the object's own conditions, at once.
int32_t RaiseOwnCondition(RunDataHeader* rd, int32_t condition);

// What an expression answers when it cannot compute its value: 0 of its registered kind, and
// for a text the empty text, never a null pointer.
// Inline: an integer or float expression's thunk then calls nothing outside its body.
int32_t EmptyTextResult(RunDataHeader* rd);
inline int32_t EmptyResult(RunDataHeader* rd, uint16_t kind) {
  if (kind == EXPR_TEXT) return EmptyTextResult(rd);
  if (kind == EXPR_FLOAT) return FloatResult(rd, 0.0f);
  return 0;
}

}  // namespace vx

#if !defined(_WIN32)
#pragma GCC visibility pop
#endif
