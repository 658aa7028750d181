/*
 * Opens and closes the connection behind a comm port by port number. portKindFor classifies the
 * number, and openPort hands it to openConnection, which closes any previous connection and calls
 * the TCP, parallel, serial or USB opener. Each opener stores its transport or channel,
 * descriptors and kind; all but USB install the built-in reader and writer. openPort and closePort
 * both end in selectPrinter so the printer backend follows the connection. builtinRead and
 * builtinWrite look the port up by handle on each call.
 */
#include "port/connection.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "frame/handles.h"
#include "port/parallel_transport.h"
#include "port/port_map.h"
#include "port/serial_transport.h"
#include "port/tcp_transport.h"
#include "port/usb_channel.h"
#include "port/usb_exchange.h"
#include "port/write_all.h"
#include "printer/printer_backend.h"

namespace zr {
namespace {

constexpr int32_t kNoPort = 500;
constexpr int32_t kLptWriteTimeoutMs = 2000;

// Clears userReadFunc so a reader the caller installed earlier is replaced by the built-in one.
void installBuiltins(ZRPort& port) {
    port.connection.readFunc = builtinRead;
    port.connection.writeFunc = builtinWrite;
    port.connection.userReadFunc = false;
}

// Example: serial port 0 is looked up as "COM1" with fallback /dev/ttyS0; parallel port 301 as
// "LPT1" with /dev/parport0.
std::string mappedPath(const char* prefix, int32_t number, const std::string& fallback) {
    auto path = lookupPort(readPortMap(), prefix + std::to_string(number));
    return path ? *path : fallback;
}

// The port number itself is the address here, and the baudrate argument is the TCP port, cut to 16
// bits.
int32_t openTcpPort(ZRPort& port, uint32_t address, int32_t tcpPort) {
    installBuiltins(port);
    int32_t error = 0;
    port.connection.transport = openTcp(address, static_cast<uint16_t>(tcpPort), &error);
    // The opener's own error code is passed through; kind stays None from the earlier closePort.
    if (!port.connection.transport) return error;
    port.connection.kind = PortKind::Tcp;
    port.connection.socket = port.connection.transport->socket();
    return 0;
}

int32_t openParallelPort(ZRPort& port, int32_t portNumber) {
    int32_t lpt = portNumber - 300;
    auto parallel = openParallel(mappedPath("LPT", lpt, "/dev/parport" + std::to_string(lpt - 1)));
    if (!parallel) return ZR_E_OPEN;
    // A plain file gets a write time limit; the parallel-port device runs
    // its own handshake. Linux keeps no port setting to put back on close.
    if (!parallel->hasRegisters()) parallel->setWriteTimeout(kLptWriteTimeoutMs);
    port.connection.osHandle = parallel->fd();
    port.connection.transport = std::move(parallel);
    port.connection.kind = PortKind::Parallel;
    installBuiltins(port);
    return 0;
}

int32_t openSerialPort(ZRPort& port, int32_t portNumber) {
    if (!isAllowedBaudrate(port.connection.baudrate)) return ZR_E_BAUDRATE;
    if (portNumber == 32) return ZR_E_OPEN;
    SerialSettings s;
    s.path = mappedPath("COM", portNumber + 1, "/dev/ttyS" + std::to_string(portNumber));
    s.baudrate = port.connection.baudrate;
    s.dataBits = port.connection.dataBits;
    s.stopBits = port.connection.stopBits;
    s.parity = port.connection.parity;
    port.connection.transport = openSerial(s);
    if (!port.connection.transport) return ZR_E_OPEN;
    port.connection.osHandle = port.connection.transport->fd();
    port.connection.kind = PortKind::Serial;
    installBuiltins(port);
    return 0;
}

int32_t openUsbPort(ZRPort& port, int32_t portNumber) {
    int32_t error = 0;
    port.connection.usb = openUsbChannel(portNumber - 400, &error);
    if (!port.connection.usb) return error ? error : ZR_E_OPEN;
    // usbAccess borrows from usb, which owns the channel; closePort clears both together.
    port.connection.usbAccess = port.connection.usb.get();
    port.connection.usbReadHandle = port.connection.usbWriteHandle =
        port.connection.usb->handleValue();
    port.connection.kind = PortKind::Usb;
    port.link.bll4 = true;
    if (usbOpenHandshake(port) != 0) {
        // A failed handshake releases the channel and resets every descriptor before ZR_E_OPEN is
        // reported.
        closePort(port);
        return ZR_E_OPEN;
    }
    return 0;
}

int32_t openConnection(ZRPort& port, int32_t portNumber, int32_t baudrate, int32_t dataBits,
                       int32_t stopBits, char parity) {
    port.connection.portNumber = portNumber;
    PortKind kind = portKindFor(portNumber);
    // The no-port number only records portNumber and leaves any open connection as it is.
    if (kind == PortKind::NoPort) return 0;
    // Closing first releases the old transport even when the new open fails.
    closePort(port);
    if (kind == PortKind::Tcp)
        return openTcpPort(port, static_cast<uint32_t>(portNumber), baudrate);
    port.connection.dataBits = dataBits;
    port.connection.stopBits = stopBits;
    port.connection.parity = parity;
    // The opos link flag forces 38400 whatever the caller passed.
    port.connection.baudrate = port.link.opos ? 38400 : baudrate;
    switch (kind) {
        case PortKind::Parallel:
            return openParallelPort(port, portNumber);
        case PortKind::Serial:
            return openSerialPort(port, portNumber);
        // Reached only for PortKind::Usb, the one kind portKindFor can still return here.
        default:
            return openUsbPort(port, portNumber);
    }
}

}  // namespace

int32_t builtinRead(int32_t handle, unsigned char* buffer, int32_t length) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    if (!port->connection.transport) return ZR_E_NOT_OPEN;
    // The transport's result passes through: a byte count or a negative code.
    return port->connection.transport->read(buffer, length);
}

