/*
 * Turns control lines into replies. execute splits a line into words, dispatches the built-in
 * commands, and offers any other word to each module in turn. render writes the reply lines
 * followed by one "ok" or "error ..." line, which the client reads up to. Exceptions from any
 * handler become error replies. set edits the device settings and then calls stateChanged. fault
 * builds a Fault from its words and adds it to the device's faults.
 */
#include "control/controller.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <sstream>

namespace devsim {

namespace {

// Decimal, or hex with a 0x prefix.
std::optional<long long> parseNumber(const std::string& text) {
    long long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    int base = 10;
    // The size > 2 test means "0x" alone stays base 10 and fails at the x. from_chars rejects a
    // leading plus, trailing text and overflow. "-5" parses, so callers must reject negatives
    // themselves.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        first += 2;
        base = 16;
    }
    auto [end, ec] = std::from_chars(first, last, value, base);
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

std::optional<std::uint8_t> parseHexByte(const std::string& text) {
    auto bytes = fromHex(text);
    // Exactly one byte is accepted: "7F" works, "7" or "7F00" do not.
    if (!bytes || bytes->size() != 1) return std::nullopt;
    return (*bytes)[0];
}

std::string joinFrom(const std::vector<std::string>& w, std::size_t from) {
    std::string out;
    // Words are rejoined with single blanks, so "set version 1.0   beta" stores "1.0 beta".
    for (std::size_t i = from; i < w.size(); ++i) {
        if (i > from) out += ' ';
        out += w[i];
    }
    return out;
}

const char* const kHelp[] = {
    "help - this list",
    "show - device settings and what the modules keep",
    "set address N | device-number N | version TEXT | mode plain|bll4|sio |"
    " frames auto|ascii|binary | answer-delay MS | sio-delay MS | usb-keepalive MS",
    "fault KIND [HH|MS] [once|always|N] [on=LETTERS] - KIND: silent noanswer refuse reject"
    " badsum echo status(HH = status byte) usberror(HH = error number) delay(MS = milliseconds)",
    "fault clear - disarm every fault",
    "faults - armed faults",
    "received [N] - last N frames from the host: rx FORM STATUS LETTER DATA RAW",
    "sent [N] - last N frames to the host: tx FORM STATUS LETTER DATA RAW",
    "clear-log - forget the wire log",
    "send LETTER [HEX] - send an answer frame unasked to the host that spoke last",
    "reset - disarm faults, clear the log, reset the modules",
    "save - write the state file",
    "output DIR - folder for the faces the printers print (PNG files)",
    "quit - end the simulator",
};

}  // namespace

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

Controller::Controller(Device& device, std::function<void()> quit)
    : device_(device), quit_(std::move(quit)) {}

std::string Controller::render(const ControlReply& reply) {
    std::string out;
    for (const auto& line : reply.lines) out += line + '\n';
    // Every reply line gets a newline, followed by exactly one terminating line.
    out += reply.ok() ? "ok\n" : "error " + reply.error + '\n';
    return out;
}

ControlReply Controller::execute(const std::string& line) {
    Words w = splitWords(line);
    // A blank line gets a default reply without touching the device.
    if (w.empty()) return {};
    const std::string& cmd = w[0];
    try {
        if (cmd == "help") return help();
        if (cmd == "show") return show();
        if (cmd == "set") return set(w);
        if (cmd == "fault") return fault(w);
        if (cmd == "faults") return faults();
        if (cmd == "received") return wire(true, w);
        if (cmd == "sent") return wire(false, w);
        if (cmd == "clear-log") {
            device_.wireLog().clear();
            return {};
        }
        if (cmd == "send") return send(w);
        if (cmd == "reset") {
            device_.reset();
            return {};
        }
        if (cmd == "save") return save();
        // "output" with the wrong word count falls through to the modules and then to "unknown
        // command".
        if (cmd == "output" && w.size() == 2) {
            device_.setFaceFolder(w[1]);
            return {};
        }
        if (cmd == "quit") {
            quit_();
            return {};
        }
        // The first module whose control returns true answers; the rest never see the line.
        for (const auto& m : device_.modules()) {
            ControlReply reply;
            if (m->control(device_, w, reply)) return reply;
        }
    } catch (const std::exception& e) {
        return ControlReply::fail(e.what());
    }
    return ControlReply::fail("unknown command " + cmd);
}

ControlReply Controller::help() const {
    ControlReply r;
    for (const char* line : kHelp) r.lines.emplace_back(line);
    for (const auto& m : device_.modules()) m->describeControl(r.lines);
    return r;
}

ControlReply Controller::show() const {
    const DeviceSettings& s = device_.settings();
    ControlReply r;
    r.lines = {
        "address " + std::to_string(s.address),
        "device-number " + std::to_string(s.deviceNumber),
        "version " + s.versionText,
        "mode " + familyName(s.family),
        "frames " + frameChoiceName(s.frames),
        "answer-delay " + std::to_string(s.answerDelay.count()),
        "sio-delay " + std::to_string(s.sioDelay.count()),
        "usb-keepalive " + std::to_string(s.usbKeepAlive.count()),
    };
    for (const auto& m : device_.modules()) m->show(r.lines);
    return r;
}

ControlReply Controller::set(const Words& w) {
    if (w.size() < 3) return ControlReply::fail("usage: set KEY VALUE");
    DeviceSettings& s = device_.settings();
    const std::string& key = w[1];
    if (key == "version") {
        // The version takes every word after the key, so it may contain blanks.
        s.versionText = joinFrom(w, 2);
    } else if (key == "mode") {
        auto f = familyByName(w[2]);
        if (!f) return ControlReply::fail("mode must be plain, bll4 or sio");
        s.family = *f;
    } else if (key == "frames") {
        auto f = frameChoiceByName(w[2]);
        if (!f) return ControlReply::fail("frames must be auto, ascii or binary");
        s.frames = *f;
    } else {
        auto n = parseNumber(w[2]);
        // Numbers accept a 0x prefix, so "set address 0x1F" stores 31. Negative values are refused
        // for every numeric key.
        if (!n || *n < 0) return ControlReply::fail("not a number: " + w[2]);
        if (key == "address") {
            if (*n > 255) return ControlReply::fail("address is 0..255");
            s.address = static_cast<std::uint8_t>(*n);
        } else if (key == "device-number") {
            if (*n > std::numeric_limits<std::uint32_t>::max())
                return ControlReply::fail("device number is 32 bit");
            s.deviceNumber = static_cast<std::uint32_t>(*n);
        } else if (key == "answer-delay") {
            s.answerDelay = std::chrono::milliseconds(*n);
        } else if (key == "sio-delay") {
            s.sioDelay = std::chrono::milliseconds(*n);
        } else if (key == "usb-keepalive") {
            s.usbKeepAlive = std::chrono::milliseconds(*n);
        } else {
            return ControlReply::fail("unknown setting " + key);
        }
    }
    // stateChanged runs only after a successful change; every failure returns before it.
    device_.stateChanged();
    return {};
}

ControlReply Controller::fault(const Words& w) {
    if (w.size() < 2)
        return ControlReply::fail("usage: fault KIND [HH|MS] [once|always|N] [on=LETTERS]");
    if (w[1] == "clear") {
        device_.faults().clear();
        return {};
    }
    auto kind = faultKindByName(w[1]);
    if (!kind) return ControlReply::fail("unknown fault " + w[1]);
    Fault f;
    f.kind = *kind;
    std::size_t i = 2;
    // Status and usberror need a hex byte right after the kind, e.g. "fault status 97" stores
    // 0x97. Delay takes 0..600000 ms there instead.
    if (f.kind == FaultKind::Status || f.kind == FaultKind::UsbError) {
        if (w.size() < 3) return ControlReply::fail(w[1] + " needs a byte in hex");
        auto value = parseHexByte(w[2]);
        if (!value) return ControlReply::fail("not a hex byte: " + w[2]);
        f.value = *value;
        i = 3;
    } else if (f.kind == FaultKind::Delay) {
        auto ms = w.size() < 3 ? std::nullopt : parseNumber(w[2]);
        if (!ms || *ms < 0 || *ms > 600000) return ControlReply::fail("delay needs milliseconds");
        f.delayMs = static_cast<int>(*ms);
        i = 3;
    }
    // The remaining options may come in any order, and a later count overrides an earlier one.
    // "once 3" gives 3 and "always" gives -1. A numeric count must be 1..999999.
    for (; i < w.size(); ++i) {
        if (w[i] == "once") {
            f.remaining = 1;
        } else if (w[i] == "always") {
            f.remaining = -1;
        } else if (w[i].rfind("on=", 0) == 0) {
            f.letters = w[i].substr(3);
        } else if (auto n = parseNumber(w[i]); n && *n > 0 && *n < 1000000) {
            f.remaining = static_cast<int>(*n);
        } else {
            return ControlReply::fail("unexpected " + w[i]);
        }
    }
    device_.faults().add(f);
    return {};
}

ControlReply Controller::faults() const {
    ControlReply r;
    for (const Fault& f : device_.faults().armed()) r.lines.push_back(f.describe());
    return r;
}

ControlReply Controller::wire(bool fromHost, const Words& w) const {
    // Without a count the whole log of that direction is listed.
    std::size_t count = std::numeric_limits<std::size_t>::max();
    if (w.size() > 1) {
        auto n = parseNumber(w[1]);
        if (!n || *n < 0) return ControlReply::fail("not a count: " + w[1]);
        count = static_cast<std::size_t>(*n);
    }
    ControlReply r;
    for (const WireRecord* rec : device_.wireLog().last(fromHost, count))
        r.lines.push_back(rec->line());
    return r;
}

ControlReply Controller::send(const Words& w) {
    // The letter must be exactly one character. The hex words are rejoined, so "send T 01 02" and
    // "send T 0102" send the same bytes, while "0 1" is rejected.
    if (w.size() < 2 || w[1].size() != 1) return ControlReply::fail("usage: send LETTER [HEX]");
    Answer a;
    a.letter = static_cast<std::uint8_t>(w[1][0]);
    if (w.size() > 2) {
        auto data = fromHex(joinFrom(w, 2));
        if (!data) return ControlReply::fail("data must be hex");
        a.data = std::move(*data);
    }
    if (!device_.sendUnsolicited(a)) return ControlReply::fail("no host has spoken yet");
    return {};
}

ControlReply Controller::save() {
    // Saving needs a state file; otherwise an error reply is returned and nothing is written.
    if (device_.stateFile().empty()) return ControlReply::fail("no state file given");
    device_.saveState();
    return {};
}

}  // namespace devsim
