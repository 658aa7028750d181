// Puts the pieces together: the device with its modules, the endpoints hosts
// connect to, the control endpoints, and the loop that serves them all.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/controller.h"
#include "device.h"
#include "io/endpoints.h"
#include "link/frame_session.h"
#include "link/usb_session.h"
#include "options.h"

namespace devsim {

class Simulator {
  public:
    explicit Simulator(const Options& options);
    ~Simulator();

    // Opens every endpoint and returns the lines announcing them, the last
    // one "ready". Throws std::runtime_error when an endpoint cannot be opened.
    std::vector<std::string> start();
    void run() { loop_.run(); }
    void stop() { loop_.stop(); }
    EventLoop& loop() { return loop_; }

  private:
    struct StreamPeer {
        std::unique_ptr<StreamConnection> connection;
        std::unique_ptr<FrameSession> session;
    };
    struct UsbPeer {
        std::unique_ptr<PacketConnection> connection;
        std::unique_ptr<UsbSession> session;
    };
    struct ChannelPeer {
        std::unique_ptr<StreamConnection> connection;
        Pty pty;
        // A coder's reader shares the channel: once the channel is handed to
        // it, link frames go to this session instead of the channel's owner.
        std::unique_ptr<FrameSession> reader;
        bool inFrame = false;
    };
    struct ControlPeer {
        std::unique_ptr<StreamConnection> connection;
        std::string pending;
    };

    void addStreamPeer(UniqueFd fd, const std::string& transport);
    void addUsbPeer(UniqueFd fd);
    void openChannel(const std::string& channel, const std::string& link,
                     std::vector<std::string>& lines);
    void channelInput(const std::string& channel, std::size_t peer, ByteView bytes);
    void addControlPeer(std::unique_ptr<StreamConnection> connection);
    void controlInput(int id, ByteView bytes);

    Options options_;
    EventLoop loop_;
    Device device_;
    Controller controller_;
    std::vector<std::unique_ptr<Acceptor>> acceptors_;
    Pty pty_;
    std::map<int, StreamPeer> streams_;
    std::map<int, UsbPeer> usbPeers_;
    std::map<int, ControlPeer> controls_;
    std::vector<ChannelPeer> channels_;
    int nextId_ = 1;
    std::vector<std::string> filesToRemove_;
};

}  // namespace devsim
