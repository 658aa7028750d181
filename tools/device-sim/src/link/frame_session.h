// The device end of one byte-stream connection (TCP or pseudo-terminal):
// splits the stream into link or SIO frames, checks them, acknowledges as a
// reader does and sends the module's answers.
//
// Per command frame addressed to the device (target = device address, or 00
// with the address query "N"):
//   host   -> [command frame]
//   device -> "Q" acknowledgement (or "q" when the checksum is wrong)
//   device -> answer frame(s), after the answer delay
//   host   -> "Q" acknowledgement of the answer (logged, not answered)
// SIO devices acknowledge with an SIO acknowledgement frame instead and wait
// the SIO delay before answering; a corrupted SIO frame is not answered.
// A reply may announce raw bytes that follow outside any frame (an OPOS
// coder's layer data): the session collects exactly that many for the
// module, then goes back to frames.
#pragma once

#include <set>

#include "device.h"
#include "io/connection.h"
#include "io/event_loop.h"

namespace devsim {

class FrameSession : public Session {
  public:
    FrameSession(EventLoop& loop, Device& device, StreamConnection& connection);
    ~FrameSession() override;
    FrameSession(const FrameSession&) = delete;
    FrameSession& operator=(const FrameSession&) = delete;

    void receive(ByteView bytes);
    void sendUnsolicited(const Answer& answer) override;

  private:
    enum class State { Idle, Link, Sio, Raw };

    void startFrame(State state, std::uint8_t first);
    void flushGarbage();
    void handleLinkFrame();
    void handleSioFrame();
    void reply(const Request& request, const Reply& reply, ByteView raw);
    void sendFrame(WireForm form, std::uint8_t letter, const Bytes& data, bool corrupt,
                   bool sioAck = false);
    void later(std::chrono::milliseconds delay, std::function<void()> action);
    void log(bool fromHost, WireForm form, const std::string& status, int letter, const Bytes& data,
             ByteView raw);
    WireForm defaultForm() const;

    EventLoop& loop_;
    Device& device_;
    StreamConnection& connection_;
    State state_ = State::Idle;
    Bytes frame_;
    Bytes garbage_;
    // Raw data after a command (Reply::rawFollows): its letter and length.
    std::uint8_t rawLetter_ = 0;
    std::size_t rawExpected_ = 0;
    WireForm lastForm_;
    std::uint8_t lastHost_ = 0;
    std::set<EventLoop::TimerId> timers_;
};

}  // namespace devsim
