// The camera's routines that live outside its registration unit: the camera stack, and the
// matrices, picking and frame statistics. All of them work on `CameraRunData`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/services.h"
#include "plugins/camera/camera_node.h"
#include "plugins/camera/camera_records.h"

namespace vx::camera {

inline CameraRunData* Data(RunDataHeader* rd) { return reinterpret_cast<CameraRunData*>(rd); }

// The camera's instance of the node sync: `MSG_ATTACH_CAMERA`, after which the engine re-reads the
// whole record, settings and picking requests included.
void SyncCameraNode(RunDataHeader* rd, const RunDataHeader* engine);

// ---- the camera stack ----
int32_t AddedToEngineStack(RunDataHeader* rd, uint32_t, uint32_t);
void AddToEngineStack(RunDataHeader* rd, uint32_t, uint32_t);
void InsertInEngineStack(RunDataHeader* rd, uint32_t, uint32_t);
void RemoveFromEngineStackAt(RunDataHeader* rd, uint32_t, uint32_t);
void RemoveAllFromEngineStack(RunDataHeader* rd, uint32_t, uint32_t);
int32_t CameraEngineStackIndices(RunDataHeader* rd, ExprParams& params);
// The stack part of the first frame's automatic attachment and of destruction.
void AppendToStackOf(RunDataHeader* rd, RunDataHeader* engine);
void RemoveFromStackOf(RunDataHeader* rd, RunDataHeader* engine);

// ---- matrices, picking and frame statistics ----
void ConstantMousePickOff(RunDataHeader* rd, uint32_t, uint32_t);
void ConstantMousePickOn(RunDataHeader* rd, uint32_t, uint32_t);
void MousePickOnce(RunDataHeader* rd, uint32_t, uint32_t);
void RayPick(RunDataHeader* rd, uint32_t, uint32_t);
void RayPickWithFaceData(RunDataHeader* rd, uint32_t, uint32_t);
int32_t ViewMatrix(RunDataHeader* rd, ExprParams&);
int32_t ProjectionMatrix(RunDataHeader* rd, ExprParams&);
int32_t ViewMatrixText(RunDataHeader* rd, ExprParams&);
int32_t ProjectionMatrixText(RunDataHeader* rd, ExprParams&);
int32_t MousePickFV(RunDataHeader* rd, ExprParams&);
int32_t MousePickX(RunDataHeader* rd, ExprParams&);
int32_t MousePickY(RunDataHeader* rd, ExprParams&);
int32_t MousePickZ(RunDataHeader* rd, ExprParams&);
int32_t MousePickName(RunDataHeader* rd, ExprParams&);
int32_t GetFPS(RunDataHeader* rd, ExprParams&);
int32_t GetTri(RunDataHeader* rd, ExprParams&);
int32_t MousePickFI(RunDataHeader* rd, ExprParams&);
int32_t MousePickFM(RunDataHeader* rd, ExprParams&);

}  // namespace vx::camera
