// Exported functions of the port transport.
#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "port/connection.h"
#include "port/transport.h"

using namespace zr;

// Any exception from the port lookup or the open is handled by guarded, which turns it into its
// return value. A handle without a port record gives ZR_E_HANDLE.
ZR_EXPORT int32_t ZR_OpenPortEx(int32_t handle, int32_t port, int32_t baudrate, int32_t dataBits,
                                int32_t stopBits, char parity) {
    return guarded([&] {
        ZRPort* p = portFor(handle);
        if (!p) return ZR_E_HANDLE;
        return openPort(*p, port, baudrate, dataBits, stopBits, parity);
    });
}

ZR_EXPORT int32_t ZR_OpenPort(int32_t handle, int32_t port, int32_t baudrate) {
    // The short form always opens with 8 data bits, 1 stop bit and no parity.
    return ZR_OpenPortEx(handle, port, baudrate, 8, 1, 'N');
}

ZR_EXPORT int32_t ZR_ClosePort(int32_t handle) {
    return guarded([&] {
        ZRPort* p = portFor(handle);
        return p ? closePort(*p) : ZR_E_HANDLE;
    });
}

ZR_EXPORT int32_t ZR_WritePort(int32_t handle, const void* bytes, int32_t length) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    // writeFunc is either a caller's callback or builtinWrite. When it is null there is neither,
    // which is reported as ZR_E_NOT_OPEN.
    if (!p->connection.writeFunc) return ZR_E_NOT_OPEN;
    int32_t r = p->connection.writeFunc(handle, static_cast<const unsigned char*>(bytes), length);
    // The write function's own nonzero codes are not passed on. Any nonzero result becomes
    // ZR_E_WRITE.
    return r == 0 ? ZR_OK : ZR_E_WRITE;
}

ZR_EXPORT int32_t ZR_ReadPort(int32_t handle, void* buffer, int32_t length) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    // While redirectHandle is nonzero, reads report 0 bytes and readFunc is not called.
    if (p->connection.redirectHandle) return 0;
    if (!p->connection.readFunc) return ZR_E_NOT_OPEN;
    return p->connection.readFunc(handle, static_cast<unsigned char*>(buffer), length);
}

ZR_EXPORT int32_t ZR_SetReadFunc(int32_t handle, ZRReadFunc func) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    // A null func restores builtinRead only when the port has a connection; otherwise readFunc is
    // cleared. userReadFunc records whether a caller's function is installed.
    p->connection.readFunc = func ? func : hasConnection(*p) ? builtinRead : nullptr;
    p->connection.userReadFunc = func != nullptr;
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_SetWriteFunc(int32_t handle, ZRWriteFunc func) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    if (func) {
        p->connection.writeFunc = func;
        return ZR_OK;
    }
    // Clearing the write function on a port without a connection also clears it, but it reports
    // ZR_E_NOT_OPEN, which ZR_SetReadFunc does not.
    if (!hasConnection(*p)) {
        p->connection.writeFunc = nullptr;
        return ZR_E_NOT_OPEN;
    }
    p->connection.writeFunc = builtinWrite;
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_SetFileHandle(int32_t handle, int32_t fd) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    // The value is stored unchecked. Any nonzero value makes ZR_ReadPort return 0.
    p->connection.redirectHandle = fd;
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_SetPortTimeout(int32_t handle, int32_t milliseconds) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    // Without a byte-stream transport the call fails with ZR_E_SETUP. With one, the transport's
    // own setWriteTimeout decides.
    return p->connection.transport ? p->connection.transport->setWriteTimeout(milliseconds)
                                   : ZR_E_SETUP;
}

ZR_EXPORT int32_t ZR_SetHandshake(int32_t handle, int32_t line, int32_t on) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    return p->connection.transport ? p->connection.transport->setLine(line, on != 0)
                                   : ZR_E_HANDSHAKE;
}
// Unprefixed export that forwards to ZR_SetHandshake unchanged.
ZR_EXPORT int32_t SetHandshake(int32_t handle, int32_t line, int32_t on) {
    return ZR_SetHandshake(handle, line, on);
}

ZR_EXPORT int32_t ZR_GetHandshake(int32_t handle, int32_t line) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    // Without a transport this returns ZR_E_ASCII_CHECKSUM, the same code Transport::getLine gives
    // for lines it does not support.
    return p->connection.transport ? p->connection.transport->getLine(line) : ZR_E_ASCII_CHECKSUM;
}
ZR_EXPORT int32_t GetHandshake(int32_t handle, int32_t line) {
    return ZR_GetHandshake(handle, line);
}

ZR_EXPORT int32_t ZR_WriteFile(int32_t handle, const void* bytes, int32_t length) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    if (!p->connection.usbAccess) return ZR_E_SETUP;
    // A zero or negative length returns 0 before the channel is touched.
    if (length <= 0) return 0;
    int32_t n = p->connection.usbAccess->writePacket(static_cast<const uint8_t*>(bytes), length);
    // Negative channel codes become 0, so callers only ever see a byte count.
    return n < 0 ? 0 : n;
}

ZR_EXPORT int32_t ZR_ReadFile(int32_t handle, void* buffer, int32_t length) {
    ZRPort* p = portFor(handle);
    if (!p) return ZR_E_HANDLE;
    if (!p->connection.usbAccess) return ZR_E_SETUP;
    if (length <= 0) return 0;
    // A timeout of -1 makes the channel use its own stored read timeout.
    int32_t n = p->connection.usbAccess->readPacket(static_cast<uint8_t*>(buffer), length, -1);
    return n < 0 ? 0 : n;
}
