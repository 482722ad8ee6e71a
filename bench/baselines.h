// The baselines: for each kind of row, routines called the way the host calls a plug-in's, doing
// what the rules below make unavoidable for a routine of that kind and nothing more. A row's ratio
// to its baseline is then the cost of the plug-in's own choices.
//
// The rules, which every routine of a plug-in must keep whatever else it does:
// - Objects of the frame can vanish between two calls. The only object address a plug-in keeps
//   across calls is its engine's, and before every message to it the frame's object list is walked
//   until that address is found (the walk skips free slots and counts the live objects up to the
//   run header's count); no message goes to an engine not found. An engine just found in the frame
//   (by the automatic attachment's scan, by fixed value) is sent to without that walk.
// - A message is a request block of its own, zero-filled, with the engine as addressee, handed to
//   the message routine read from the engine's record at each send; a query hands a zero-filled
//   reply block too.
// - An object the game names by a fixed value is found by walking the list and computing each
//   object's fixed value until one matches.
// - An action or condition takes each parameter from the host's fetch routine, one call per
//   parameter. An expression takes its parameters through the host's expression routines, keeps
//   the step of its object's parameter reader and puts it back on return (the host may evaluate
//   another expression of the object inside it), and marks a float result in the object's flags.
// - Creation finds the record zero-filled by the host, makes the object's 8-byte parameter reader
//   and reads the edit data into the record; destruction frees the reader and what the object owns.
//   An object that adds itself to the engine does it at its first frame: a scan of every object's
//   identifier with an attach message to each engine found (the camera stops at the first), and at
//   destruction the walk to that engine and the detach message.
// Where an object must call a function of the host or of the system (the window's size, a font, the
// cursor, the C library's rand), its baseline calls it too, through the same stand-in, so that its
// cost is on both sides.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench/bench_host.h"

namespace vxb {

// ---------------------------------------------------------------- routines
// called by the host

// The baseline routine of a setter, expression or query row, and the
// parameters of its calls.
struct BaselineCall {
  const char* name;  // its row's name
  Routine routine;
  Args args;
};

// Fetch the value, store it, and the guarded message to the remembered engine.
extern const BaselineCall kBaselineSetter;
// Keep the reader's step, answer the stored value as a float...
extern const BaselineCall kBaselineExpression;
// ... after one parameter fetched.
extern const BaselineCall kBaselineExpression1;
// ... after one parameter fetched and the object it names looked up by fixed
// value (the movement's: its records are keyed by the node's record).
extern const BaselineCall kBaselineLookupExpression;
// An expression that asks the remembered engine: guard, request and reply
// blocks, the answer stored and returned.
extern const BaselineCall kBaselineQuery;
// A condition that asks about a node in an engine, both named by fixed value
// (the first-person camera's): two lookups, the request and reply blocks.
extern const BaselineCall kBaselineLookupQuery;

// The baseline object remembers `engine` as the setter's and the query's.
void RememberEngine(RunDataHeader* self, RunDataHeader* engine);

// The baseline calls, each measured as a row of its own.
inline const BaselineCall* const kBaselineCalls[] = {
    &kBaselineSetter,
    &kBaselineExpression,
    &kBaselineExpression1,
    &kBaselineLookupExpression,
    &kBaselineQuery,
    &kBaselineLookupQuery,
};

// ---------------------------------------------------------------- creation,
// first frame, destruction

// What one kind of object must do at least, besides the host's zero fill, the
// reader made and freed and the edit data read, which every kind does.
struct LifecycleNeeds {
  int ownedBlocks;       // heap objects made at creation and freed at destruction
  bool autoAttach;       // the first frame's scan over every identifier, an attach message per engine
  bool firstEngineOnly;  // ... stopping at the first engine
  int stackMessages;     // guarded messages besides attach and detach (the camera's stack add, remove)
  bool windowRect;       // the window's client size asked at creation
  bool font;             // a font made through GDI at creation and deleted at destruction
  bool cursor;           // the cursor read at every frame (clip saved, widened, read, restored)
  bool randomKey;        // a number from the C library's rand at creation
};

// The baseline object's three entry points, called by the host as a plug-in's
// are, after SetBaselineLifecycle has said what they must do.
void SetBaselineLifecycle(const LifecycleNeeds& needs, size_t editBytes);
int32_t VX_STDCALL BaselineCreate(RunDataHeader* self, const void* edit, const vx::CreationRecord*);
int32_t VX_STDCALL BaselineHandle(RunDataHeader* self);
int32_t VX_STDCALL BaselineDestroy(RunDataHeader* self, uint32_t);

// ---------------------------------------------------------------- bare
// measurements

// The bare send: the walk to the engine at the end of the frame, one zeroed
// block, one call, at every iteration.
void MeasureBaselineSend(benchmark::State& state, const BenchFrame& frame);
// The movement step's least work: per movement and frame, is the engine still
// in the frame, is the node.
void MeasureMovementWalks(benchmark::State& state, RunDataHeader* self, RunDataHeader* engine,
                          const std::vector<RunDataHeader*>& nodes);

}  // namespace vxb
