// A small plug-in used only by the framework tests: a few entries of every shape, with its own
// records, so that the shared framework and engine link can be driven through the stand-in host.
#include <cstring>
#include <stdexcept>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/plugin.h"
#include "framework/registry.h"
#include "framework/services.h"

namespace {

using namespace vx;

// Run data of one fixture object as the host lays it out: the host's 360-byte header, then the
// plug-in's own fields at the fixed byte offsets noted beside them. The tests read and write these
// fields through those same offsets (kReader, kEngine, kLastInt and so on), so moving a field
// breaks them.
struct FixtureRunData {
  HostHeader360 header;
  // Nothing in this file writes it. The tests expect creation to leave a reader here whose runData
  // points back at this object, and they swap it for null to check how routines behave without
  // one.
  ExprParamReader* reader;  // 360
  // The engine this object remembers. It is set only when an attach or a fixed-value lookup finds
  // an engine, so a failed attempt keeps the earlier one. It is cleared on Destroy and used by the
  // query, catalogue-send and liveness routines.
  RunDataHeader* engine;    // 364
  int32_t lastInt;          // 368
  float lastFloat;          // 372
  char lastText[32];        // 376
  uint32_t lastColour[2];   // 408
  // Result of the latest lookup, written on every attempt, so a miss leaves null here.
  RunDataHeader* lastObject;  // 416
  // Is 1 only while ActRaise's RaiseOwnCondition call runs, so CondRaised answers 1 only when
  // evaluated from the events of that raise.
  int32_t raisedDuring;     // 420
  // Written by ActStoreFloat and by a query whose guarded send succeeds; read by CondCompareStored
  // and ExprFloat.
  float stored;             // 424
};
// These checks tie the layout to the reader offset and to the run-data size bound; 360 and 440 are
// also the numbers passed in kConstants.
static_assert(offsetof(FixtureRunData, reader) == 360);
static_assert(sizeof(FixtureRunData) <= 440);

// Views the host's run-data block as this plug-in's layout; rd must be an object created by this
// plug-in.
FixtureRunData* Data(RunDataHeader* rd) { return reinterpret_cast<FixtureRunData*>(rd); }

// ---- conditions ----
int32_t CondAlways(RunDataHeader*, uint32_t, uint32_t) { return 1; }
// Reads the flag ActRaise sets around its raise, so the answer depends on whether the call comes
// from inside that raise.
int32_t CondRaised(RunDataHeader* rd, uint32_t, uint32_t) { return Data(rd)->raisedDuring; }
// Rounds the stored float toward zero: 2.9 gives 2 and -2.9 gives -2, and the tests expect NaN and
// 3e9 to give INT32_MIN.
int32_t CondCompareStored(RunDataHeader* rd, uint32_t, uint32_t) { return TruncToInt32(Data(rd)->stored); }
// Fetches the one number parameter and compares it with the last stored integer: after storing 77,
// a parameter of 77 answers 1 and 78 answers 0.
int32_t CondIntEquals(RunDataHeader* rd, uint32_t, uint32_t) { return FetchInt(rd) == Data(rd)->lastInt ? 1 : 0; }

// ---- actions ----
void ActStoreInt(RunDataHeader* rd, uint32_t, uint32_t) { Data(rd)->lastInt = FetchInt(rd); }
// Writes the float into stored, not lastFloat, so the comparison condition and ExprFloat see it.
void ActStoreFloat(RunDataHeader* rd, uint32_t, uint32_t) { Data(rd)->stored = FetchFloat(rd); }
// The tests expect a null text parameter to arrive here as the empty text.
void ActStoreText(RunDataHeader* rd, uint32_t, uint32_t) {
  const char* text = FetchText(rd);
  // Copies at most 31 bytes, one less than the buffer's size.
  std::strncpy(Data(rd)->lastText, text, sizeof Data(rd)->lastText - 1);
}
// The first two colour parameters arrive directly in the parameter words p1 and p2 and are not
// fetched; only the third parameter, a number, goes through the reader.
void ActColours(RunDataHeader* rd, uint32_t p1, uint32_t p2) {
  Data(rd)->lastColour[0] = p1;
  Data(rd)->lastColour[1] = p2;
  Data(rd)->lastInt = FetchInt(rd);
}
// EngineFromObjectParam answers null for a null object or one of another kind. lastObject records
// that null, but the remembered engine changes only on success.
void ActUseEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = EngineFromObjectParam(FetchObject(rd));
  Data(rd)->lastObject = engine;
  if (engine == nullptr) return;
  Data(rd)->engine = engine;
  // The tests expect a fresh block that is zero except for the addressee, which is set to this
  // engine.
  EngineMessageBlock request = NewRequest(engine);
  request.subject = Word(rd);
  // Sent unguarded and with no reply block; the subject word identifies the sending object.
  SendEngineMessage(engine, MSG_ATTACH_TEXT, request);
}
// Uses the same rule as the attach: an engine is remembered only when the lookup finds one of the
// engine kind.
void ActEngineByFixedValue(RunDataHeader* rd, uint32_t, uint32_t) {
  RunDataHeader* engine = FindEngineByFixedValue(FetchInt(rd), rd);
  Data(rd)->lastObject = engine;
  if (engine != nullptr) Data(rd)->engine = engine;
}
// Looks up any object by its fixed value; on a miss lastObject becomes null.
void ActFindObject(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->lastObject = FindObjectByFixedValue(FetchInt(rd), rd);
}
// The parameter is fetched before the flag is set. The flag is set before the raise so that
// conditions run by its events read 1, and it is reset afterwards so that later evaluations read
// 0.
void ActRaise(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t n = FetchInt(rd);
  Data(rd)->raisedDuring = 1;
  RaiseOwnCondition(rd, n);
  Data(rd)->raisedDuring = 0;
}
// The reply block starts zeroed, and stored changes only when SendToRememberedEngine reports
// success. A remembered engine that has left, been reused or lost its message routine therefore
// leaves the old value in place.
void ActQueryEngine(RunDataHeader* rd, uint32_t, uint32_t) {
  EngineMessageBlock request = NewRequest(Data(rd)->engine);
  request.a = FetchInt(rd);
  EngineMessageBlock reply{};
  if (SendToRememberedEngine(Data(rd)->engine, rd, MSG_GET_POSITION, request, &reply)) Data(rd)->stored = reply.x;
}
void ActSendCatalogueCode(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  // An index below 0 or at or past kMessageCodeCount is ignored, as is any call with no remembered
  // engine. With 55 codes, index 55 sends nothing.
  if (index < 0 || size_t(index) >= kMessageCodeCount || Data(rd)->engine == nullptr) return;
  // Each send gets its own fresh request, and there is no reply block.
  SendEngineMessage(Data(rd)->engine, kMessageCodes[index], NewRequest(Data(rd)->engine));
}
// lastInt is written before the throw, so the tests can see that the body ran even though the host
// gets 0 back.
void ActThrow(RunDataHeader* rd, uint32_t, uint32_t) {
  Data(rd)->lastInt = -7;
  throw std::runtime_error("a routine failing inside");
}
// Registered directly as an action routine; only the first parameter word is used.
void ForwardedImpl(RunDataHeader* rd, uint32_t p1, uint32_t) { Data(rd)->lastColour[0] = p1; }

