// Which printer a comm handle reaches. Every printer function decides this
// first; the rules follow the port number, the OPOS switch and whether a
// USB device is open.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace zr {

enum class PrinterKind {
    ReaderOnly,  // serial port below 301 without OPOS mode: nothing is sent
    Opos,        // serial port with OPOS mode: link commands
    Parallel,    // port 301..400: text commands on the raw channel
    Usb,         // a USB device is open: USB exchanges
    Other,       // TCP, no port, USB number without a device
};

inline constexpr int32_t kFirstParallelPort = 301;
inline constexpr int32_t kLastParallelPort = 400;

inline bool isParallelPort(int32_t portNumber) {
    return portNumber >= kFirstParallelPort && portNumber <= kLastParallelPort;
}

PrinterKind printerKind(const ZRPort& port);

}  // namespace zr
