// Records shared with the host. Their layouts are byte-exact contracts: every offset the host
// relies on is checked at compile time in both builds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/abi.h"

namespace vx {

struct RunHeader;
struct RunDataHeader;

// Routine shapes of the host's numbered entries (Windows standard calling convention).
using ConditionRoutine = int32_t(VX_STDCALL*)(RunDataHeader* rd, uint32_t p1, uint32_t p2);
using ActionRoutine = int32_t(VX_STDCALL*)(RunDataHeader* rd, uint32_t p1, uint32_t p2);
using ExpressionRoutine = int32_t(VX_STDCALL*)(RunDataHeader* rd, uint32_t p);

// The host's five service routines, reached through the run header at every call.
using RaiseOwnConditionFn = int32_t(VX_STDCALL*)(RunDataHeader* rd, int32_t condition, uint32_t zero);
using AllocResultStringFn = char*(VX_STDCALL*)(RunDataHeader* rd, uint32_t zero, uint32_t size);
using HostFetchExprParamFn = uint32_t(VX_STDCALL*)(RunDataHeader* rd, uint32_t kind, int32_t param);
using FetchActionParamFn = uint32_t(VX_STDCALL*)(RunDataHeader* rd, uint32_t mode, uint32_t zero);

// One slot of the frame's object list: the object's run data, or null for a free slot.
struct ObjectSlot {
  RunDataHeader* object;
  uint32_t unused;
};
static_assert(sizeof(ObjectSlot) == 8);
static_assert(offsetof(ObjectSlot, object) == 0);

// The host's frame record; only the fields the plug-ins use are named. The service routines, the
// services record and the object list keep the names the host gives them.
struct RunHeader {
  void* frameWindow;                                // 0x000
  uint8_t pad004[4];                                // 0x004
  uint32_t imageBank;                               // 0x008
  uint8_t pad00C[0x3C - 0x0C];                      // 0x00C
  int32_t objectCount;                              // 0x03C
  uint8_t pad040[0x360 - 0x40];                     // 0x040
  RaiseOwnConditionFn RaiseOwnCondition;            // 0x360
  uint8_t pad364[4];                                // 0x364
  AllocResultStringFn AllocResultString;            // 0x368
  HostFetchExprParamFn HostFetchFirstExprParam;     // 0x36C
  HostFetchExprParamFn HostFetchNextExprParam;      // 0x370
  uint8_t pad374[0x3A0 - 0x374];                    // 0x374
  FetchActionParamFn FetchActionParam;              // 0x3A0
  uint8_t pad3A4[0x4F4 - 0x3A4];                    // 0x3A4
  void* HostServices;                               // 0x4F4
  uint8_t pad4F8[0x1278 - 0x4F8];                   // 0x4F8
  ObjectSlot* ObjectList;                           // 0x1278
};
static_assert(offsetof(RunHeader, frameWindow) == 0x000);
static_assert(offsetof(RunHeader, imageBank) == 0x008);
static_assert(offsetof(RunHeader, objectCount) == 0x03C);
static_assert(offsetof(RunHeader, RaiseOwnCondition) == 0x360);
static_assert(offsetof(RunHeader, AllocResultString) == 0x368);
static_assert(offsetof(RunHeader, HostFetchFirstExprParam) == 0x36C);
static_assert(offsetof(RunHeader, HostFetchNextExprParam) == 0x370);
static_assert(offsetof(RunHeader, FetchActionParam) == 0x3A0);
static_assert(offsetof(RunHeader, HostServices) == 0x4F4);
static_assert(offsetof(RunHeader, ObjectList) == 0x1278);
static_assert(sizeof(RunHeader) == 0x127C);

// Header bits that mark an expression's result kind.
constexpr uint16_t kFloatResultFlag = 0x4000;
constexpr uint16_t kStringResultFlag = 0x8000;

// The host-owned start of every run-data record (the used part; the host's header is longer and
// its full size depends on the object flags).
struct RunDataHeader {
  int16_t objectNumber;      // 0x00
  uint8_t pad02[6];          // 0x02
  RunHeader* runHeader;      // 0x08
  void* viewRecord;          // 0x0C
  uint8_t pad10[8];          // 0x10
  uint16_t kind;             // 0x18
  uint16_t creationId;       // 0x1A
  void* objectInfo;          // 0x1C
  uint8_t pad20[0x4C - 0x20];
  int32_t x;                 // 0x4C
  uint8_t pad50[4];
  int32_t y;                 // 0x54
  uint8_t pad58[8];
  int32_t width;             // 0x60
  int32_t height;            // 0x64
  uint8_t pad68[0x7C - 0x68];
  uint16_t flags;            // 0x7C
  uint8_t pad7E[0xB4 - 0x7E];
  uint32_t identifier;       // 0xB4
  uint8_t padB8[0xDC - 0xB8];
  int32_t currentImage;      // 0xDC
  uint8_t padE0[0xFC - 0xE0];
  int32_t frameFlag;         // 0xFC
};
static_assert(offsetof(RunDataHeader, objectNumber) == 0x00);
static_assert(offsetof(RunDataHeader, runHeader) == 0x08);
static_assert(offsetof(RunDataHeader, viewRecord) == 0x0C);
static_assert(offsetof(RunDataHeader, kind) == 0x18);
static_assert(offsetof(RunDataHeader, creationId) == 0x1A);
static_assert(offsetof(RunDataHeader, objectInfo) == 0x1C);
static_assert(offsetof(RunDataHeader, x) == 0x4C);
static_assert(offsetof(RunDataHeader, y) == 0x54);
static_assert(offsetof(RunDataHeader, width) == 0x60);
static_assert(offsetof(RunDataHeader, height) == 0x64);
static_assert(offsetof(RunDataHeader, flags) == 0x7C);
static_assert(offsetof(RunDataHeader, identifier) == 0xB4);
static_assert(offsetof(RunDataHeader, currentImage) == 0xDC);
static_assert(offsetof(RunDataHeader, frameFlag) == 0xFC);
static_assert(sizeof(RunDataHeader) == 0x100);

// The host's header at the start of a plug-in's run data, padded to its full size, which follows
// the object flags (360 bytes for 0x901, 636 for 0x910/0x911, 672 for 0xB11/0x10B11).
template <size_t Size>
struct HostHeader {
  RunDataHeader h;
  uint8_t rest[Size - sizeof(RunDataHeader)];
};
using HostHeader360 = HostHeader<360>;
using HostHeader636 = HostHeader<636>;
using HostHeader672 = HostHeader<672>;
static_assert(sizeof(HostHeader360) == 360 && sizeof(HostHeader636) == 636 && sizeof(HostHeader672) == 672);

// The record `CreateRunObject` receives third: the creation position at +8 and +12.
struct CreationRecord {
  uint32_t hostWords[2];
  int32_t x;  // 0x08
  int32_t y;  // 0x0C
};
static_assert(offsetof(CreationRecord, x) == 8);
static_assert(offsetof(CreationRecord, y) == 12);
static_assert(sizeof(CreationRecord) == 16);

// The 20-byte header that opens every stored edit-data record.
struct EditDataHeader {
  uint32_t size;          // 0x00
  uint32_t hostWord;      // 0x04
  uint32_t version;       // 0x08
  uint32_t hostWords[2];  // 0x0C
};
static_assert(offsetof(EditDataHeader, size) == 0x00);
static_assert(offsetof(EditDataHeader, hostWord) == 0x04);
static_assert(offsetof(EditDataHeader, version) == 0x08);
static_assert(offsetof(EditDataHeader, hostWords) == 0x0C);
static_assert(sizeof(EditDataHeader) == 20);

// Expression parameter kinds and action/condition fetch modes.
enum : uint32_t { kExprInt = 0, kExprText = 1, kExprFloat = 2 };
enum : uint32_t { kFetchInt = 0, kFetchFloat = 2, kFetchPointer = 0xFFFFFFFFu };
// An expression entry's flags: the kind of its result.
enum : uint16_t { EXPR_INT = 0, EXPR_TEXT = 1, EXPR_FLOAT = 2 };

// One reader per run object: the step that fetches the next expression parameter.
using FetchStep = uint32_t(VX_CDECL*)(RunDataHeader* rd, uint32_t param, uint32_t kind);
struct ExprParamReader {
  RunDataHeader* runData;
  FetchStep fetch;
};
static_assert(offsetof(ExprParamReader, runData) == 0);
static_assert(offsetof(ExprParamReader, fetch) == 4);
static_assert(sizeof(ExprParamReader) == 8);

// The record `GetRunObjectInfos` fills for the host.
struct RunObjectInfos {
  ConditionRoutine* conditions;   // 0x00
  ActionRoutine* actions;         // 0x04
  ExpressionRoutine* expressions; // 0x08
  uint16_t numConditions;         // 0x0C
  uint16_t numActions;            // 0x0E
  uint16_t numExpressions;        // 0x10
  uint16_t editDataSize;          // 0x12
  uint32_t objectFlags;           // 0x14
  uint8_t hostByte;               // 0x18
  uint8_t notWritten;             // 0x19
  uint16_t extraFlags;            // 0x1A
  uint32_t identifier;            // 0x1C
  uint16_t editDataVersion;       // 0x20
  uint8_t pad22[2];
};
static_assert(offsetof(RunObjectInfos, conditions) == 0x00);
static_assert(offsetof(RunObjectInfos, actions) == 0x04);
static_assert(offsetof(RunObjectInfos, expressions) == 0x08);
static_assert(offsetof(RunObjectInfos, numConditions) == 0x0C);
static_assert(offsetof(RunObjectInfos, numActions) == 0x0E);
static_assert(offsetof(RunObjectInfos, numExpressions) == 0x10);
static_assert(offsetof(RunObjectInfos, editDataSize) == 0x12);
static_assert(offsetof(RunObjectInfos, objectFlags) == 0x14);
static_assert(offsetof(RunObjectInfos, hostByte) == 0x18);
static_assert(offsetof(RunObjectInfos, notWritten) == 0x19);
static_assert(offsetof(RunObjectInfos, extraFlags) == 0x1A);
static_assert(offsetof(RunObjectInfos, identifier) == 0x1C);
static_assert(offsetof(RunObjectInfos, editDataVersion) == 0x20);
static_assert(sizeof(RunObjectInfos) == 0x24);

// Reads a field of a record at a byte offset; for the few places that reach into host records.
template <typename T>
inline T* FieldAt(void* base, size_t offset) {
  return reinterpret_cast<T*>(static_cast<uint8_t*>(base) + offset);
}

}  // namespace vx
