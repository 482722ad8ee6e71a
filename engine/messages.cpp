#include "engine/messages.h"

#include <cstring>

#include "engine/lookup.h"

namespace vx {

const int32_t kMessageCodes[55] = {
    MSG_IMAGE_DELETED, MSG_ATTACH_CAMERA, MSG_ATTACH_LIGHT, MSG_ATTACH_BILLBOARD, MSG_ATTACH_PRIMITIVE,
    MSG_DETACH_NODE, MSG_GET_REQUIRED_MATERIAL_COUNT, MSG_SET_PARENT, MSG_HAS_PARENT, MSG_GET_POSITION,
    MSG_GET_ROTATION, MSG_GET_SCALE, MSG_SET_MATERIAL, MSG_GET_CAMERA_TARGET, MSG_COLLIDE,
    MSG_GET_ABS_POSITION, MSG_GET_ABS_ROTATION, MSG_GET_ABS_SCALE, MSG_IS_TRULY_VISIBLE,
    MSG_SET_VERTEX_SHADER_CONSTANT, MSG_SET_PIXEL_SHADER_CONSTANT, MSG_GET_VIEW_MATRIX,
    MSG_GET_PROJECTION_MATRIX, MSG_CAMERA_IN_STACK, MSG_CAMERA_STACK_ADD, MSG_CAMERA_STACK_REMOVE_AT,
    MSG_CAMERA_STACK_REMOVE, MSG_CAMERA_STACK_INDICES, MSG_ATTACH_IMAGE, MSG_DETACH_IMAGE, MSG_ATTACH_TEXT,
    MSG_DETACH_TEXT, MSG_GET_POSITION_XYZ, MSG_SET_POSITION_XYZ, MSG_GET_CAMERA_UP, MSG_SET_CAMERA_TARGET,
    MSG_HANDLE_COLLISION, MSG_SET_FPS_GRAVITY, MSG_GET_FALL_STATE, MSG_SET_ROTATION_XYZ, MSG_GET_NODE_HANDLE,
    MSG_ROTATE_X_TO_TARGET, MSG_ROTATE_AXIS_ANGLE, MSG_GET_MESH_COUNT, MSG_GET_VERTEX_COUNT, MSG_GET_VERTEX,
    MSG_EDIT_MESH, MSG_GET_BOUNDING_BOX, MSG_CREATE_MESH_ELEMENT, MSG_SAVE_STATIC_MESH,
    MSG_DELETE_MESH_ELEMENT, MSG_GET_FACE_COUNT, MSG_VISIBILITY_SPECIAL, MSG_GET_VERTEX_NORMAL,
    MSG_GET_FACE_NORMAL,
};

void EngineMessageBlock::SetDouble(double value) { std::memcpy(d, &value, 8); }

double EngineMessageBlock::GetDouble() const {
  double value;
  std::memcpy(&value, d, 8);
  return value;
}

bool MessageHasReplyBlock(int32_t code) {
  switch (code) {
    // queries whose reply is read
    case MSG_GET_REQUIRED_MATERIAL_COUNT: case MSG_SET_PARENT: case MSG_HAS_PARENT: case MSG_GET_POSITION:
    case MSG_GET_ROTATION: case MSG_GET_SCALE: case MSG_GET_CAMERA_TARGET: case MSG_COLLIDE:
    case MSG_GET_ABS_POSITION: case MSG_GET_ABS_ROTATION: case MSG_GET_ABS_SCALE: case MSG_IS_TRULY_VISIBLE:
    case MSG_GET_VIEW_MATRIX: case MSG_GET_PROJECTION_MATRIX: case MSG_CAMERA_IN_STACK:
    case MSG_GET_POSITION_XYZ: case MSG_GET_CAMERA_UP: case MSG_GET_FALL_STATE: case MSG_GET_NODE_HANDLE:
    case MSG_ROTATE_AXIS_ANGLE: case MSG_GET_MESH_COUNT: case MSG_GET_VERTEX_COUNT: case MSG_GET_VERTEX:
    case MSG_GET_BOUNDING_BOX: case MSG_GET_FACE_COUNT: case MSG_GET_VERTEX_NORMAL: case MSG_GET_FACE_NORMAL:
    // a zeroed reply block is passed but not read
    case MSG_ROTATE_X_TO_TARGET: case MSG_EDIT_MESH: case MSG_CREATE_MESH_ELEMENT:
    case MSG_DELETE_MESH_ELEMENT: case MSG_VISIBILITY_SPECIAL:
      return true;
    default:
      return false;
  }
}

void PostEngineMessage(const RunDataHeader* engine, int32_t code, EngineMessageBlock& request,
                       EngineMessageBlock* reply) {
  MessageProc proc = MessageProcOf(engine);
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

bool SendToRememberedEngine(const RunDataHeader* engine, RunDataHeader* self, int32_t code, EngineMessageBlock& request,
                            EngineMessageBlock* reply) {
  if (!EngineReachable(engine, self)) return false;
  if (reply != nullptr && !MessageHasReplyBlock(code)) {
    std::memset(reply, 0, sizeof *reply);
    reply = nullptr;
  }
  PostEngineMessage(engine, code, request, reply);
  return true;
}

}  // namespace vx