// ---- expressions ----
int32_t ExprInt(RunDataHeader* rd, ExprParams&) { return Data(rd)->lastInt; }
// FloatResult marks the result as a float in the header flags, and the tests see that bit set even
// for a 0.0 result.
int32_t ExprFloat(RunDataHeader* rd, ExprParams&) { return FloatResult(rd, Data(rd)->stored); }
// Hands back the plug-in's own buffer. The tests find that only the copied variant below asks the
// host for a result buffer, and that it answers empty text when the host refuses.
int32_t ExprOwnText(RunDataHeader* rd, ExprParams&) { return TextResult(rd, Data(rd)->lastText); }
int32_t ExprCopiedText(RunDataHeader* rd, ExprParams&) { return CopiedTextResult(rd, Data(rd)->lastText); }
// Parameters are fetched in the order the host supplies them, so a is read before b. For example,
// Sum(40, 2) gives 42.
int32_t ExprSum(RunDataHeader*, ExprParams& params) {
  const int32_t a = params.Int();
  const int32_t b = params.Int();
  return a + b;
}
// Adds the text's length to the float: 1.5 and "abc" give 4.5, and a null text, read as empty,
// gives 1.5.
int32_t ExprMix(RunDataHeader* rd, ExprParams& params) {
  const float f = params.Float();
  const char* text = params.Text();
  return FloatResult(rd, f + float(std::strlen(text)));
}
// Fetches its one parameter before failing. It is registered once with an integer result and once
// with a text result, so a failure answers 0 or the empty text.
int32_t ExprThrow(RunDataHeader*, ExprParams& params) {
  params.Int();
  throw std::runtime_error("an expression failing inside");
}
// The tests find that liveness goes by address alone, so a record reused for another kind still
// counts as alive.
int32_t ExprIsAlive(RunDataHeader* rd, ExprParams&) { return IsObjectAlive(Data(rd)->engine, rd); }
// Unlike liveness, this also fails for a record reused as another kind or one without a message
// routine.
int32_t ExprEngineReachable(RunDataHeader* rd, ExprParams&) { return EngineReachable(Data(rd)->engine, rd) ? 1 : 0; }

}  // namespace

