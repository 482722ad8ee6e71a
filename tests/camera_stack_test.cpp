// The camera's place in the engine's camera stack: the four stack actions with their messages in
// order, the stack condition, and the positions text that the engine writes into a string object
// the camera then owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "plugins/light/light_records.h"
#include "testkit/fixtures/camera_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/heap_probe.h"
#include "testkit/standins/host.h"

using namespace vxt;
using namespace vxt::camera;
using vx::EngineMessageBlock;
using vx::camera::CameraRunData;
using vx::camera::StackIndicesText;

namespace {

// Kind code given to an engine that the stack actions, the stack condition and the positions text
// all accept.
const uint32_t kVXEN = vx::FourCC('V', 'X', 'E', 'N');
// Kind code of an engine-side object; the stack actions, the stack condition and the positions
// text refuse it, though automatic attachment takes it.
const uint32_t kVXME = vx::FourCC('V', 'X', 'M', 'E');

// ---------------------------------------------------------------- the four actions

TEST_F(CameraTest, EachStackActionSendsItsMessagesInOrder) {
  // Where `AttachedEngine` is expected to point: Before keeps the value held before the action,
  // Engine is the engine named in the action, None is null.
  enum class Link { Before, Engine, None };
  struct Case {
    const char* name;
    bool attachedBefore;
    int action;
    bool withIndex;
    int32_t index;
    std::vector<int32_t> codes;
    Link duringMessages;  // `AttachedEngine` while the engine handles the messages
    Link after;
    // The `NodeHandle` expected after the action: kHandle once attached, 0 once detached.
    int32_t handleAfter;
  };
  // Add and insert differ only in when the link is set. Add points `AttachedEngine` at the engine
  // before its messages. Insert sets the link only after both messages. Add sends no index and is
  // expected to put -1 in the second message, the same value "insert at -1" passes explicitly.
  const Case cases[] = {
      {"add", false, A_STACK_ADD, false, 0, {vx::MSG_ATTACH_CAMERA, vx::MSG_CAMERA_STACK_ADD}, Link::Engine,
       Link::Engine, kHandle},
      {"insert", false, A_STACK_INSERT, true, 2, {vx::MSG_ATTACH_CAMERA, vx::MSG_CAMERA_STACK_ADD}, Link::Before,
       Link::Engine, kHandle},
      {"insert at -1", false, A_STACK_INSERT, true, -1, {vx::MSG_ATTACH_CAMERA, vx::MSG_CAMERA_STACK_ADD},
       Link::Before, Link::Engine, kHandle},
      {"remove at", true, A_STACK_REMOVE_AT, true, 3, {vx::MSG_DETACH_NODE, vx::MSG_CAMERA_STACK_REMOVE_AT},
       Link::Engine, Link::Engine, 0},
      {"remove at an extreme index", true, A_STACK_REMOVE_AT, true, INT32_MIN,
       {vx::MSG_DETACH_NODE, vx::MSG_CAMERA_STACK_REMOVE_AT}, Link::Engine, Link::Engine, 0},
      {"remove all", true, A_STACK_REMOVE_ALL, false, 0, {vx::MSG_DETACH_NODE, vx::MSG_CAMERA_STACK_REMOVE},
       Link::Engine, Link::None, 0},
  };
  // Collects `AttachedEngine` at every handled message, so the test can tell whether the link
  // changed before the messages or after them.
  std::vector<RunDataHeader*> seen;
  // Wraps the handlers of the five stack messages. The fixture's existing handler still runs after
  // the link is recorded, so its effect on the camera stays.
  for (int32_t code : {vx::MSG_ATTACH_CAMERA, vx::MSG_DETACH_NODE, vx::MSG_CAMERA_STACK_ADD,
                       vx::MSG_CAMERA_STACK_REMOVE_AT, vx::MSG_CAMERA_STACK_REMOVE}) {
    auto previous = engine.handlers[code];
    // `previous` is captured by value, so each wrapper chains to the handler it replaced.
    engine.handlers[code] = [this, &seen, previous](const EngineMessageBlock& request, EngineMessageBlock* reply) {
      seen.push_back(C().link.AttachedEngine);
      if (previous) previous(request, reply);
    };
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fixed state. Either it attaches, or it sends a "remove all" and
    // discards that action's messages so they don't count toward this case.
    if (c.attachedBefore) {
      Attach();
    } else {
      frame.Action(lib, rd, A_STACK_REMOVE_ALL, {Object(engine.rd())});
      engine.messages.clear();
    }
    ASSERT_EQ(C().link.AttachedEngine, c.attachedBefore ? engine.rd() : nullptr);
    seen.clear();

    std::vector<Param> params = {Object(engine.rd())};
    if (c.withIndex) params.push_back(Int(c.index));
    frame.Action(lib, rd, c.action, params);
    // Zero unfetched parameters means the action read every parameter it was given, the index
    // included.
    EXPECT_EQ(frame.lastUnfetched, 0);

    // Exactly two messages, in this order; the indexing of `messages` below relies on it.
    ASSERT_EQ(engine.codes(), c.codes);
    const auto& first = engine.messages[0];
    const auto& second = engine.messages[1];
    EXPECT_EQ(first.request.addressee, vx::Word(engine.rd()));
    // The detach names the camera's node by its handle. The attach instead passes the camera's run
    // data in `extra`.
    if (c.codes[0] == vx::MSG_DETACH_NODE) {
      EXPECT_EQ(first.request.subject, uint32_t(kHandle)) << "the detach names the node by its handle";
    } else {
      EXPECT_EQ(first.request.extra, vx::Word(rd));
      EXPECT_EQ(Seen(engine, 0).OrientationSource, 0) << "attaching marks no orientation";
    }
    EXPECT_EQ(second.request.addressee, vx::Word(engine.rd()));
    EXPECT_EQ(second.request.subject, vx::Word(rd)) << "the stack names the camera by its run data";
    EXPECT_FALSE(second.hadReply);
    // "Remove all" sends no index, so `a` is checked only for the other messages. Add without an
    // index must send -1.
    if (c.codes[1] != vx::MSG_CAMERA_STACK_REMOVE) {
      EXPECT_EQ(second.request.a, c.withIndex ? c.index : -1);
    }
    // Traced for "insert" from detached: before is null and duringMessages is Before, so during is
    // null for both messages. For "add", during is the engine's run data.
    RunDataHeader* before = c.attachedBefore ? engine.rd() : nullptr;
    RunDataHeader* during = c.duringMessages == Link::Engine ? engine.rd() : before;
    EXPECT_EQ(seen, (std::vector<RunDataHeader*>{during, during}));
    // After "remove all" the link is null. After "remove at" it still names the engine, so later
    // setters sync again.
    EXPECT_EQ(C().link.AttachedEngine, c.after == Link::Engine ? engine.rd() : nullptr);
    EXPECT_EQ(C().link.NodeHandle, c.handleAfter);
  }
}

TEST_F(CameraTest, StackActionsRefuseAnythingButAnEngine) {
  // An engine-side object, refused by all four actions.
  StandInEngine engineSide(frame, kVXME);
  // An object of another kind, sized like a light's run data, so it is a valid object but not an
  // engine.
  RunDataHeader* light = frame.AddObject(sizeof(vx::light::LightRunData), vx::FourCC('V', 'X', 'L', 'I'));
  Attach();
  // Null, a non-engine and an engine-side object; each must leave the link and handle untouched
  // and send nothing.
  const void* objects[] = {nullptr, light, engineSide.rd()};
  for (const void* object : objects) {
    for (int action : {A_STACK_ADD, A_STACK_INSERT, A_STACK_REMOVE_AT, A_STACK_REMOVE_ALL}) {
      SCOPED_TRACE(action);
      std::vector<Param> params = {Object(object)};
      // Insert and remove-at take an index as their second parameter; 1 is arbitrary here.
      if (action == A_STACK_INSERT || action == A_STACK_REMOVE_AT) params.push_back(Int(1));
      frame.Action(lib, rd, action, params);
      EXPECT_EQ(frame.lastUnfetched, 0) << "every parameter is fetched before the test";
      EXPECT_EQ(C().link.AttachedEngine, engine.rd());
      EXPECT_EQ(C().link.NodeHandle, kHandle);
    }
  }
  // Neither the attached engine nor the refused object receives any message.
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_TRUE(engineSide.messages.empty());
}

TEST_F(CameraTest, RemovedAtAPositionTheCameraStaysAttached) {
  Attach();
  // Removal at index 0 detaches the node but leaves `AttachedEngine` set.
  frame.Action(lib, rd, A_STACK_REMOVE_AT, {Object(engine.rd()), Int(0)});
  engine.messages.clear();
  // A target setter on a still-linked camera sends one sync and marks the orientation source as 1.
  frame.Action(lib, rd, A_TARGET_X, {Float(3.0f)});
  EXPECT_EQ(SyncsTo(engine), 1) << "the next setter attaches the camera to that engine again";
  EXPECT_EQ(C().OrientationSource, 1);
  EXPECT_EQ(C().link.NodeHandle, kHandle);

  // "Remove all" clears the link, so the two setters that follow store values without any message.
  frame.Action(lib, rd, A_STACK_REMOVE_ALL, {Object(engine.rd())});
  engine.messages.clear();
  frame.Action(lib, rd, A_TARGET_X, {Float(4.0f)});
  frame.Action(lib, rd, A_FOV, {Float(60.0f)});
  EXPECT_TRUE(engine.messages.empty()) << "removed from everything, the camera only stores";
  EXPECT_EQ(C().Target[0], 4.0f);
}

TEST_F(CameraTest, StackActionsUseTheNamedEngineWhateverTheAttachedOne) {
  // A second engine of the default kind, distinct from the fixture's engine.
  StandInEngine other(frame);
  Attach();
  // Joining another stack leaves the former engine untold.
  frame.Action(lib, rd, A_STACK_ADD, {Object(other.rd())});
  EXPECT_TRUE(engine.messages.empty());
  EXPECT_EQ(other.codes(), (std::vector<int32_t>{vx::MSG_ATTACH_CAMERA, vx::MSG_CAMERA_STACK_ADD}));
  EXPECT_EQ(C().link.AttachedEngine, other.rd());
  // "Remove all" naming the first engine still clears the link to the second.
  other.messages.clear();
  // The messages go to the engine named, not the one the camera is linked to. The link is cleared
  // anyway.
  frame.Action(lib, rd, A_STACK_REMOVE_ALL, {Object(engine.rd())});
  EXPECT_EQ(engine.codes(), (std::vector<int32_t>{vx::MSG_DETACH_NODE, vx::MSG_CAMERA_STACK_REMOVE}));
  EXPECT_TRUE(other.messages.empty());
  EXPECT_EQ(C().link.AttachedEngine, nullptr);
}

// The engine's node callback may run events that take the engine out of the frame during the first
// message; the second one then is not sent to a record that may be gone.
TEST_F(CameraTest, AnEngineThatLeavesDuringTheFirstMessageGetsNoSecond) {
  struct Case {
    int action;
    int32_t firstCode;
    bool attachedBefore;
  };
  const Case cases[] = {{A_STACK_ADD, vx::MSG_ATTACH_CAMERA, false},
                        {A_STACK_INSERT, vx::MSG_ATTACH_CAMERA, false},
                        {A_STACK_REMOVE_AT, vx::MSG_DETACH_NODE, true},
                        {A_STACK_REMOVE_ALL, vx::MSG_DETACH_NODE, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // A fresh engine for each case. It takes the fixture engine's handlers, so messages other than
    // the first behave as usual.
    StandInEngine leaving(frame);
    leaving.handlers = engine.handlers;
    // The remove actions need the camera already joined to the leaving engine.
    if (c.attachedBefore) {
      frame.Action(lib, rd, A_STACK_ADD, {Object(leaving.rd())});
      leaving.messages.clear();
    }
    // The first message makes the engine leave the frame during its own handling.
    leaving.handlers[c.firstCode] = [&leaving](const EngineMessageBlock&, EngineMessageBlock*) { leaving.LeaveFrame(); };
    std::vector<Param> params = {Object(leaving.rd())};
    if (c.action == A_STACK_INSERT || c.action == A_STACK_REMOVE_AT) params.push_back(Int(1));
    frame.Action(lib, rd, c.action, params);
    // Only the first message reached the engine; the second was withheld.
    EXPECT_EQ(leaving.codes(), std::vector<int32_t>{c.firstCode});
    // "Remove all" clears the camera's link, so it doesn't point at this engine once the case
    // ends.
    frame.Action(lib, rd, A_STACK_REMOVE_ALL, {Object(engine.rd())});
  }
}

// ---------------------------------------------------------------- the stack condition

TEST_F(CameraTest, StackConditionAsksTheEngineTheFixedValueNames) {
  StandInEngine other(frame, kVXEN, 20, 3);  // never joined by the camera
  uint8_t answer = 0;
  // The condition returns the reply's flag as it is. 0xFF comes back as 255, not as 1.
  other.handlers[vx::MSG_CAMERA_IN_STACK] = [&answer](const EngineMessageBlock&, EngineMessageBlock* reply) {
    if (reply != nullptr) reply->flag = answer;
  };
  for (const uint8_t a : {uint8_t(1), uint8_t(0), uint8_t(0xFF)}) {
    answer = a;
    other.messages.clear();
    EXPECT_EQ(frame.Condition(lib, rd, C_IN_STACK, {Int(other.fixedValue())}), int32_t(a));
    ASSERT_EQ(other.codes(), std::vector<int32_t>{vx::MSG_CAMERA_IN_STACK});
    // The query is sent with a reply block, unlike the stack actions.
    EXPECT_TRUE(other.messages[0].hadReply);
    EXPECT_EQ(other.messages[0].request.addressee, vx::Word(other.rd()));
    // The condition names the camera by its run data.
    EXPECT_EQ(other.messages[0].request.subject, vx::Word(rd));
  }
  // A fixed value that names nothing, a non-engine or an engine-side object: false, nothing sent.
  StandInEngine engineSide(frame, kVXME, 21, 3);
  RunDataHeader* light = frame.AddObject(sizeof(vx::light::LightRunData), vx::FourCC('V', 'X', 'L', 'I'), 22, 3);
  other.messages.clear();
  // None of these three fixed values may produce a message. The condition answers 0 for each.
  for (const int32_t fv : {3 * 65536 + 40, vx::FixedValueOf(light), engineSide.fixedValue()})
    EXPECT_EQ(frame.Condition(lib, rd, C_IN_STACK, {Int(fv)}), 0);
  EXPECT_TRUE(other.messages.empty());
  EXPECT_TRUE(engineSide.messages.empty());
}

// ---------------------------------------------------------------- the positions text

// Answers `MSG_CAMERA_STACK_INDICES` as the engine's string does: up to 15 characters inline,
// longer texts in a buffer of capacity + 1 bytes from the C runtime's malloc.
class StackIndicesAnswer {
 public:
  // The handler captures `this`, so the answer must stay alive while its handler is installed.
  // Each new answer replaces the previous handler.
  StackIndicesAnswer(StandInEngine& engine, std::string text) : text_(std::move(text)) {
    engine.handlers[vx::MSG_CAMERA_STACK_INDICES] = [this](const EngineMessageBlock& request, EngineMessageBlock*) {
      auto* t = vx::PointerFromWord<StackIndicesText>(request.extra);
      ++calls;
      // Checks that the camera hands over an empty text object: length 0, the inline capacity of
      // 15 and a zero first byte.
      emptyOnEntry = t->length == 0 && t->capacity == 15 && t->buffer[0] == '\0';
      t->length = uint32_t(text_.size());
      // Up to 15 characters are copied inline with their terminator, so at most 16 bytes are
      // written.
      if (text_.size() <= 15) {
        std::memcpy(t->buffer, text_.c_str(), text_.size() + 1);
        return;
      }
      // A longer text grows the capacity to its length plus 8. The forty-character text gets
      // capacity 48 and a 49-byte malloc block.
      t->capacity = uint32_t(text_.size()) + 8;
      heap = static_cast<char*>(std::malloc(t->capacity + 1));
      std::memcpy(heap, text_.c_str(), text_.size() + 1);
      // The heap pointer is written into the first bytes of the inline buffer, where the engine's
      // long texts keep it.
      std::memcpy(t->buffer, &heap, sizeof heap);
    };
  }
  int calls = 0;
  bool emptyOnEntry = false;
  // The block this answer allocated, left null for inline texts, so the test can check it was
  // freed.
  char* heap = nullptr;

 private:
  std::string text_;
};

TEST_F(CameraTest, PositionsTextIsCopiedOutAndAGrownBufferReleased) {
  Attach();
  // Fifteen characters is the largest inline text. The sixteen-character text made by appending a
  // comma is the smallest that goes to the heap.
  const std::string fifteen = "0,1,2,3,4,5,6,7";
  const std::string forty = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
  for (const std::string& text : {std::string(), fifteen, fifteen + ",", forty}) {
    SCOPED_TRACE(text.size());
    StackIndicesAnswer answer(engine, text);
    engine.messages.clear();
    // `resultBuffersGiven` counts the host buffers handed out; every query must take exactly one.
    const int buffers = frame.resultBuffersGiven;
    EXPECT_EQ(frame.TextExpression(lib, rd, E_STACK_INDICES, {Int(engine.fixedValue())}), text);
    EXPECT_EQ(frame.resultBuffersGiven, buffers + 1);
    ASSERT_EQ(engine.codes(), std::vector<int32_t>{vx::MSG_CAMERA_STACK_INDICES});
    const auto& m = engine.messages[0];
    EXPECT_FALSE(m.hadReply);
    // Unlike the stack actions, this query names the camera by its node handle.
    EXPECT_EQ(m.request.subject, uint32_t(kHandle)) << "this query names the camera by its handle";
    // `extra` carries the address of the text object the engine fills.
    EXPECT_NE(m.request.extra, 0u);
    EXPECT_TRUE(answer.emptyOnEntry);
    // The answer allocates only for texts over 15 characters.
    EXPECT_EQ(answer.heap != nullptr, text.size() > 15);
    // The release is checked only where the heap probe works.
    if (answer.heap != nullptr && HeapProbeAvailable()) {
      EXPECT_FALSE(HeapHolds(answer.heap)) << "released";
    }
  }
}

TEST_F(CameraTest, PositionsTextWithoutAnEngineIsAnAllocatedEmptyText) {
  // Counts whether the camera ever asks an engine for its positions.
  StackIndicesAnswer answer(engine, "0");
  StandInEngine engineSide(frame, kVXME);
  // The engine-side object would answer too if it were asked; `calls` stays 0 only because it is
  // refused.
  engineSide.handlers = engine.handlers;
  RunDataHeader* light = frame.AddObject(sizeof(vx::light::LightRunData), vx::FourCC('V', 'X', 'L', 'I'));
  // A fixed value naming no object, a non-engine and an engine-side object; each gives an empty
  // text.
  for (const int32_t fv : {int32_t(0x7FFF0000), vx::FixedValueOf(light), engineSide.fixedValue()}) {
    const int buffers = frame.resultBuffersGiven;
    EXPECT_EQ(frame.TextExpression(lib, rd, E_STACK_INDICES, {Int(fv)}), "");
    EXPECT_EQ(frame.resultBuffersGiven, buffers + 1) << "the empty text still comes from the host";
  }
  EXPECT_EQ(answer.calls, 0);
  // When the host refuses a buffer, the engine is still asked (`calls` becomes 1), but the result
  // is empty.
  frame.refuseResultBuffers = true;
  EXPECT_EQ(frame.TextExpression(lib, rd, E_STACK_INDICES, {Int(engine.fixedValue())}), "")
      << "without a host buffer the result is a constant empty text";
  EXPECT_EQ(answer.calls, 1);
}

// Whatever the engine leaves in the object, the camera reads within it and frees only a real buffer.
TEST_F(CameraTest, PositionsTextIsReadWithinItsObject) {
  struct Case {
    const char* name;
    std::string bytes;  // the characters where the engine puts them (inline or on the heap)
    // `onHeap` writes a heap pointer into the buffer instead of the characters.
    bool onHeap;
    // `nullHeap` writes a null heap pointer.
    bool nullHeap;
    // `length` and `capacity` are the values written into the object, however inconsistent.
    uint32_t length, capacity;
    std::string expected;
  };
  const std::string sixteen = "ABCDEFGHIJKLMNOP";
  const std::string twentyOne = "abcdefghijklmnopqrstu";
  // The text ends at whichever comes first: the length, the first zero, or the end of the storage.
  // Traced: inline, with length 30 and no terminator, yields the 16 buffer bytes. Heap, with
  // capacity 20 and length 1000, yields the 21 malloc'd bytes. Capacity 0xFFFFFFFF with length 5
  // still yields "abcde". A null heap pointer yields an empty text.
  const Case cases[] = {
      {"inline without terminator", sixteen, false, false, 30, 15, sixteen},
      {"inline, length before the zero", "abcdef", false, false, 3, 15, "abc"},
      {"inline, zero before the length", std::string("ab\0cdef", 7), false, false, 6, 15, "ab"},
      {"length beyond the capacity", twentyOne, true, false, 1000, 20, twentyOne},
      {"null heap buffer", "", true, true, 40, 40, ""},
      {"largest capacity", std::string("abcde\0", 6), true, false, 5, 0xFFFFFFFFu, "abcde"},
      {"heap, length zero", "xyz", true, false, 0, 16, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case and captured by reference, so the check below sees this case's block.
    char* heap = nullptr;
    engine.handlers[vx::MSG_CAMERA_STACK_INDICES] = [&](const EngineMessageBlock& request, EngineMessageBlock*) {
      auto* t = vx::PointerFromWord<StackIndicesText>(request.extra);
      t->length = c.length;
      t->capacity = c.capacity;
      if (!c.onHeap) {
        // Copies no more than the inline buffer holds, so the sixteen-byte case fills it without a
        // terminator.
        std::memcpy(t->buffer, c.bytes.data(), std::min(c.bytes.size(), sizeof t->buffer));
        return;
      }
      if (!c.nullHeap) {
        heap = static_cast<char*>(std::malloc(c.bytes.size()));  // exactly the bytes, no terminator added
        std::memcpy(heap, c.bytes.data(), c.bytes.size());
      }
      std::memcpy(t->buffer, &heap, sizeof heap);
    };
    EXPECT_EQ(frame.TextExpression(lib, rd, E_STACK_INDICES, {Int(engine.fixedValue())}), c.expected);
    if (heap != nullptr && HeapProbeAvailable()) {
      EXPECT_FALSE(HeapHolds(heap)) << "released";
    }
  }
}

}  // namespace
