// The simulator's command line (see README.md).
#pragma once

#include <optional>
#include <string>

#include "common/command_line.h"
#include "device.h"

namespace devsim {

struct Options {
    std::optional<int> tcpPort;
    std::string bindAddress = "127.0.0.1";
    bool pty = false;
    std::string link;
    std::string usbPath;
    std::string lptLink;  // pseudo-terminal of the "lpt" channel, linked here
    std::string controlPath;
    std::optional<int> controlPort;
    bool readStdin = true;
    std::string stateFile;
    bool verbose = false;

    // Settings given on the command line win over the state file.
    std::optional<Family> family;
    std::optional<FrameChoice> frames;
    std::optional<int> address;
    std::optional<long long> deviceNumber;
    std::optional<std::string> versionText;
    std::optional<int> answerDelayMs;
    std::optional<int> sioDelayMs;
    std::optional<int> usbKeepAliveMs;

    void applyTo(DeviceSettings& settings) const;
};

// Throws common::UsageError on a bad command line; --help and --version
// end the parse as common::RunTool answers them.
Options parseOptions(common::Arguments& args);
const char* usageText();

}  // namespace devsim
