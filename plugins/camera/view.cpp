// What the engine renders through the camera: its view and projection matrices, mouse and ray
// picking, and the frame statistics. Matrices come back as the address of 16 floats in the engine's
// memory. Picking and statistics have no message of their own: the camera stores its requests,
// re-sends `MSG_ATTACH_CAMERA`, and reads what the engine wrote into the record during that message.
#include "plugins/camera/view.h"

#include <cstring>
#include <string>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "node/node.h"
#include "plugins/camera/camera_node.h"
#include "plugins/camera/camera_records.h"
#include "plugins/camera/matrix_text.h"

namespace vx::camera {

namespace {

void Refresh(RunDataHeader* rd) { node::SyncIfAlive<CameraNode>(rd); }

template <int32_t Request>
void RayPickAs(RunDataHeader* rd) {
  float v[6];
  for (float& value : v) value = FetchFloat(rd);  // start X, Y, Z, then end X, Y, Z
  CameraRunData* d = Data(rd);
  std::memcpy(d->PickPoint, v, sizeof d->PickPoint);
  std::memcpy(d->RayEnd, v + 3, sizeof d->RayEnd);
  d->PickRequest = Request;
  Refresh(rd);
}

// The engine's answer to a matrix message: the address of its 16 floats. False when the camera has
// no live engine to ask.
bool AskMatrixAddress(RunDataHeader* rd, int32_t code, uint32_t* address) {
  const node::NodeLink& link = node::LinkOf<CameraNode>(rd);
  EngineMessageBlock request = NewRequest(link.AttachedEngine);
  request.addressee = uint32_t(link.NodeHandle);  // these two messages name the camera at +84
  EngineMessageBlock reply{};
  if (!SendToRememberedEngine(link.AttachedEngine, rd, code, request, &reply)) return false;
  *address = uint32_t(reply.a);
  return true;
}

int32_t MatrixAddress(RunDataHeader* rd, int32_t code) {
  uint32_t address = 0;
  return AskMatrixAddress(rd, code, &address) ? int32_t(address) : 0;
}

int32_t FormatMatrixText(RunDataHeader* rd, int32_t code) {
  uint32_t address = 0;
  // Without an engine, or without a matrix in the reply, there is nothing to read.
  if (!AskMatrixAddress(rd, code, &address) || address == 0) return TextResult(rd, "");
  const auto* values = PointerFromWord<const uint8_t>(address);
  std::string text;
  for (int i = 0; i < 16; ++i) {
    float value;
    std::memcpy(&value, values + 4 * i, sizeof value);  // the engine's array need not be aligned
    AppendMatrixValue(text, value);
    if (i < 15) text += ',';
  }
  return vx::CopiedTextResult(rd, text.c_str());
}

}  // namespace

// ---------------------------------------------------------------- pick actions

void ConstantMousePickOff(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->ConstantMousePick = 0;
  Refresh(rd);
}

void ConstantMousePickOn(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->ConstantMousePick = 1;
  Refresh(rd);
}

// Resetting the request is the engine's business, once it has picked.
void MousePickOnce(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->MousePickOnce = 1;
  Refresh(rd);
}

void RayPick(RunDataHeader* rd, uint32_t, uint32_t) { RayPickAs<kRayPick>(rd); }
void RayPickWithFaceData(RunDataHeader* rd, uint32_t, uint32_t) { RayPickAs<kRayPickWithFaceData>(rd); }

// ---------------------------------------------------------------- matrices

int32_t ViewMatrix(RunDataHeader* rd, ExprParams&) { return MatrixAddress(rd, MSG_GET_VIEW_MATRIX); }
int32_t ProjectionMatrix(RunDataHeader* rd, ExprParams&) { return MatrixAddress(rd, MSG_GET_PROJECTION_MATRIX); }
int32_t ViewMatrixText(RunDataHeader* rd, ExprParams&) { return FormatMatrixText(rd, MSG_GET_VIEW_MATRIX); }
int32_t ProjectionMatrixText(RunDataHeader* rd, ExprParams&) {
  return FormatMatrixText(rd, MSG_GET_PROJECTION_MATRIX);
}

// ---------------------------------------------------------------- picking and statistics, after a refresh

int32_t MousePickFV(RunDataHeader* rd, ExprParams&) {
  Refresh(rd);
  return Data(rd)->PickRequest;
}

int32_t MousePickX(RunDataHeader* rd, ExprParams&) {
  Refresh(rd);
  return FloatResult(rd, Data(rd)->PickPoint[0]);
}
int32_t MousePickY(RunDataHeader* rd, ExprParams&) {
  Refresh(rd);
  return FloatResult(rd, Data(rd)->PickPoint[1]);
}
int32_t MousePickZ(RunDataHeader* rd, ExprParams&) {
  Refresh(rd);
  return FloatResult(rd, Data(rd)->PickPoint[2]);
}

// A name the engine left without its terminator is read as its first 129 characters.
int32_t MousePickName(RunDataHeader* rd, ExprParams&) {
  Refresh(rd);
  const char* name = Data(rd)->PickedName;
  const void* zero = std::memchr(name, 0, kPickedNameSize - 1);
  const size_t length = zero != nullptr ? size_t(static_cast<const char*>(zero) - name) : kPickedNameSize - 1;
  return BoundedTextResult(rd, name, length);
}

int32_t GetFPS(RunDataHeader* rd, ExprParams&) {
  Refresh(rd);
  return FloatResult(rd, float(Data(rd)->FramesPerSecond));
}

int32_t GetTri(RunDataHeader* rd, ExprParams&) {
  Refresh(rd);
  return FloatResult(rd, float(Data(rd)->TriangleCount));
}

int32_t MousePickFI(RunDataHeader* rd, ExprParams&) {
  Refresh(rd);
  return Data(rd)->PickFI;
}

int32_t MousePickFM(RunDataHeader* rd, ExprParams&) {
  Refresh(rd);
  return Data(rd)->PickFM;
}

}  // namespace vx::camera
