#include "modules/lpt_printer.h"

#include <cstdlib>

namespace devsim {

namespace {
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
int argument(const std::string& command, size_t at) {
    return at < command.size() ? std::atoi(command.c_str() + at) : 0;
}
}  // namespace

void LptPrinter::setError(int number, const std::string& text) {
    errors_.push_back(std::to_string(number) + (text.empty() ? "" : " " + text));
}

void LptPrinter::setValue(int index, int value) {
    if (index >= 0 && index < 16) values_[index] = value;
}

Bytes LptPrinter::consume(ByteView bytes) {
    Bytes out;
    for (std::uint8_t b : bytes) {
        if (b == 0x1B) {
            partial_.clear();
            continue;
        }
        if (b != 0x0D) {
            partial_.push_back(b);
            continue;
        }
        const std::string command(partial_.begin(), partial_.end());
        partial_.clear();
        commands_.push_back(command);
        const std::string reply = answer(command);
        if (command == "KT") {
            out.insert(out.end(), reply.begin(), reply.end());
        } else if (!reply.empty()) {
            out.insert(out.end(), reply.begin(), reply.end());
            out.push_back(0x0D);
        }
    }
    return out;
}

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

std::string LptPrinter::answer(const std::string& c) {
    if (c == "KE") return status();
    if (c == "ZR") readerOn_ = true;
    if (c == ".") readerOn_ = false;
    if (startsWith(c, "KA ")) {
        const int n = argument(c, 3);
        return std::to_string(n >= 0 && n < 16 ? values_[n] : 0);
    }
    if (c == "KP")
        return "1604 " + std::to_string(inPosition_ ? 0 : 1) + " " +
               std::to_string(inPosition_ ? 1 : 0);
    if (c == "KP 1") return "1604 " + std::to_string(inPosition_ ? 1 : 0);
    if (c == "KU 1") return "2304 " + std::to_string(values_[15]);
    if (c == "?D") return "2019-05-02";
    if (startsWith(c, "KV ")) return "LPT-FW " + std::to_string(argument(c, 3)) + ".80";
    if (c == "KS") return "1";
    if (startsWith(c, "KO ") || startsWith(c, "KH ")) return "0";
    if (c == "KT")
        return std::string("\x10\x11\x12\x13\x14\x15\x16\x17\xF0\xF1\xF2\xF3\x01\x02\x03\x04", 16);
    if (startsWith(c, "KX ")) barcodePending_ = true;
    if (c == "V_20") memoryCheck_ = true;
    if (c == "MI" || c == "KZ") inPosition_ = true;
    if (c == "ME" || startsWith(c, "ME ")) inPosition_ = false;
    if (c == "I 0" || c == "I 4" || startsWith(c, "I ") || startsWith(c, "IB ")) ++printed_;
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
    lines.push_back("lpt-printed " + std::to_string(printed_));
    lines.push_back("lpt-busy " + std::to_string(busy_));
    return lines;
}

void LptPrinter::reset() {
    partial_.clear();
    commands_.clear();
    busy_ = 0;
    errors_.clear();
    inPosition_ = readerOn_ = memoryCheck_ = barcodePending_ = false;
    printed_ = 0;
}

}  // namespace devsim
