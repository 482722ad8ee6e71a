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
  HostHeader636 header;            // 0x000
  ExprParamReader* reader;         // 0x27C
  node::NodeState node;            // 0x280 .. 0x323
  float target[3];                 // 0x324
  float upVector[3];               // 0x330
  float fieldOfView;               // 0x33C, radians
  float aspectRatio;               // 0x340
  float nearClipping;              // 0x344
  float farClipping;               // 0x348
  uint8_t bindTargetAndRotation;   // 0x34C, 0 or 1
  uint8_t pad34D;
  int16_t orientationSource;       // 0x34E, an OrientationSource
  node::NodeLink link;             // 0x350: AttachedEngine, NodeHandle
  int32_t creationX;               // 0x358
  int32_t creationY;               // 0x35C
  int32_t objectWidth;             // 0x360
  int32_t objectHeight;            // 0x364
  int32_t windowWidth;             // 0x368, client size of the frame window at creation
  int32_t windowHeight;            // 0x36C
  float pickPoint[3];              // 0x370: the ray start, then the picked point
  float rayEnd[3];                 // 0x37C
  int32_t pickRequest;             // 0x388: kRayPick / kRayPickWithFaceData, then the picked node
  int32_t pickFI;                  // 0x38C
  int32_t pickFM;                  // 0x390
  uint8_t constantMousePick;       // 0x394, 0 or 1
  uint8_t mousePickOnce;           // 0x395, the camera only ever sets 1
  char pickedName[kPickedNameSize];  // 0x396, written by the engine
  int32_t framesPerSecond;         // 0x418
  int32_t triangleCount;           // 0x41C
};
static_assert(offsetof(CameraRunData, reader) == 0x27C);
static_assert(offsetof(CameraRunData, target) == 0x324);
static_assert(offsetof(CameraRunData, upVector) == 0x330);
static_assert(offsetof(CameraRunData, fieldOfView) == 0x33C);
static_assert(offsetof(CameraRunData, aspectRatio) == 0x340);
static_assert(offsetof(CameraRunData, nearClipping) == 0x344);
static_assert(offsetof(CameraRunData, farClipping) == 0x348);
static_assert(offsetof(CameraRunData, bindTargetAndRotation) == 0x34C);
static_assert(offsetof(CameraRunData, orientationSource) == 0x34E);
static_assert(offsetof(CameraRunData, creationX) == 0x358);
static_assert(offsetof(CameraRunData, creationY) == 0x35C);
static_assert(offsetof(CameraRunData, objectWidth) == 0x360);
static_assert(offsetof(CameraRunData, objectHeight) == 0x364);
static_assert(offsetof(CameraRunData, windowWidth) == 0x368);
static_assert(offsetof(CameraRunData, windowHeight) == 0x36C);
static_assert(offsetof(CameraRunData, pickPoint) == 0x370);
static_assert(offsetof(CameraRunData, rayEnd) == 0x37C);
static_assert(offsetof(CameraRunData, pickRequest) == 0x388);
static_assert(offsetof(CameraRunData, pickFI) == 0x38C);
static_assert(offsetof(CameraRunData, pickFM) == 0x390);
static_assert(offsetof(CameraRunData, constantMousePick) == 0x394);
static_assert(offsetof(CameraRunData, mousePickOnce) == 0x395);
static_assert(offsetof(CameraRunData, pickedName) == 0x396);
static_assert(offsetof(CameraRunData, framesPerSecond) == 0x418);
static_assert(offsetof(CameraRunData, triangleCount) == 0x41C);

struct CameraEditData {
  EditDataHeader header;           // 0x00
  int16_t objectWidth;             // 0x14
  int16_t objectHeight;            // 0x16
  node::NodeEditBlock node;        // 0x18
  float target[3];                 // 0x5C, "Target X" .. "Target Z"
  float upVector[3];               // 0x68, "Up Vector Position X" .. Z
  float fieldOfView;               // 0x74, "Field of View", stored as radians
  float aspectRatio;               // 0x78
  float nearClipping;              // 0x7C
  float farClipping;               // 0x80
  uint8_t bindTargetAndRotation;   // 0x84
  uint8_t autoAdd;                 // 0x85, "Auto Add to Engine"
  uint8_t pad86[2];
};
static_assert(offsetof(CameraEditData, objectWidth) == 0x14);
static_assert(offsetof(CameraEditData, objectHeight) == 0x16);
static_assert(offsetof(CameraEditData, target) == 0x5C);
static_assert(offsetof(CameraEditData, upVector) == 0x68);
static_assert(offsetof(CameraEditData, fieldOfView) == 0x74);
static_assert(offsetof(CameraEditData, aspectRatio) == 0x78);
static_assert(offsetof(CameraEditData, nearClipping) == 0x7C);
static_assert(offsetof(CameraEditData, farClipping) == 0x80);
static_assert(offsetof(CameraEditData, bindTargetAndRotation) == 0x84);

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