int32_t builtinWrite(int32_t handle, const unsigned char* bytes, int32_t length) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    // The redirect descriptor takes precedence, so output goes to it even while no connection is
    // open.
    if (port->connection.redirectHandle)
        return writeAll(port->connection.redirectHandle, bytes, length, 0) ? 0 : ZR_E_WRITE;
    if (!port->connection.transport) return ZR_E_NOT_OPEN;
    return port->connection.transport->write(bytes, length);
}

PortKind portKindFor(int32_t portNumber) {
    // Any negative number is an address too, as its top byte is set. Example: 0x7F000001 is TCP,
    // 250 serial, 350 parallel, 500 no port, 450 USB.
    uint32_t n = static_cast<uint32_t>(portNumber);
    if (n >> 24) return PortKind::Tcp;
    if (n == kNoPort) return PortKind::NoPort;
    if (n <= 300) return PortKind::Serial;
    if (n <= 400) return PortKind::Parallel;
    return PortKind::Usb;
}

int32_t openPort(ZRPort& port, int32_t portNumber, int32_t baudrate, int32_t dataBits,
                 int32_t stopBits, char parity) {
    const int32_t r = openConnection(port, portNumber, baudrate, dataBits, stopBits, parity);
    // Runs even when the open failed, so the backend matches whatever the port now has.
    selectPrinter(port);
    return r;
}

int32_t closePort(ZRPort& port) {
    // Taken before the reset, which makes both pointers null.
    bool wasOpen = port.connection.transport || port.connection.usb;
    port.connection.transport.reset();
    port.connection.usb.reset();
    port.connection.usbAccess = nullptr;
    port.connection.osHandle = -1;
    port.connection.socket = -1;
    port.connection.usbReadHandle = port.connection.usbWriteHandle = 0;
    port.connection.kind = PortKind::None;
    selectPrinter(port);
    return wasOpen ? 0 : ZR_E_NOT_OPEN;
}

void shutdownConnection(int32_t /*handle*/, ZRPort& port) {
    // The USB close handshake needs the open channel, so it comes before closePort.
    if (port.connection.kind == PortKind::Usb) usbCloseHandshake(port);
    closePort(port);
}

}  // namespace zr
