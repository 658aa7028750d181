// The connection behind a comm handle: which port it is, how it was
// opened, and the objects that move its bytes.
//
// Ownership: the transports belong to the connection; usbAccess points
// into `usb` and lives as long as it does.
#pragma once

#include <cstdint>
#include <memory>

#include "zorlink32.h"

namespace zr {

class Transport;   // byte transport behind a port (port/transport.h)
class UsbChannel;  // packet transport behind a USB port (port/transport.h)

// Port kinds, from the port number.
enum class PortKind : uint8_t { None, Serial, Parallel, Usb, NoPort, Tcp };

struct PortConnection {
    PortConnection();
    ~PortConnection();
    PortConnection(const PortConnection&) = delete;
    PortConnection& operator=(const PortConnection&) = delete;

    ZRReadFunc readFunc;        // built-in reader unless replaced by ZR_SetReadFunc
    ZRWriteFunc writeFunc;      // built-in writer unless replaced by ZR_SetWriteFunc
    bool userReadFunc = false;  // the caller installed a read function
    int redirectHandle = 0;     // ZR_SetFileHandle: output goes to this fd, 0 = none

    int32_t portNumber = 0;
    int32_t baudrate = 0, dataBits = 0, stopBits = 0;
    char parity = 0;

    // At most one of the connection objects is open.
    PortKind kind = PortKind::None;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<UsbChannel> usb;
    UsbChannel* usbAccess = nullptr;  // the USB channel in use (owned by `usb`)

    // Descriptors as the handle getters show them.
    int osHandle = -1;      // serial/parallel file descriptor, -1 = none
    int socket = -1;        // TCP connection, -1 = none
    int usbReadHandle = 0;  // USB channel descriptors, 0 = none
    int usbWriteHandle = 0;
};

}  // namespace zr
