// The device end of one packet-socket connection: a device attached by USB.
// Answers the open and close packets, carries link commands (code 0x47) to
// the modules and hands other command codes to the module that owns them.
//
// A link command over USB:
//   host   -> 10 78 A1 47 letter data...
//   device -> 10 78 00 'H' 'Q'            taken (or 'H' 'q' when refused)
//   device -> 10 78 00 24                 keep-alive, while it works
//   device -> 10 78 00 01                 done
//   device -> 10 78 00 47 letter data...  the answer (one per answer frame)
#pragma once

#include <functional>
#include <set>

#include "device.h"
#include "io/connection.h"
#include "io/event_loop.h"

namespace devsim {

class UsbSession : public Session {
  public:
    UsbSession(EventLoop& loop, Device& device, PacketConnection& connection);
    ~UsbSession() override;
    UsbSession(const UsbSession&) = delete;
    UsbSession& operator=(const UsbSession&) = delete;

    void receive(ByteView packet);
    void sendUnsolicited(const Answer& answer) override;

  private:
    void handleLinkCommand(ByteView packet, ByteView data);
    void replyToLinkCommand(const Reply& reply);
    void later(std::chrono::milliseconds delay, std::function<void()> action);
    // Waits `left` with keep-alive packets, then runs `finish`.
    void work(std::chrono::milliseconds left, std::function<void()> finish);
    void handleOtherCommand(ByteView packet, std::uint8_t code, ByteView data);
    void send(const Bytes& packet, const std::string& form, int letter, const Bytes& data);
    void sendAnswer(const Answer& answer);

    EventLoop& loop_;
    Device& device_;
    PacketConnection& connection_;
    std::set<EventLoop::TimerId> timers_;
};

}  // namespace devsim
