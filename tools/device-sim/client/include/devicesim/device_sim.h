// DeviceSim: the device simulator (build/bin/device-sim) started for one test.
//
//   #include "devicesim/device_sim.h"
//   devicesim::DeviceSim sim;                      // TCP + pseudo-terminal
//   ZR_OpenPort(h, devicesim::kLoopbackPortNumber, sim.tcpPort());
//   ... or open sim.ptyPath() as a serial port through the port map ...
//   sim.fault("silent once");                      // next command unanswered
//   auto frames = sim.received();                  // what the device got
//   EXPECT_EQ(frames.back().letter, 'T');
//
// Link your test with `device_sim_client` (CMake target). The constructor
// starts the simulator with a private control socket in a fresh temporary
// folder and waits until it reports "ready" (throws std::runtime_error when it
// does not come up within the start timeout). The destructor ends it.
//
// Control commands (see tools/device-sim/README.md for the full list) are
// sent with command(); it returns the reply's lines and throws ControlError
// when the simulator answers "error ...". The helpers below wrap the common
// ones. Everything here is for one test thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace devicesim {

// 127.0.0.1 as a device-library port number (a TCP address).
inline constexpr std::int32_t kLoopbackPortNumber = 2130706433;

struct DeviceSimOptions {
    bool tcp = true;     // listen on a free TCP port of 127.0.0.1
    bool pty = true;     // open a pseudo-terminal
    bool usb = false;    // listen on a packet socket (USB framing)
    bool lpt = false;    // a pseudo-terminal for the parallel-port printer channel
    std::string link;    // optional symlink to the pseudo-terminal
    std::string mode;    // plain | bll4 | sio (empty: the simulator's default, plain)
    std::string frames;  // auto | ascii | binary (empty: auto)
    // State file (kept by the caller, e.g. inside a testsupport::TempDir);
    // empty: no state file.
    std::filesystem::path stateFile;
    // Further command-line arguments, e.g. {"--address", "5"}.
    std::vector<std::string> extraArgs;
    std::chrono::milliseconds startTimeout{10000};
    std::chrono::milliseconds replyTimeout{10000};
};

// One frame or packet on the wire, as the simulator logged it.
struct WireFrame {
    bool fromHost = true;
    std::string form;    // ascii, binary, sio, sio-ack, usb, usb-link, usb-open, echo, garbage ...
    std::string status;  // ok, badsum, malformed, foreign
    int letter = -1;     // command letter (or USB code); -1 when none
    std::vector<std::uint8_t> data;  // decoded data bytes
    std::vector<std::uint8_t> raw;   // exact bytes on the wire
};

class ControlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class DeviceSim {
  public:
    explicit DeviceSim(DeviceSimOptions options = {});
    ~DeviceSim();
    DeviceSim(const DeviceSim&) = delete;
    DeviceSim& operator=(const DeviceSim&) = delete;

    // Endpoints; 0 / empty when not opened.
    int tcpPort() const { return tcpPort_; }
    const std::string& ptyPath() const { return ptyPath_; }
    const std::string& usbPath() const { return usbPath_; }
    // Path (a symlink in tempDir()) of the parallel-port printer's channel.
    const std::string& lptPath() const { return lptPath_; }
    const std::string& controlPath() const { return controlPath_; }
    // A folder that lives as long as this object (for port maps and such).
    const std::filesystem::path& tempDir() const { return temp_.path(); }

    // Sends one control line; returns the reply's lines (without the final
    // "ok"). Throws ControlError on "error ..." and std::runtime_error when
    // the simulator does not answer.
    std::vector<std::string> command(const std::string& line);

    // fault("silent once"), fault("status 97"), fault("reject always on=T").
    void fault(const std::string& what) { command("fault " + what); }
    void clearFaults() { command("fault clear"); }
    // Disarms faults, clears the wire log and resets the modules.
    void reset() { command("reset"); }
    void clearLog() { command("clear-log"); }
    void set(const std::string& key, const std::string& value) {
        command("set " + key + " " + value);
    }
    // "show" as key -> value.
    std::map<std::string, std::string> show();
    // Polls show() until `key` shows `value` (bytes written to a raw channel
    // without an answer may still be on their way); throws
    // std::runtime_error after `bound`.
    void waitForShown(const std::string& key, const std::string& value,
                      std::chrono::milliseconds bound = std::chrono::seconds(5));
    // Frames from the host (received) or to the host (sent), oldest first;
    // `count` limits them to the most recent ones.
    std::vector<WireFrame> received(std::size_t count = 0);
    std::vector<WireFrame> sent(std::size_t count = 0);
    // Polls received() until `done` holds for the whole list (the host's last
    // acknowledgement may still be on its way when a library call returns);
    // returns the list, or throws std::runtime_error after `bound`.
    std::vector<WireFrame> waitForReceived(
        const std::function<bool(const std::vector<WireFrame>&)>& done,
        std::chrono::milliseconds bound = std::chrono::seconds(5));
    // Frames from the host with status "ok" that are commands, without the
    // host's acknowledgements ("Q").
    std::vector<WireFrame> receivedCommands();

    // Writes a device-library port map into tempDir() naming the
    // pseudo-terminal as COM<comNumber>, the packet socket as USB<usbNumber>
    // and the printer channel as LPT1; returns its path. Point
    // ZORLINK32_PORTS at it:
    //   setenv("ZORLINK32_PORTS", sim.writePortMap().c_str(), 1);
    // then port number comNumber - 1 opens the pseudo-terminal, 400 +
    // usbNumber the packet socket and 301 the printer channel.
    std::filesystem::path writePortMap(int comNumber = 1, int usbNumber = 1);
    // Sends an answer frame the host did not ask for (to the connection that
    // spoke last).
    void sendUnsolicited(char letter, const std::vector<std::uint8_t>& data = {});

    testsupport::ChildProcess& process() { return *process_; }

    // Parses one "rx|tx FORM STATUS LETTER DATA RAW" line.
    static WireFrame parseWireLine(const std::string& line);

  private:
    std::vector<WireFrame> wire(const char* command, std::size_t count);
    void connectControl();
    std::string readLine();

    DeviceSimOptions options_;
    testsupport::TempDir temp_;
    std::unique_ptr<testsupport::ChildProcess> process_;
    int tcpPort_ = 0;
    std::string ptyPath_;
    std::string usbPath_;
    std::string lptPath_;
    std::string controlPath_;
    int controlFd_ = -1;
    std::string pending_;
};

}  // namespace devicesim
