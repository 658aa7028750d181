/*
 * Turns the command line into Options and carries its device settings over to DeviceSettings.
 * parseOptions reads the arguments in order, so a repeated option keeps its last value. When no
 * host endpoint is named, it falls back to a free TCP port plus a pseudo-terminal. The device
 * settings stay empty optionals until given, so applyTo, which the Simulator runs after loading
 * any state file, overrides only what the command line set.
 */
#include "options.h"

#include "common/command_line.h"

namespace devsim {

// The sentence on the defaults describes the fallback at the end of parseOptions.
const char* usageText() {
    return "usage: device-sim [--tcp PORT] [--bind ADDR] [--pty] [--link PATH] [--usb PATH]\n"
           "                  [--lpt PATH]\n"
           "                  [--control PATH] [--control-port PORT] [--no-stdin]\n"
           "                  [--state FILE] [--mode plain|bll4|sio] [--frames auto|ascii|binary]\n"
           "                  [--address N] [--device-number N] [--version-text TEXT]\n"
           "                  [--answer-delay MS] [--sio-delay MS]\n"
           "                  [--usb-keepalive MS] [--verbose]\n"
           "       device-sim --help | --version\n"
           "Without --tcp, --pty, --link or --usb it listens on a free TCP port and a\n"
           "pseudo-terminal. Prints one line per endpoint, then \"ready\".\n";
}

Options parseOptions(common::Arguments& args) {
    Options o;
    while (!args.done()) {
        const std::string arg = args.next();
        if (arg == "--tcp") {
            // Port 0 is accepted and still counts as given: tcpPort becomes engaged, so the
            // fallback below is skipped and the listener reports whatever port it got.
            o.tcpPort = args.number<int>(arg, 0, 65535);
        } else if (arg == "--bind") {
            o.bindAddress = args.value(arg);
        } else if (arg == "--pty") {
            o.pty = true;
        } else if (arg == "--link") {
            // A link needs the pseudo-terminal it points to, so --link turns --pty on as well.
            o.link = args.value(arg);
            o.pty = true;
        } else if (arg == "--lpt") {
            o.lptLink = args.value(arg);
        } else if (arg == "--usb") {
            o.usbPath = args.value(arg);
        } else if (arg == "--control") {
            o.controlPath = args.value(arg);
        } else if (arg == "--control-port") {
            o.controlPort = args.number<int>(arg, 0, 65535);
        } else if (arg == "--no-stdin") {
            o.readStdin = false;
        } else if (arg == "--state") {
            o.stateFile = args.value(arg);
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--mode") {
            // familyByName yields an empty optional for a name it does not know, and that becomes
            // a usage error rather than a default.
            o.family = familyByName(args.value(arg));
            if (!o.family) throw common::UsageError("--mode: plain, bll4 or sio");
        } else if (arg == "--frames") {
            o.frames = frameChoiceByName(args.value(arg));
            if (!o.frames) throw common::UsageError("--frames: auto, ascii or binary");
        } else if (arg == "--address") {
            o.address = args.number<int>(arg, 0, 255);
        } else if (arg == "--device-number") {
            // The range 0 to 0xFFFFFFFF keeps the later cast to a 32-bit device number exact; int
            // could not hold the upper end.
            o.deviceNumber = args.number<long long>(arg, 0, 0xFFFFFFFFLL);
        } else if (arg == "--version-text") {
            o.versionText = args.value(arg);
        } else if (arg == "--answer-delay") {
            o.answerDelayMs = args.number<int>(arg, 0, 600000);
        } else if (arg == "--sio-delay") {
            o.sioDelayMs = args.number<int>(arg, 0, 600000);
        } else if (arg == "--usb-keepalive") {
            o.usbKeepAliveMs = args.number<int>(arg, 0, 600000);
        } else {
            // Anything unrecognised goes to Arguments::unknown; the tests expect such a run to end
            // with status 2.
            common::Arguments::unknown(arg);
        }
    }
    // Fallback when no host endpoint was asked for: --link counts through pty, and --lpt or --usb
    // alone also suppress it. --control and --control-port do not, so a control-only command line
    // still gets TCP and a pseudo-terminal.
    if (!o.tcpPort && !o.pty && o.usbPath.empty() && o.lptLink.empty()) {
        o.tcpPort = 0;
        o.pty = true;
    }
    return o;
}

void Options::applyTo(DeviceSettings& s) const {
    if (family) s.family = *family;
    if (frames) s.frames = *frames;
    // The range checked while parsing (0 to 255) makes this narrowing cast exact.
    if (address) s.address = static_cast<std::uint8_t>(*address);
    if (deviceNumber) s.deviceNumber = static_cast<std::uint32_t>(*deviceNumber);
    if (versionText) s.versionText = *versionText;
    // Tests the optional, not the value, so an explicit 0 still replaces the state file's delay.
    if (answerDelayMs) s.answerDelay = std::chrono::milliseconds(*answerDelayMs);
    if (sioDelayMs) s.sioDelay = std::chrono::milliseconds(*sioDelayMs);
    if (usbKeepAliveMs) s.usbKeepAlive = std::chrono::milliseconds(*usbKeepAliveMs);
}

}  // namespace devsim
