/*
 * LptPrinter turns the bytes a host writes into printer commands and answers. consume routes each
 * byte by phase: command bytes build an ESC-started, CR-ended text in commandByte, and layer data
 * goes to transferBytes. finishCommand records each text and sends back what answer returns.
 * answer matches the text against known prefixes and updates the shared flags, counters and
 * layers. status hands out scripted conditions one per "KE" query.
 */
#include "modules/lpt_printer.h"

#include <cstdlib>
#include <sstream>
#include <utility>

namespace devsim {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCr = 0x0D;
// Once the gap since the last firmware byte grows past this, the next byte is read as a command
// again.
constexpr auto kFirmwarePause = std::chrono::milliseconds(300);

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
// Returns 0 when `at` is past the end or no number starts there, e.g. "KV 3" at 3 gives 3 and "KV"
// gives 0.
int argument(const std::string& command, size_t at) {
    return at < command.size() ? std::atoi(command.c_str() + at) : 0;
}
// For example, five tens give "10 10 10 10 10".
std::string joined(const std::array<int, 5>& values) {
    std::string out;
    for (int v : values) out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

}  // namespace

// Reading stops at the first word that is not a number, so "KA 1 x 2" from 3 gives only {1}.
std::vector<int> lptNumbers(const std::string& command, std::size_t at) {
    std::vector<int> numbers;
    std::istringstream in(at < command.size() ? command.substr(at) : std::string());
    int n;
    while (in >> n) numbers.push_back(n);
    return numbers;
}

// Errors queue up, and each "KE" returns the oldest one; an empty text leaves only the number,
// e.g. "12".
void LptPrinter::setError(int number, const std::string& text) {
    errors_.push_back(std::to_string(number) + (text.empty() ? "" : " " + text));
}

// An index outside 0..15 is ignored, which matches the size of values_.
void LptPrinter::setValue(int index, int value) {
    if (index >= 0 && index < 16) values_[index] = value;
}

// Command bytes are taken one at a time. transferBytes may return 0, but only after it has
// switched phase, so the loop still moves on.
Bytes LptPrinter::consume(ByteView bytes) {
    Bytes out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (phase_ == Phase::Firmware) {
            // The printer takes firmware until the host pauses, then starts it.
            const auto now = std::chrono::steady_clock::now();
            // A firmware byte that arrives in time counts the whole rest of the buffer as
            // firmware. After a longer pause the byte at i is read as a command.
            if (now - lastFirmwareByte_ <= kFirmwarePause) {
                firmwareBytes_ += bytes.size() - i;
                lastFirmwareByte_ = now;
                break;
            }
            phase_ = Phase::Command;
        }
        if (phase_ == Phase::Command) {
            commandByte(bytes[i++], out);
        } else {
            i += transferBytes(bytes.subspan(i));
        }
    }
    return out;
}

void LptPrinter::commandByte(std::uint8_t b, Bytes& out) {
    // ESC drops any unfinished text, so each command starts clean.
    if (b == kEsc) {
        partial_.clear();
        afterEsc_ = true;
        return;
    }
    // True only for the first byte after ESC.
    const bool first = afterEsc_ && partial_.empty();
    afterEsc_ = false;
    // "Z" starts black data only when a "G" header was accepted; otherwise it is an ordinary
    // command letter.
    if (first && b == 'Z' && pendingBlackHeader_) {
        incoming_ = *pendingBlackHeader_;
        pendingBlackHeader_.reset();
        blackDecoder_ = std::make_unique<ShapeDecoder>(ShapeDecoder::Channel::Raw);
        phase_ = Phase::BlackData;
        return;
    }
    if (b != kCr) {
        partial_.push_back(b);
        // The colour header ends with a blank, not CR: the data follow.
        if (b == ' ' && startsWith(std::string(partial_.begin(), partial_.end()), "GS ") &&
            startColour(std::string(partial_.begin(), partial_.end())))
            partial_.clear();
        return;
    }
    // Only CR ends a command; an ESC before it throws the text away.
    finishCommand(out);
}

// The raw "KT" answer goes out without a CR, and an empty answer sends nothing.
void LptPrinter::finishCommand(Bytes& out) {
    const std::string command(partial_.begin(), partial_.end());
    partial_.clear();
    commands_.push_back(command);
    const std::string reply = answer(command);
    if (command == "KT" && !resistancesAsText_) {
        out.insert(out.end(), reply.begin(), reply.end());
    } else if (!reply.empty()) {
        out.insert(out.end(), reply.begin(), reply.end());
        out.push_back(kCr);
    }
}

// The order sets priority: with setBusy(2), the first two queries answer "8004" before any
// barcode, memory check or queued error.
std::string LptPrinter::status() {
    if (busy_ > 0) {
        --busy_;
        return "8004";
    }
    if (barcodePending_) {
        barcodePending_ = false;
        return "1504 " + barcode_;
    }
    if (memoryCheck_) {
        memoryCheck_ = false;
        return "8104";
    }
    if (!errors_.empty()) {
        std::string e = errors_.front();
        errors_.pop_front();
        return e;
    }
    return "0";
}

// One number reads values_, e.g. "KA 5" gives values_[5], and any other index gives "0". Two or
// more numbers give five layer values, contrast for 1 and intensity otherwise, unless a scripted
// answer is waiting; that answer is used once.
std::string LptPrinter::settingAnswer(const std::string& c) {
    const std::vector<int> n = lptNumbers(c, 3);
    if (n.size() < 2) return std::to_string(n.size() == 1 && n[0] >= 0 && n[0] < 16 ? values_[n[0]] : 0);
    if (!nextSettingAnswer_.empty()) return std::exchange(nextSettingAnswer_, std::string());
    return joined(n[0] == 1 ? contrast_ : intensity_);
}

