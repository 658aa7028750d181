// Devices on the other end of a comm handle, inside the test process, for
// checking the exact bytes a command puts on the wire:
//
//  - LinkDevice answers link frames (ASCII or binary) through the port's
//    read and write functions (ZR_SetReadFunc / ZR_SetWriteFunc);
//  - LptPrinter answers parallel-port text commands (ESC text CR) the same
//    way, on a port opened as LPT1 over a plain file;
//  - UsbPrinter answers USB packets on a real packet socket named as USB1
//    in a port map.
//
// Each keeps what the library sent, decoded, so that a test can compare
// commands byte for byte.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/test_paths.h"

namespace wiretest {

using Bytes = std::vector<uint8_t>;

// Byte pipe installed as a handle's read and write functions. `onWrite`
// sees every run of bytes the library writes and may queue an answer.
class WirePipe {
  public:
    explicit WirePipe(int32_t handle);
    ~WirePipe();
    WirePipe(const WirePipe&) = delete;
    WirePipe& operator=(const WirePipe&) = delete;

    void queue(const Bytes& bytes);
    void queue(const std::string& text) { queue(Bytes(text.begin(), text.end())); }
    std::function<void(const Bytes&)> onWrite;
    Bytes written;  // everything the library wrote

    int32_t read(unsigned char* buffer, int32_t length);
    int32_t write(const unsigned char* bytes, int32_t length);

  private:
    int32_t handle_;
    std::deque<uint8_t> pending_;
};

struct Command {
    uint8_t letter = 0;
    Bytes data;
    bool operator==(const Command&) const = default;
};

struct Answer {
    uint8_t letter = 0;
    Bytes data;
};

// Link frame encoders (device side: target = host 0, source = device 1).
Bytes asciiFrame(uint8_t target, uint8_t source, uint8_t letter, const Bytes& data);
Bytes binaryFrame(uint8_t target, uint8_t source, uint8_t letter, const Bytes& data);

class LinkDevice {
  public:
    // binary: the device speaks binary frames (OPOS mode, binary mode).
    LinkDevice(int32_t handle, bool binary);

    // How the device answers a letter: by default "F" 0x80. An empty
    // optional keeps the device silent after its acknowledgement.
    using Script = std::function<std::optional<Answer>(const Command&)>;
    void answer(uint8_t letter, Script script) { scripts_[letter] = std::move(script); }
    void answer(uint8_t letter, Answer fixed) {
        scripts_[letter] = [fixed](const Command&) { return std::optional<Answer>(fixed); };
    }
    // A frame sent without being asked (a carrier shown, a keypad answer).
    void sendUnsolicited(const Answer& answer);

    std::vector<Command> commands;  // every command, in order, acks left out
    std::vector<Bytes> frames;      // the raw frames of those commands
    WirePipe pipe;

  private:
    void consume(const Bytes& bytes);
    void handleFrame(const Bytes& raw);
    bool binary_;
    Bytes partial_;
    std::map<uint8_t, Script> scripts_;
};

class LptPrinter {
  public:
    // Opens LPT1 on `handle` over a plain file named in a port map.
    explicit LptPrinter(int32_t handle);
    // Answers to a command text (without ESC and CR): by default "KE" gets
    // "0" and other commands no answer. A queued answer for "KE" is used
    // once, before the default.
    std::map<std::string, std::string> answers;
    std::deque<std::string> statusAnswers;
    std::vector<std::string> commands;  // every command text, in order

    testsupport::TempDir dir;
    std::optional<WirePipe> pipe;

  private:
    void consume(const Bytes& bytes);
    Bytes partial_;
};

struct UsbPacket {
    uint8_t code = 0;
    Bytes data;
    bool operator==(const UsbPacket&) const = default;
};

class UsbPrinter {
  public:
    UsbPrinter();
    ~UsbPrinter();
    UsbPrinter(const UsbPrinter&) = delete;
    UsbPrinter& operator=(const UsbPrinter&) = delete;

    // Opens USB1 on the handle (the port map names our socket).
    int32_t open(int32_t handle);

    // Packets answering a command code: each is (status or answer code,
    // data). By default a command is answered with one "done" packet.
    using Script = std::function<std::vector<UsbPacket>(const UsbPacket&)>;
    void answer(uint8_t code, Script script);
    std::vector<UsbPacket> received();  // every command after the open packet

  private:
    void serve();
    testsupport::TempDir dir_;
    std::string socketPath_;
    int listenFd_ = -1;
    int clientFd_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::map<uint8_t, Script> scripts_;
    std::vector<UsbPacket> received_;
    bool stop_ = false;
};

// Sets ZORLINK32_PORTS to a port map file with these lines.
void usePortMap(const std::string& path, const std::string& lines);

}  // namespace wiretest
