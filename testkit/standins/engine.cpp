/*
 * Adds an engine object to a frame whose message routine records each message and runs any
 * scripted handler for its code. The constructor allocates a 0x300-byte record, installs the
 * static Proc as its message routine, and stores the object's own address at kSelfOffset so Proc
 * can find it. The destructor clears that address, so later messages are dropped. Tests read
 * `messages` directly or through codes and Of.
 */
#include "testkit/standins/engine.h"

#include <cstring>

#include "engine/lookup.h"

namespace vxt {

namespace {
constexpr size_t kEngineRecordSize = 0x300;
constexpr size_t kSelfOffset = 0x290;  // where the stand-in keeps its own address, past the message routine
}  // namespace

StandInEngine::StandInEngine(Frame& frame, uint32_t identifier, int slot, uint16_t creationId) : frame_(frame) {
  rd_ = frame.AddObject(kEngineRecordSize, identifier, slot, creationId);
  reinterpret_cast<vx::EngineRunData*>(rd_)->messageProc = &Proc;
  *vx::FieldAt<StandInEngine*>(rd_, kSelfOffset) = this;
}

StandInEngine::~StandInEngine() {
  // Writes only while the frame still holds the record; after LeaveFrame, SizeOf gives 0 and the
  // record is left alone.
  if (frame_.SizeOf(rd_) != 0) *vx::FieldAt<StandInEngine*>(rd_, kSelfOffset) = nullptr;
}

int32_t StandInEngine::fixedValue() const { return vx::FixedValueOf(rd_); }

std::vector<int32_t> StandInEngine::codes() const {
  std::vector<int32_t> out;
  for (const Message& m : messages) out.push_back(m.code);
  return out;
}

std::vector<StandInEngine::Message> StandInEngine::Of(int32_t code) const {
  std::vector<Message> out;
  for (const Message& m : messages)
    if (m.code == code) out.push_back(m);
  return out;
}

void StandInEngine::LeaveFrame() {
  if (!inFrame_) return;
  inFrame_ = false;
  frame_.RemoveObject(rd_);
}

void StandInEngine::ReuseRecordAs(uint32_t identifier) { rd_->identifier = identifier; }

void StandInEngine::ClearMessageProc() { reinterpret_cast<vx::EngineRunData*>(rd_)->messageProc = nullptr; }

int32_t VX_CDECL StandInEngine::Proc(RunDataHeader* engine, int32_t code, vx::EngineMessageBlock* request,
                                     vx::EngineMessageBlock* reply) {
  // A null address means the object is gone, and the message is dropped with result 0.
  StandInEngine* self = *vx::FieldAt<StandInEngine*>(engine, kSelfOffset);
  if (self == nullptr) return 0;
  Message m{};
  m.code = code;
  m.request = *request;
  m.hadReply = reply != nullptr;
  if (reply != nullptr) m.replyOnEntry = *reply;
  // extra is tried before subject. The first word that names a live frame record has all its bytes
  // copied, so a word that is not a frame object leaves `subject` empty.
  const uint32_t subjects[2] = {request->extra, request->subject};
  for (uint32_t word : subjects) {
    const void* record = vx::PointerFromWord<const void>(word);
    const size_t size = self->frame_.SizeOf(record);
    if (word != 0 && size != 0) {
      const auto* bytes = static_cast<const uint8_t*>(record);
      m.subject.assign(bytes, bytes + size);
      break;
    }
  }
  self->messages.push_back(m);
  auto it = self->handlers.find(code);
  if (it != self->handlers.end()) {
    Handler handler = it->second;  // a handler may send further messages and change the handlers
    handler(*request, reply);
  }
  // Returns 0 whatever the handler did.
  return 0;
}

}  // namespace vxt
