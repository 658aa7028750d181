// Opening and closing the connection behind a comm handle, and the
// built-in read and write functions installed in every new port.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace zr {

// Built-in reader and writer: they dispatch to the port's transport, honour
// the redirect handle and report -2 when the port has no connection.
int32_t builtinRead(int32_t handle, unsigned char* buffer, int32_t length);
int32_t builtinWrite(int32_t handle, const unsigned char* bytes, int32_t length);

// The kind of connection a port number selects.
PortKind portKindFor(int32_t portNumber);

// Opens the connection a port number selects. Opening and closing also
// select the port's printer backend, which follows the port.
int32_t openPort(ZRPort& port, int32_t portNumber, int32_t baudrate, int32_t dataBits,
                 int32_t stopBits, char parity);
// Closes the connection, keeping the handle and its settings; 0 when a
// connection was closed, ZR_E_NOT_OPEN when none was open.
int32_t closePort(ZRPort& port);
// Closing a comm handle: the USB close packet, the port, the saved LPT
// write timeout.
void shutdownConnection(int32_t handle, ZRPort& port);

// True when the port has a connection of its own (not a user function).
inline bool hasConnection(const ZRPort& port) {
    return port.connection.transport != nullptr;
}

}  // namespace zr
