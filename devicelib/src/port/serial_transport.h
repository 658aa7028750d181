// Serial port through termios. A pseudo-terminal works as a serial port.
#pragma once

#include <memory>
#include <string>

#include "port/transport.h"

namespace zr {

struct SerialSettings {
    std::string path;
    int32_t baudrate = 9600;
    int32_t dataBits = 8;
    int32_t stopBits = 1;  // 1, 2, anything else 1.5
    char parity = 'N';
};

// True for the baud rates a serial port accepts.
bool isAllowedBaudrate(int32_t baudrate);

// Opens and configures the port; nullptr when it cannot be opened.
std::unique_ptr<Transport> openSerial(const SerialSettings& settings);

// Sets a baud rate termios has no constant for (7100, 7200). Best effort.
void setCustomBaudrate(int fd, int32_t baudrate);

}  // namespace zr
