// The numbered message interface to the engine object: the 104-byte block, the message codes and
// the sending procedure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/lookup.h"
#include "framework/records.h"

// Defined in the plug-in itself: a call from position-independent code needs no GOT address.
#if !defined(_WIN32)
#pragma GCC visibility push(hidden)
#endif

namespace vx {

struct EngineMessageBlock {
  uint8_t flag;           // 0
  uint8_t pad01[3];
  float x;                // 4
  float y;                // 8
  float z;                // 12
  uint8_t d[8];           // 16: float64, stored bytewise (the two builds align doubles differently)
  uint8_t pad18[50 - 24];
  uint16_t id;            // 50
  uint8_t pad34[56 - 52];
  int32_t a;              // 56
  int32_t b;              // 60
  int32_t c;              // 64
  uint8_t pad44[84 - 68];
  uint32_t addressee;     // 84
  uint32_t subject;       // 88
  uint32_t extra;         // 92
  uint32_t second;        // 96
  uint8_t pad64[104 - 100];

  void SetDouble(double value);
  double GetDouble() const;
  // x, y or z of a vector the block carries, for axis 0, 1 or 2 (any other axis gives z).
  float Component(int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
};
static_assert(offsetof(EngineMessageBlock, flag) == 0);
static_assert(offsetof(EngineMessageBlock, x) == 4);
static_assert(offsetof(EngineMessageBlock, y) == 8);
static_assert(offsetof(EngineMessageBlock, z) == 12);
static_assert(offsetof(EngineMessageBlock, d) == 16);
static_assert(offsetof(EngineMessageBlock, id) == 50);
static_assert(offsetof(EngineMessageBlock, a) == 56);
static_assert(offsetof(EngineMessageBlock, b) == 60);
static_assert(offsetof(EngineMessageBlock, c) == 64);
static_assert(offsetof(EngineMessageBlock, addressee) == 84);
static_assert(offsetof(EngineMessageBlock, subject) == 88);
static_assert(offsetof(EngineMessageBlock, extra) == 92);
static_assert(offsetof(EngineMessageBlock, second) == 96);
static_assert(sizeof(EngineMessageBlock) == 104);

// Addresses travel in the blocks as 32-bit words.
template <typename T>
inline uint32_t Word(T* pointer) {
  return uint32_t(reinterpret_cast<uintptr_t>(pointer));
}
template <typename T>
inline T* PointerFromWord(uint32_t word) {
  return reinterpret_cast<T*>(uintptr_t(word));
}

// The engine's message routine (cdecl); its result is not used.
using MessageProc = int32_t(VX_CDECL*)(RunDataHeader* engine, int32_t code, EngineMessageBlock* request,
                                       EngineMessageBlock* reply);
// Handed to the engine with the node attach messages.
using NodeCallback = void(VX_CDECL*)(int32_t phase, EngineMessageBlock* block);
// Made reachable from each material record by the materials plug-in.
using ShaderConstantsCallback = int32_t(VX_CDECL*)(EngineMessageBlock* block);

// The engine object's run data as the plug-ins see it: the host's header and the message routine.
struct EngineRunData {
  RunDataHeader header;
  uint8_t pad[0x284 - sizeof(RunDataHeader)];
  MessageProc messageProc;  // 0x284
};
static_assert(offsetof(EngineRunData, messageProc) == 0x284);

inline MessageProc MessageProcOf(const RunDataHeader* engine) {
  return reinterpret_cast<const EngineRunData*>(engine)->messageProc;
}

// The engine's message codes, one line each in number order: name, number, and what the message
// passes as its reply block: None (null), Read (a zeroed block that the sender reads after the
// call) or Unread (a zeroed block that is passed but not read). The enum, the list of all codes and
// MessageHasReplyBlock are made from this one table.
#define VX_MESSAGE_CODES(X)                     \
  X(MSG_IMAGE_DELETED, 1, None)                \
  X(MSG_ATTACH_CAMERA, 4, None)                \
  X(MSG_ATTACH_LIGHT, 6, None)                 \
  X(MSG_ATTACH_BILLBOARD, 7, None)             \
  X(MSG_ATTACH_PRIMITIVE, 11, None)            \
  X(MSG_DETACH_NODE, 15, None)                 \
  X(MSG_GET_REQUIRED_MATERIAL_COUNT, 17, Read) \
  X(MSG_SET_PARENT, 18, Read)                  \
  X(MSG_HAS_PARENT, 19, Read)                  \
  X(MSG_GET_POSITION, 20, Read)                \
  X(MSG_GET_ROTATION, 21, Read)                \
  X(MSG_GET_SCALE, 22, Read)                   \
  X(MSG_SET_MATERIAL, 24, None)                \
  X(MSG_GET_CAMERA_TARGET, 32, Read)           \
  X(MSG_COLLIDE, 33, Read)                     \
  X(MSG_GET_ABS_POSITION, 35, Read)            \
  X(MSG_GET_ABS_ROTATION, 36, Read)            \
  X(MSG_GET_ABS_SCALE, 37, Read)               \
  X(MSG_IS_TRULY_VISIBLE, 38, Read)            \
  X(MSG_SET_VERTEX_SHADER_CONSTANT, 40, None)  \
  X(MSG_SET_PIXEL_SHADER_CONSTANT, 41, None)   \
  X(MSG_GET_VIEW_MATRIX, 42, Read)             \
  X(MSG_GET_PROJECTION_MATRIX, 43, Read)       \
  X(MSG_CAMERA_IN_STACK, 64, Read)             \
  X(MSG_CAMERA_STACK_ADD, 65, None)            \
  X(MSG_CAMERA_STACK_REMOVE_AT, 66, None)      \
  X(MSG_CAMERA_STACK_REMOVE, 67, None)         \
  X(MSG_CAMERA_STACK_INDICES, 68, None)        \
  X(MSG_ATTACH_IMAGE, 69, None)                \
  X(MSG_DETACH_IMAGE, 70, None)                \
  X(MSG_ATTACH_TEXT, 71, None)                 \
  X(MSG_DETACH_TEXT, 72, None)                 \
  X(MSG_GET_POSITION_XYZ, 73, Read)            \
  X(MSG_SET_POSITION_XYZ, 74, None)            \
  X(MSG_GET_CAMERA_UP, 75, Read)               \
  X(MSG_SET_CAMERA_TARGET, 76, None)           \
  X(MSG_HANDLE_COLLISION, 77, None)            \
  X(MSG_SET_FPS_GRAVITY, 82, None)             \
  X(MSG_GET_FALL_STATE, 83, Read)              \
  X(MSG_SET_ROTATION_XYZ, 84, None)            \
  X(MSG_GET_NODE_HANDLE, 85, Read)             \
  X(MSG_ROTATE_X_TO_TARGET, 86, Unread)        \
  X(MSG_ROTATE_AXIS_ANGLE, 89, Read)           \
  X(MSG_GET_MESH_COUNT, 90, Read)              \
  X(MSG_GET_VERTEX_COUNT, 91, Read)            \
  X(MSG_GET_VERTEX, 92, Read)                  \
  X(MSG_EDIT_MESH, 93, Unread)                 \
  X(MSG_GET_BOUNDING_BOX, 94, Read)            \
  X(MSG_CREATE_MESH_ELEMENT, 95, Unread)       \
  X(MSG_SAVE_STATIC_MESH, 96, None)            \
  X(MSG_DELETE_MESH_ELEMENT, 97, Unread)       \
  X(MSG_GET_FACE_COUNT, 98, Read)              \
  X(MSG_VISIBILITY_SPECIAL, 99, Unread)        \
  X(MSG_GET_VERTEX_NORMAL, 100, Read)          \
  X(MSG_GET_FACE_NORMAL, 101, Read)

enum MessageCode : int32_t {
#define VX_MESSAGE_ENUMERATOR_(name, number, reply) name = number,
  VX_MESSAGE_CODES(VX_MESSAGE_ENUMERATOR_)
#undef VX_MESSAGE_ENUMERATOR_
};

// All message codes, in number order (only a test plug-in sends them all).
inline constexpr int32_t kMessageCodes[] = {
#define VX_MESSAGE_CODE_(name, number, reply) name,
    VX_MESSAGE_CODES(VX_MESSAGE_CODE_)
#undef VX_MESSAGE_CODE_
};
constexpr size_t kMessageCodeCount = sizeof kMessageCodes / sizeof kMessageCodes[0];

constexpr bool MessageCodesInNumberOrder() {
  for (size_t i = 1; i < kMessageCodeCount; ++i) {
    if (kMessageCodes[i - 1] >= kMessageCodes[i]) return false;
  }
  return true;
}
static_assert(MessageCodesInNumberOrder(), "each message code once, in number order");

// Whether a message passes a reply block (queries, and the codes whose reply is passed but not read).
// A switch over the codes with one: at a send with a constant code the test disappears.
inline bool MessageHasReplyBlock(int32_t code) {
#define VX_REPLY_BLOCK_None_(name)
#define VX_REPLY_BLOCK_Read_(name) case name:
#define VX_REPLY_BLOCK_Unread_(name) case name:
#define VX_REPLY_BLOCK_CASE_(name, number, reply) VX_REPLY_BLOCK_##reply##_(name)
  switch (code) {
    VX_MESSAGE_CODES(VX_REPLY_BLOCK_CASE_)
      return true;
    default:
      return false;
  }
#undef VX_REPLY_BLOCK_CASE_
#undef VX_REPLY_BLOCK_Unread_
#undef VX_REPLY_BLOCK_Read_
#undef VX_REPLY_BLOCK_None_
}

// A fresh request block: all zero, addressed to `engine` (+84). Built in the caller's block.
inline EngineMessageBlock NewRequest(const RunDataHeader* engine) {
  EngineMessageBlock block;
  std::memset(&block, 0, sizeof block);
  block.addressee = Word(engine);
  return block;
}

// Sends `code` to `engine` with the caller's request block, in place. Codes with a reply block get
// `reply` (the caller zeroes it and writes its presets), or a zeroed block of their own when it is
// null; the others get null. The message routine is read from the engine's run data at every
// send. Makes no liveness test: callers guard remembered engines with EngineReachable first.
// Inline, like the guarded send below: the code is a constant at nearly every call, so the test of
// its reply block disappears, and a query reaches the engine with no call but the liveness walk.
inline void PostEngineMessage(const RunDataHeader* engine, int32_t code, EngineMessageBlock& request,
                              EngineMessageBlock* reply = nullptr) {
  // The engine is C code of its own: no C++ exception comes out of it, and saying so lets the
  // smallest routines do without an exception handler (and the set-up it needs).
  using ForeignProc = int32_t(VX_CDECL*)(RunDataHeader*, int32_t, EngineMessageBlock*, EngineMessageBlock*) noexcept;
  const auto proc = reinterpret_cast<ForeignProc>(MessageProcOf(engine));
  if (proc == nullptr) return;
  RunDataHeader* addressee = const_cast<RunDataHeader*>(engine);
  if (!MessageHasReplyBlock(code)) {
    proc(addressee, code, &request, nullptr);
  } else if (reply != nullptr) {
    proc(addressee, code, &request, reply);
  } else {
    EngineMessageBlock unread;  // passed because the code takes one, never read
    std::memset(&unread, 0, sizeof unread);
    proc(addressee, code, &request, &unread);
  }
}
inline void PostEngineMessage(const RunDataHeader* engine, int32_t code, EngineMessageBlock&& request,
                              EngineMessageBlock* reply = nullptr) {
  PostEngineMessage(engine, code, request, reply);
}

// As PostEngineMessage, returning the reply: a zeroed block (the caller's presets copied in from
// `replyPreset`), zero when the code takes no reply block.
inline EngineMessageBlock SendEngineMessage(const RunDataHeader* engine, int32_t code, EngineMessageBlock& request,
                                            const EngineMessageBlock* replyPreset = nullptr) {
  EngineMessageBlock reply;
  if (replyPreset != nullptr) {
    reply = *replyPreset;
  } else {
    std::memset(&reply, 0, sizeof reply);
  }
  if (MessageHasReplyBlock(code)) {
    PostEngineMessage(engine, code, request, &reply);
  } else {
    std::memset(&reply, 0, sizeof reply);
    PostEngineMessage(engine, code, request, nullptr);
  }
  return reply;
}
inline EngineMessageBlock SendEngineMessage(const RunDataHeader* engine, int32_t code, EngineMessageBlock&& request,
                                            const EngineMessageBlock* replyPreset = nullptr) {
  return SendEngineMessage(engine, code, request, replyPreset);
}

// The guard before every message to a remembered engine: set, still in the frame, still an engine
// object and with a message routine. Anything else counts as gone.
// Inline: only the walk is a call.
inline bool EngineReachable(const RunDataHeader* engine, RunDataHeader* self) {
  if (engine == nullptr || IsObjectAlive(engine, self) != 1) return false;
  if (!IsAutoAttachEngine(engine)) return false;  // the record now belongs to another kind of object
  return MessageProcOf(engine) != nullptr;
}

// Guarded send to a remembered engine; returns false (and sends nothing) when the engine is gone.
// `reply`, when given, holds the reply presets on entry (start from a zeroed block) and the reply
// after; it reads as zero after a code that takes no reply block.
inline bool SendToRememberedEngine(const RunDataHeader* engine, RunDataHeader* self, int32_t code,
                                   EngineMessageBlock& request, EngineMessageBlock* reply = nullptr) {
  if (!EngineReachable(engine, self)) return false;
  if (reply != nullptr && !MessageHasReplyBlock(code)) {
    std::memset(reply, 0, sizeof *reply);
    reply = nullptr;
  }
  PostEngineMessage(engine, code, request, reply);
  return true;
}
inline bool SendToRememberedEngine(const RunDataHeader* engine, RunDataHeader* self, int32_t code,
                                   EngineMessageBlock&& request, EngineMessageBlock* reply = nullptr) {
  return SendToRememberedEngine(engine, self, code, request, reply);
}

}  // namespace vx

#if !defined(_WIN32)
#pragma GCC visibility pop
#endif
