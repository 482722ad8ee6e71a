// Attaching an object to an engine: the automatic attachment at an object's first frame, which
// every attaching plug-in makes in the same way, and the attach of an object that the engine
// reads from its run data in place.
#pragma once

#include <cstdint>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/records.h"

namespace vx {

// A request naming the sender's run data (+88), which the engine reads in place.
inline EngineMessageBlock RunDataRequest(const RunDataHeader* engine, RunDataHeader* rd) {
  EngineMessageBlock request = NewRequest(engine);
  request.subject = Word(rd);
  return request;
}

// Sends `attachCode` with the run-data request, then remembers the engine in `attachedEngine`.
// No liveness test: the engine has just been produced by the host or found in the frame. A former
// engine is not told anything.
inline void AttachRunData(RunDataHeader* rd, RunDataHeader* engine, int32_t attachCode,
                          RunDataHeader*& attachedEngine) {
  PostEngineMessage(engine, attachCode, RunDataRequest(engine, rd));
  attachedEngine = engine;
}

// The automatic attachment, once in the object's life: when `pending` is set it is cleared first,
// then `attach(engine)` runs for every engine of the frame in list order until it returns false.
// Returns the last engine handed to `attach`; null when the scan did not run or found no engine.
template <typename Attach>
RunDataHeader* AttachToFrameEnginesOnce(RunDataHeader* rd, uint8_t& pending, Attach attach) {
  if (pending == 0) return nullptr;
  pending = 0;
  RunDataHeader* kept = nullptr;
  ForEachAutoAttachEngine(rd, [&](RunDataHeader* engine) {
    kept = engine;
    return attach(engine);
  });
  return kept;
}

}  // namespace vx
