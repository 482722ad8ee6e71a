// The engine's camera stack (stack.cpp): its condition, actions and expression, and the stack part
// of the first frame's automatic attachment and of destruction.
#pragma once

#include <cstdint>

#include "framework/services.h"

namespace vx::camera {

int32_t AddedToEngineStack(RunDataHeader* rd, uint32_t, uint32_t);
void AddToEngineStack(RunDataHeader* rd, uint32_t, uint32_t);
void InsertInEngineStack(RunDataHeader* rd, uint32_t, uint32_t);
void RemoveFromEngineStackAt(RunDataHeader* rd, uint32_t, uint32_t);
void RemoveAllFromEngineStack(RunDataHeader* rd, uint32_t, uint32_t);
int32_t CameraEngineStackIndices(RunDataHeader* rd, ExprParams& params);
void AppendToStackOf(RunDataHeader* rd, RunDataHeader* engine);
void RemoveFromStackOf(RunDataHeader* rd, RunDataHeader* engine);

}  // namespace vx::camera
