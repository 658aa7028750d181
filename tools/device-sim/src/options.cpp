#include "options.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace devsim {

namespace {

long long number(std::string_view option, std::string_view text, long long min, long long max) {
    long long value = 0;
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < min ||
        value > max)
        throw std::invalid_argument(std::string(option) + ": expected a number from " +
                                    std::to_string(min) + " to " + std::to_string(max));
    return value;
}

}  // namespace

const char* usageText() {
    return "usage: device-sim [--tcp PORT] [--bind ADDR] [--pty] [--link PATH] [--usb PATH]\n"
           "                  [--lpt PATH]\n"
           "                  [--control PATH] [--control-port PORT] [--no-stdin]\n"
           "                  [--state FILE] [--mode plain|bll4|sio] [--frames auto|ascii|binary]\n"
           "                  [--address N] [--device-number N] [--version-text TEXT]\n"
           "                  [--answer-delay MS] [--sio-delay MS]\n"
           "                  [--usb-keepalive MS] [--verbose]\n"
           "Without --tcp, --pty, --link or --usb it listens on a free TCP port and a\n"
           "pseudo-terminal. Prints one line per endpoint, then \"ready\".\n";
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText(), stdout);
            return std::nullopt;
        } else if (arg == "--tcp") {
            o.tcpPort = static_cast<int>(number(arg, value(), 0, 65535));
        } else if (arg == "--bind") {
            o.bindAddress = value();
        } else if (arg == "--pty") {
            o.pty = true;
        } else if (arg == "--link") {
            o.link = value();
            o.pty = true;
        } else if (arg == "--lpt") {
            o.lptLink = value();
        } else if (arg == "--usb") {
            o.usbPath = value();
        } else if (arg == "--control") {
            o.controlPath = value();
        } else if (arg == "--control-port") {
            o.controlPort = static_cast<int>(number(arg, value(), 0, 65535));
        } else if (arg == "--no-stdin") {
            o.readStdin = false;
        } else if (arg == "--state") {
            o.stateFile = value();
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--mode") {
            std::string v(value());
            o.family = familyByName(v);
            if (!o.family) throw std::invalid_argument("--mode: plain, bll4 or sio");
        } else if (arg == "--frames") {
            std::string v(value());
            o.frames = frameChoiceByName(v);
            if (!o.frames) throw std::invalid_argument("--frames: auto, ascii or binary");
        } else if (arg == "--address") {
            o.address = static_cast<int>(number(arg, value(), 0, 255));
        } else if (arg == "--device-number") {
            o.deviceNumber = number(arg, value(), 0, 0xFFFFFFFFLL);
        } else if (arg == "--version-text") {
            o.versionText = std::string(value());
        } else if (arg == "--answer-delay") {
            o.answerDelayMs = static_cast<int>(number(arg, value(), 0, 600000));
        } else if (arg == "--sio-delay") {
            o.sioDelayMs = static_cast<int>(number(arg, value(), 0, 600000));
        } else if (arg == "--usb-keepalive") {
            o.usbKeepAliveMs = static_cast<int>(number(arg, value(), 0, 600000));
        } else {
            throw std::invalid_argument("unknown option " + std::string(arg));
        }
    }
    if (!o.tcpPort && !o.pty && o.usbPath.empty() && o.lptLink.empty()) {
        o.tcpPort = 0;
        o.pty = true;
    }
    return o;
}

void Options::applyTo(DeviceSettings& s) const {
    if (family) s.family = *family;
    if (frames) s.frames = *frames;
    if (address) s.address = static_cast<std::uint8_t>(*address);
    if (deviceNumber) s.deviceNumber = static_cast<std::uint32_t>(*deviceNumber);
    if (versionText) s.versionText = *versionText;
    if (answerDelayMs) s.answerDelay = std::chrono::milliseconds(*answerDelayMs);
    if (sioDelayMs) s.sioDelay = std::chrono::milliseconds(*sioDelayMs);
    if (usbKeepAliveMs) s.usbKeepAlive = std::chrono::milliseconds(*usbKeepAliveMs);
}

}  // namespace devsim
