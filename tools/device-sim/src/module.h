// What one device behaviour (a module) looks like to the rest of the
// simulator. The link layer decodes frames and packets into a `Request`,
// the device hands it to the module that owns its letter, and the module
// says how the device answers in a `Reply`. Modules never see the wire form,
// so the same module serves link frames, SIO frames and USB packets.
//
// Adding a behaviour: write a file in modules/ with a class derived from
// `Module`, and add one line to the table in modules/registry.cpp.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.h"

namespace devsim {

class Device;

enum class WireForm { Ascii, Binary, Sio, Usb };
std::string_view wireFormName(WireForm form);

struct Request {
    std::uint8_t letter = 0;
    Bytes data;
    std::uint8_t host = 0;  // source address of the host's frame
    WireForm form = WireForm::Ascii;
};

// One frame the device sends after its acknowledgement.
struct Answer {
    std::uint8_t letter = 0;
    Bytes data;
};

struct Reply {
    bool ack = true;               // acknowledge the command first
    std::uint8_t ackLetter = 'Q';  // "q" refuses the frame
    std::vector<Answer> answers;   // sent after the acknowledgement, in order
    // Extra time the device "works" before the answers (on top of the
    // configured answer delay).
    std::chrono::milliseconds delay{0};
    bool corruptChecksum = false;  // the last frame sent carries a wrong checksum
    bool echo = false;             // the host's frame comes back first
    int usbError = -1;             // USB: answer with an error packet of this number
    // The whole reply (acknowledgement included) comes this much later.
    std::chrono::milliseconds lateBy{0};
    // This many raw bytes follow the command on the same connection,
    // outside any frame (an OPOS coder's layer data); the module that
    // answered gets them through handleRaw().
    std::size_t rawFollows = 0;

    static Reply ackOnly() { return Reply{}; }
    static Reply answer(std::uint8_t letter, Bytes data = {}) {
        Reply r;
        r.answers.push_back(Answer{letter, std::move(data)});
        return r;
    }
    // The usual answer of a command that only reports success or failure:
    // the command's letter with the status byte (0x80 = success).
    static Reply status(std::uint8_t letter, std::uint8_t status) {
        return answer(letter, Bytes{status});
    }
};

// One packet a USB device sends: its status/answer byte and data.
struct UsbPacketOut {
    std::uint8_t status = 0;
    Bytes data;
};
using UsbReply = std::vector<UsbPacketOut>;

// Result of a control command: lines to print and, on failure, an error text.
struct ControlReply {
    std::vector<std::string> lines;
    std::string error;  // empty = success
    bool ok() const { return error.empty(); }
    static ControlReply fail(std::string text) { return ControlReply{{}, std::move(text)}; }
};

class Module {
  public:
    virtual ~Module() = default;
    // Short stable name; also the key of the module's part of the state file.
    virtual std::string_view name() const = 0;

    // Letters of link commands this module answers (each letter belongs to at
    // most one module; the device checks that at start).
    virtual std::string_view letters() const { return {}; }
    virtual Reply handle(Device& device, const Request& request);

    // The raw bytes a reply of this module announced (Reply::rawFollows),
    // after the command with `letter`.
    virtual void handleRaw(Device& /*device*/, std::uint8_t /*letter*/, ByteView /*bytes*/) {}

    // USB command codes, other than the carriage of link commands (0x47),
    // this module answers.
    virtual std::vector<std::uint8_t> usbCodes() const { return {}; }
    virtual UsbReply handleUsb(Device& device, std::uint8_t code, ByteView data);

    // A raw byte channel on an endpoint of its own, without link frames (the
    // parallel-port printer: "lpt"). Bytes the host writes there are handed
    // to consumeChannel(); what it returns goes back to the host. Empty: none.
    virtual std::string_view channel() const { return {}; }
    virtual Bytes consumeChannel(Device& /*device*/, ByteView /*bytes*/) { return {}; }
    // How late the answers of consumeChannel() go back (0: at once).
    virtual std::chrono::milliseconds channelAnswerDelay() const { return {}; }
    // The channel belongs to the device's reader for now: link frames on it
    // go to the reader (a coder's "ZR" hands it over, "." takes it back).
    virtual bool channelHandedToReader() const { return false; }

    // Control commands: `words[0]` is the command. Return false when the
    // command is not the module's.
    virtual bool control(Device& /*device*/, const std::vector<std::string>& /*words*/,
                         ControlReply& /*reply*/) {
        return false;
    }
    // One line per control command of the module ("name args - what it does").
    virtual void describeControl(std::vector<std::string>& /*help*/) const {}
    // Lines for the "show" control command ("key value").
    virtual void show(std::vector<std::string>& /*lines*/) const {}

    // The module's part of the state file (an object; null when absent).
    virtual void loadState(const nlohmann::json& /*state*/) {}
    virtual nlohmann::json saveState() const { return nullptr; }

    // The "reset" control command: forget what the module has seen.
    virtual void reset() {}
    // The host initialised the reader ("I"): drop transient device state
    // (an enabled read, a half-finished operation).
    virtual void onInit(Device& /*device*/) {}
};

}  // namespace devsim
