/*
 * Carries out parameter fetches, expression results and raised conditions by calling the host's
 * routines through the run header at every call. Action and condition parameters come from one
 * host routine chosen by mode, while expression parameters come from a first and a next routine,
 * the reader switching to the next step after its first fetch. Text results set the string flag in
 * the run data and return the text's address, using a host-allocated buffer when the text is
 * copied.
 */
#include "framework/services.h"

#include <cmath>

#include "framework/plugin.h"

namespace vx {

namespace {
// Every action and condition fetch goes through this one host routine; the mode picks int, float
// bits or pointer, and the third word is always 0.
uint32_t FetchActionParam(RunDataHeader* rd, uint32_t mode) {
  return rd->runHeader->FetchActionParam(rd, mode, 0);
}
const char kEmptyText[] = "";
}  // namespace

int32_t FetchInt(RunDataHeader* rd) { return int32_t(FetchActionParam(rd, kFetchInt)); }

uint32_t FetchFloatBits(RunDataHeader* rd) { return FetchActionParam(rd, kFetchFloat); }

RunDataHeader* FetchObject(RunDataHeader* rd) {
  return reinterpret_cast<RunDataHeader*>(uintptr_t(FetchActionParam(rd, kFetchPointer)));
}

const char* FetchTextOrNull(RunDataHeader* rd) {
  return reinterpret_cast<const char*>(uintptr_t(FetchActionParam(rd, kFetchPointer)));
}

const char* FetchText(RunDataHeader* rd) {
  const char* text = FetchTextOrNull(rd);
  return text != nullptr ? text : kEmptyText;
}

// Switching the reader first sends each later fetch of the call to the next step; the parameter
// number is sign-extended from its low 16 bits, so 0xFFFF becomes -1.
extern "C" uint32_t VX_CDECL FetchFirstExprParam(RunDataHeader* rd, uint32_t param, uint32_t kind) {
  ExprParamReader* reader = ReaderSlot(rd);
  if (reader != nullptr) reader->fetch = &FetchNextExprParam;
  return rd->runHeader->HostFetchFirstExprParam(rd, kind, int32_t(int16_t(param)));
}

extern "C" uint32_t VX_CDECL FetchNextExprParam(RunDataHeader* rd, uint32_t param, uint32_t kind) {
  return rd->runHeader->HostFetchNextExprParam(rd, kind, int32_t(int16_t(param)));
}

const char* ExprParams::Text() {
  const char* text = reinterpret_cast<const char*>(uintptr_t(Fetch(kExprText)));
  return text != nullptr ? text : kEmptyText;
}

int32_t TextResult(RunDataHeader* rd, const char* text) {
  rd->flags |= kStringResultFlag;
  return int32_t(reinterpret_cast<uintptr_t>(text != nullptr ? text : kEmptyText));
}

// The buffer holds the terminator too: "ab" asks for 3 bytes and copies 3.
int32_t CopiedTextResult(RunDataHeader* rd, const char* text) {
  if (text == nullptr) text = kEmptyText;
  const size_t length = std::strlen(text);
  char* buffer = rd->runHeader->AllocResultString(rd, 0, uint32_t(length + 1));
  if (buffer == nullptr) return TextResult(rd, kEmptyText);
  std::memcpy(buffer, text, length + 1);
  return TextResult(rd, buffer);
}

int32_t BoundedTextResult(RunDataHeader* rd, const char* chars, size_t n) {
  char* buffer = rd->runHeader->AllocResultString(rd, 0, uint32_t(n + 1));
  if (buffer == nullptr) return TextResult(rd, kEmptyText);
  if (n != 0) std::memcpy(buffer, chars, n);
  // Written even when the source field has no terminator of its own.
  buffer[n] = '\0';
  return TextResult(rd, buffer);
}

int32_t EmptyTextResult(RunDataHeader* rd) { return TextResult(rd, kEmptyText); }

// NaN fails both comparisons and gives INT32_MIN; -2147483648.9 passes and truncates to INT32_MIN,
// while 2147483648.0 is rejected.
int32_t TruncToInt32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return int32_t(value);
}

int32_t TruncToInt32(float value) { return TruncToInt32(double(value)); }

int32_t RaiseOwnCondition(RunDataHeader* rd, int32_t condition) {
  return rd->runHeader->RaiseOwnCondition(rd, condition, 0);
}

}  // namespace vx
