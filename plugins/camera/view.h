// What the engine renders through the camera (view.cpp): matrices, picking and frame statistics.
#pragma once

#include <cstdint>

#include "framework/services.h"

namespace vx::camera {

void ConstantMousePickOff(RunDataHeader* rd, uint32_t, uint32_t);
void ConstantMousePickOn(RunDataHeader* rd, uint32_t, uint32_t);
void MousePickOnce(RunDataHeader* rd, uint32_t, uint32_t);
// Reads six floats, the ray's start X, Y, Z and then its end X, Y, Z, stores them as the pick
// request and refreshes the camera.
void RayPick(RunDataHeader* rd, uint32_t, uint32_t);
void RayPickWithFaceData(RunDataHeader* rd, uint32_t, uint32_t);
// Returns the address of the engine's 16 floats, or 0 when the camera has no live engine to ask.
int32_t ViewMatrix(RunDataHeader* rd, ExprParams&);
int32_t ProjectionMatrix(RunDataHeader* rd, ExprParams&);
// Gives the 16 values separated by commas, or empty text without an engine or a matrix.
int32_t ViewMatrixText(RunDataHeader* rd, ExprParams&);
int32_t ProjectionMatrixText(RunDataHeader* rd, ExprParams&);
// Refreshes the camera first, so that the engine can write its latest answer into the record.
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