// Host numbering: conditions, then actions, then expressions, each in this order.
VX_CONDITION(kConditionFlags, "Always", CondAlways);
// Registered with kRaisedConditionFlags because this plug-in raises it itself. The tests expect
// flags 0 here and 0x220 on the other conditions.
VX_CONDITION(kRaisedConditionFlags, "On raise", CondRaised);
// Answers an integer, and the host compares it using the comparison parameter.
VX_CONDITION(kConditionFlags, "Compare stored", CondCompareStored, PARAM_COMPARISON, "Compare");
VX_CONDITION(kConditionFlags, "Int is %0", CondIntEquals, PARAM_NUMBER, "Enter value");

// Action numbers follow this order from 0; the tests' Act enum mirrors it, so entries can only be
// added at the end.
VX_ACTION("Store int %0", ActStoreInt, PARAM_NUMBER, "Enter value");
VX_ACTION("Store float %0", ActStoreFloat, PARAM_NUMBER, "Enter value");
VX_ACTION("Store text %0", ActStoreText, PARAM_TEXT, "Enter text");
VX_ACTION("Colours %0 %1 and %2", ActColours, PARAM_COLOUR, "Colour 1", PARAM_COLOUR, "Colour 2", PARAM_NUMBER,
          "Enter value");
VX_ACTION("Attach to (%0)", ActUseEngine, PARAM_OBJECT, "Select Vorlanx Engine object");
VX_ACTION("Engine by fixed value %0", ActEngineByFixedValue, PARAM_NUMBER, "Enter Vorlanx Engine Fixed Value");
VX_ACTION("Find object %0", ActFindObject, PARAM_NUMBER, "Enter Fixed Value");
VX_ACTION("Raise %0", ActRaise, PARAM_NUMBER, "Enter condition");
VX_ACTION("Query axis %0", ActQueryEngine, PARAM_NUMBER, "Enter axis");
// Keeps action number 9 occupied by the shared do-nothing routine, the same routine the tests find
// exported as GetConditionMenu.
VX_DO_NOTHING_ACTION("Deprecated");
// The routine is registered directly, with its first colour word passed straight through.
VX_ACTION("Forwarded %0", ForwardedImpl, PARAM_COLOUR, "Colour");
// Repeats an earlier title and routine under a new number (11); both numbers work.
VX_ACTION("Store int %0", ActStoreInt, PARAM_NUMBER, "Enter value");
VX_ACTION("Send catalogue code %0", ActSendCatalogueCode, PARAM_NUMBER, "Enter index");
VX_ACTION("Throw", ActThrow);

// Expression numbers follow this order from 0, matching the tests' Expr enum.
VX_EXPRESSION(EXPR_INT, "Int(", ExprInt);
VX_EXPRESSION(EXPR_FLOAT, "Float(", ExprFloat);
VX_EXPRESSION(EXPR_TEXT, "Text$(", ExprOwnText);
VX_EXPRESSION(EXPR_TEXT, "Copied$(", ExprCopiedText);
VX_EXPRESSION(EXPR_INT, "Sum(", ExprSum, EXPR_PARAM_NUMBER, "A", EXPR_PARAM_NUMBER, "B");
VX_EXPRESSION(EXPR_FLOAT, "Mix(", ExprMix, EXPR_PARAM_NUMBER, "F", EXPR_PARAM_TEXT, "T");
VX_EXPRESSION(EXPR_INT, "Alive(", ExprIsAlive);
VX_EXPRESSION(EXPR_INT, "Reachable(", ExprEngineReachable);
// The same failing routine appears again on the next line with a text result, so both failure
// answers can be tested.
VX_EXPRESSION(EXPR_INT, "Throw(", ExprThrow, EXPR_PARAM_NUMBER, "A");
VX_EXPRESSION(EXPR_TEXT, "Throw$(", ExprThrow, EXPR_PARAM_NUMBER, "A");

namespace vx::plugin {

// The identifier four-cc and the fixed answers of this plug-in. The 440 and 360 are the same
// numbers the static_asserts on FixtureRunData check against.
const PluginConstants kConstants = {FourCC('V', 'X', 'T', 'F'), 40, 0x901, 0, 1, 440, 360, 1};

// With edit data, the int32 at byte 20 of it becomes the starting lastInt. The tests create with
// no edit data, so lastInt is not set here.
void Create(RunDataHeader* rd, const void* editData, const CreationRecord*) {
  if (editData != nullptr) Data(rd)->lastInt = *FieldAt<const int32_t>(const_cast<void*>(editData), 20);
}
// Each Handle call adds one to lastInt.
void Handle(RunDataHeader* rd) { ++Data(rd)->lastInt; }
// Forgets the remembered engine.
void Destroy(RunDataHeader* rd) { Data(rd)->engine = nullptr; }

}  // namespace vx::plugin
