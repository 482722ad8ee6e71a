// The camera's run data and edit data, and the text object through which the engine hands back a
// camera's stack positions. The engine reads the run data in place after every `MSG_ATTACH_CAMERA`
// and writes the handle, the picking results and the frame statistics into it; the host stores the
// edit data in the application file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/records.h"
#include "node/node_state.h"

namespace vx::camera {

// `OrientationSource`: what gave the camera's orientation last.
enum OrientationSource : int16_t { kOrientationNotSet = 0, kOrientationFromTarget = 1, kOrientationFromRotation = 2 };

// `PickRequest` values the camera writes; the engine replaces them with the picked node's fixed value.
constexpr int32_t kRayPick = -1;
constexpr int32_t kRayPickWithFaceData = -2;

constexpr size_t kPickedNameSize = 130;

struct CameraRunData {
  HostHeader636 Header;            // 0x000
  ExprParamReader* ParamReader;    // 0x27C
  node::NodeState node;            // 0x280 .. 0x323
  float Target[3];                 // 0x324
  float UpVector[3];               // 0x330
  float FieldOfView;               // 0x33C, radians
  float AspectRatio;               // 0x340
  float NearClipping;              // 0x344
  float FarClipping;               // 0x348
  uint8_t BindTargetAndRotation;   // 0x34C, 0 or 1
  uint8_t pad34D;
  int16_t OrientationSource;       // 0x34E, an OrientationSource
  node::NodeLink link;             // 0x350: AttachedEngine, NodeHandle
  int32_t CreationX;               // 0x358
  int32_t CreationY;               // 0x35C
  int32_t ObjectWidth;             // 0x360
  int32_t ObjectHeight;            // 0x364
  int32_t WindowWidth;             // 0x368, client size of the frame window at creation
  int32_t WindowHeight;            // 0x36C
  float PickPoint[3];              // 0x370: the ray start, then the picked point
  float RayEnd[3];                 // 0x37C
  int32_t PickRequest;             // 0x388: kRayPick / kRayPickWithFaceData, then the picked node
  int32_t PickFI;                  // 0x38C
  int32_t PickFM;                  // 0x390
  uint8_t ConstantMousePick;       // 0x394, 0 or 1
  uint8_t MousePickOnce;           // 0x395, the camera only ever sets 1
  char PickedName[kPickedNameSize];  // 0x396, written by the engine
  int32_t FramesPerSecond;         // 0x418
  int32_t TriangleCount;           // 0x41C
};
static_assert(offsetof(CameraRunData, ParamReader) == 0x27C);
static_assert(offsetof(CameraRunData, Target) == 0x324);
static_assert(offsetof(CameraRunData, UpVector) == 0x330);
static_assert(offsetof(CameraRunData, FieldOfView) == 0x33C);
static_assert(offsetof(CameraRunData, AspectRatio) == 0x340);
static_assert(offsetof(CameraRunData, NearClipping) == 0x344);
static_assert(offsetof(CameraRunData, FarClipping) == 0x348);
static_assert(offsetof(CameraRunData, BindTargetAndRotation) == 0x34C);
static_assert(offsetof(CameraRunData, OrientationSource) == 0x34E);
static_assert(offsetof(CameraRunData, CreationX) == 0x358);
static_assert(offsetof(CameraRunData, CreationY) == 0x35C);
static_assert(offsetof(CameraRunData, ObjectWidth) == 0x360);
static_assert(offsetof(CameraRunData, ObjectHeight) == 0x364);
static_assert(offsetof(CameraRunData, WindowWidth) == 0x368);
static_assert(offsetof(CameraRunData, WindowHeight) == 0x36C);
static_assert(offsetof(CameraRunData, PickPoint) == 0x370);
static_assert(offsetof(CameraRunData, RayEnd) == 0x37C);
static_assert(offsetof(CameraRunData, PickRequest) == 0x388);
static_assert(offsetof(CameraRunData, PickFI) == 0x38C);
static_assert(offsetof(CameraRunData, PickFM) == 0x390);
static_assert(offsetof(CameraRunData, ConstantMousePick) == 0x394);
static_assert(offsetof(CameraRunData, MousePickOnce) == 0x395);
static_assert(offsetof(CameraRunData, PickedName) == 0x396);
static_assert(offsetof(CameraRunData, FramesPerSecond) == 0x418);
static_assert(offsetof(CameraRunData, TriangleCount) == 0x41C);

struct CameraEditData {
  EditDataHeader Header;           // 0x00
  int16_t ObjectWidth;             // 0x14
  int16_t ObjectHeight;            // 0x16
  node::NodeEditBlock node;        // 0x18
  float Target[3];                 // 0x5C, "Target X" .. "Target Z"
  float UpVector[3];               // 0x68, "Up Vector Position X" .. Z
  float FieldOfView;               // 0x74, "Field of View", stored as radians
  float AspectRatio;               // 0x78
  float NearClipping;              // 0x7C
  float FarClipping;               // 0x80
  uint8_t BindTargetAndRotation;   // 0x84
  uint8_t AutoAdd;                 // 0x85, "Auto Add to Engine"
  uint8_t pad86[2];
};
static_assert(offsetof(CameraEditData, ObjectWidth) == 0x14);
static_assert(offsetof(CameraEditData, ObjectHeight) == 0x16);
static_assert(offsetof(CameraEditData, Target) == 0x5C);
static_assert(offsetof(CameraEditData, UpVector) == 0x68);
static_assert(offsetof(CameraEditData, FieldOfView) == 0x74);
static_assert(offsetof(CameraEditData, AspectRatio) == 0x78);
static_assert(offsetof(CameraEditData, NearClipping) == 0x7C);
static_assert(offsetof(CameraEditData, FarClipping) == 0x80);
static_assert(offsetof(CameraEditData, BindTargetAndRotation) == 0x84);

// The text object of `MSG_CAMERA_STACK_INDICES`, laid out as the 32-bit platform's standard string:
// up to 15 characters inline, longer texts in a heap buffer of capacity + 1 bytes whose address
// takes the first 4 bytes of `buffer`. The engine fills it; the camera then owns any heap buffer.
// That buffer comes from, and goes back to, the C runtime's malloc/free (in the Windows build the
// process-wide C runtime DLL, which the engine allocates from as well).
struct StackIndicesText {
  char buffer[16];     // 0
  uint32_t length;     // 16, characters without the terminating zero
  uint32_t capacity;   // 20, 15 while the characters are inline

  static constexpr uint32_t kInlineCapacity = 15;

  bool OnHeap() const { return capacity > kInlineCapacity; }
  char* HeapBuffer() const {
    char* p;
    std::memcpy(&p, buffer, sizeof p);
    return p;
  }
};
static_assert(offsetof(StackIndicesText, buffer) == 0);
static_assert(offsetof(StackIndicesText, length) == 16);
static_assert(offsetof(StackIndicesText, capacity) == 20);
static_assert(sizeof(StackIndicesText) == 24);

}  // namespace vx::camera