// c[2] tells "+$C" from "+$L"; anything other than exactly a layer 0..4 and a value is ignored.
void LptPrinter::setting(const std::string& c) {
    const std::vector<int> n = lptNumbers(c, 3);
    if (n.size() != 2 || n[0] < 0 || n[0] > 4) return;
    (c[2] == 'C' ? contrast_ : intensity_)[static_cast<std::size_t>(n[0])] = n[1];
}

// The checks run in order and several may apply; commands without an answer return empty and are
// only recorded.
std::string LptPrinter::answer(const std::string& c) {
    if (c == "KE") return status();
    if (c == "ZR") readerOn_ = true;
    if (c == ".") readerOn_ = false;
    if (startsWith(c, "KA ")) return settingAnswer(c);
    if (startsWith(c, "+$C ") || startsWith(c, "+$L ")) setting(c);
    if (c == "KP")
        return "1604 " + std::to_string(inPosition_ ? 0 : 1) + " " +
               std::to_string(inPosition_ ? 1 : 0);
    if (c == "KP 1") return "1604 " + std::to_string(inPosition_ ? 1 : 0);
    if (c == "KU 1") return "2304 " + std::to_string(values_[15]);
    if (c == "?D") return "2019-05-02";
    if (startsWith(c, "KV ")) {
        const auto v = versions_.find(argument(c, 3));
        return v != versions_.end() ? v->second : "LPT-FW " + std::to_string(argument(c, 3)) + ".80";
    }
    if (c == "KS") return "1";
    if (startsWith(c, "KO ") || startsWith(c, "KH ")) return "0";
    if (c == "KT") {
        if (resistancesAsText_) return "812 809 815 820 811 813 816 818";
        return std::string("\x10\x11\x12\x13\x14\x15\x16\x17\xF0\xF1\xF2\xF3\x01\x02\x03\x04", 16);
    }
    // The timestamp is set now, so bytes that follow at once in the same buffer count as firmware.
    if (c == "KL") {
        phase_ = Phase::Firmware;
        lastFirmwareByte_ = std::chrono::steady_clock::now();
    }
    if (startsWith(c, "KX ")) barcodePending_ = true;
    if (c == "V_20") memoryCheck_ = true;
    // Taking in a card starts a new, blank face.
    if (c == "MI" || c == "KZ" || c == "MS") {
        inPosition_ = true;
        face_.clear();
    }
    if (c == "ME" || startsWith(c, "ME ")) inPosition_ = false;
    // "!M" lowers the head and "!D" raises it.
    if (c == "!M" || c == "!D") headDown_ = c == "!M";
    if (startsWith(c, "A ")) ++testCards_;
    if (startsWith(c, "G ")) startBlack(c);
    if (c == "F") blackLayer_ = Transfer{};
    if (startsWith(c, "I ") || startsWith(c, "IB ") || startsWith(c, "IS ") || startsWith(c, "IV"))
        print(c);
    if (startsWith(c, "+L ")) values_[1] = argument(c, 3);
    if (startsWith(c, "+D ")) values_[2] = argument(c, 3);
    if (startsWith(c, "+M ")) values_[5] = argument(c, 3);
    if (startsWith(c, "+N ")) values_[6] = argument(c, 3);
    return {};
}

std::vector<std::string> LptPrinter::show() const {
    std::vector<std::string> lines;
    lines.push_back("lpt-commands " + std::to_string(commands_.size()));
    if (!commands_.empty()) lines.push_back("lpt-last " + commands_.back());
    lines.push_back("lpt-reader " + std::string(readerOn_ ? "on" : "off"));
    lines.push_back("lpt-in-position " + std::to_string(inPosition_ ? 1 : 0));
    lines.push_back("lpt-head " + std::string(headDown_ ? "down" : "up"));
    lines.push_back("lpt-printed " + std::to_string(printed_));
    lines.push_back("lpt-varnished " + std::to_string(varnished_));
    lines.push_back("lpt-test-cards " + std::to_string(testCards_));
    lines.push_back("lpt-busy " + std::to_string(busy_));
    lines.push_back("lpt-contrast " + joined(contrast_));
    lines.push_back("lpt-intensity " + joined(intensity_));
    lines.push_back("lpt-colour-transfers " + std::to_string(colourTransfers_));
    lines.push_back("lpt-black-transfers " + std::to_string(blackTransfers_));
    lines.push_back("lpt-broken-transfers " + std::to_string(brokenTransfers_));
    lines.push_back("lpt-firmware-bytes " + std::to_string(firmwareBytes_));
    lines.push_back("lpt-last-png " + (lastPng_.empty() ? std::string("-") : lastPng_));
    return lines;
}

// values_, barcode_, faceFolder_, colourPass_ and incoming_ are left as they are, so scripted
// values and the face folder survive a reset.
void LptPrinter::reset() {
    phase_ = Phase::Command;
    partial_.clear();
    afterEsc_ = false;
    commands_.clear();
    busy_ = 0;
    errors_.clear();
    inPosition_ = readerOn_ = headDown_ = memoryCheck_ = barcodePending_ = false;
    printed_ = testCards_ = varnished_ = 0;
    contrast_.fill(10);
    intensity_.fill(10);
    nextSettingAnswer_.clear();
    resistancesAsText_ = false;
    versions_.clear();
    colourDecoder_.reset();
    blackDecoder_.reset();
    pendingBlackHeader_.reset();
    colourLayers_ = {};
    blackLayer_ = Transfer{};
    face_.clear();
    lastPng_.clear();
    colourTransfers_ = blackTransfers_ = brokenTransfers_ = 0;
    firmwareBytes_ = 0;
}

}  // namespace devsim
