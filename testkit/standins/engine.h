// The stand-in engine: an engine object of the frame whose message routine records every message
// and answers from scripted replies.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/messages.h"
#include "testkit/standins/host.h"

namespace vxt {

class StandInEngine {
 public:
  // Adds an engine object (identifier `VXEN` unless given) to `frame`.
  explicit StandInEngine(Frame& frame, uint32_t identifier = vx::FourCC('V', 'X', 'E', 'N'), int slot = -1,
                         uint16_t creationId = 0);
  ~StandInEngine();
  StandInEngine(const StandInEngine&) = delete;
  StandInEngine& operator=(const StandInEngine&) = delete;

  RunDataHeader* rd() const { return rd_; }
  int32_t fixedValue() const;

  struct Message {
    int32_t code;
    vx::EngineMessageBlock request;
    bool hadReply;
    vx::EngineMessageBlock replyOnEntry;  // the presets the sender put in the reply block
    std::vector<uint8_t> subject;         // a copy of the record named at +92 (else +88) when it is a frame object
  };
  std::vector<Message> messages;
  std::vector<int32_t> codes() const;
  // Messages of one code, in order.
  std::vector<Message> Of(int32_t code) const;

  // A scripted answer for a code: fills the reply (may be null when no reply block was passed) and
  // may act on the sender (write its handle, call its callback, ...).
  using Handler = std::function<void(const vx::EngineMessageBlock& request, vx::EngineMessageBlock* reply)>;
  std::map<int32_t, Handler> handlers;

  // The engine object leaves the frame: its slot is freed and its record released.
  void LeaveFrame();
  // The host reuses the engine's record for an object of another kind, in the same slot.
  void ReuseRecordAs(uint32_t identifier);
  // The message routine word at +0x284 is cleared (an object that no longer takes messages).
  void ClearMessageProc();

 private:
  static int32_t VX_CDECL Proc(RunDataHeader* engine, int32_t code, vx::EngineMessageBlock* request,
                               vx::EngineMessageBlock* reply);
  Frame& frame_;
  RunDataHeader* rd_;
  bool inFrame_ = true;
};

}  // namespace vxt
