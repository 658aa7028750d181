// The two transports a port can have behind it.
//
// Transport: a byte stream (serial, parallel, TCP). The link protocol and
// the printer commands only ever read up to n bytes and write a run of
// bytes through it (via the port's read and write functions).
//
// UsbChannel: whole packets to and from a USB device (libusb, or a packet
// socket of the device simulator). USB devices exchange packets instead of
// byte streams; see usb_exchange.h.
#pragma once

#include <cstdint>

#include "zorlink32.h"

namespace zr {

// Bytes a stream transport (parallel, TCP) holds between fill and read.
inline constexpr int kStreamBufferSize = 255;

class Transport {
  public:
    virtual ~Transport() = default;
    // Up to `length` bytes that have arrived (waiting at most about 1 ms);
    // the count, 0 when nothing came, or a negative code.
    virtual int32_t read(uint8_t* buffer, int32_t length) = 0;
    // Every byte or an error: 0, or a negative code.
    virtual int32_t write(const uint8_t* bytes, int32_t length) = 0;
    // Drops input that is waiting.
    virtual void dropInput() {}
    // The file descriptor, -1 when the transport has none (TCP keeps its
    // socket separately).
    virtual int fd() const { return -1; }
    virtual int socket() const { return -1; }
    // Write total timeout; -8 when the OS refuses.
    virtual int32_t setWriteTimeout(int32_t /*ms*/) { return ZR_E_SETUP; }
    // Handshake lines (1 DTR, 2 RTS / 3 CTS, 4 DSR, 5 RING, 6 RLSD).
    virtual int32_t setLine(int32_t /*line*/, bool /*on*/) { return ZR_E_HANDSHAKE; }
    virtual int32_t getLine(int32_t /*line*/) { return ZR_E_ASCII_CHECKSUM; }
};

class UsbChannel {
  public:
    virtual ~UsbChannel() = default;
    // Sends one packet; the count written or a negative code.
    virtual int32_t writePacket(const uint8_t* bytes, int32_t length) = 0;
    // Receives one packet within timeoutMs (negative: the channel's read
    // timeout); the count, 0 when nothing came in time, negative on failure.
    virtual int32_t readPacket(uint8_t* buffer, int32_t capacity, int32_t timeoutMs) = 0;
    virtual void setReadTimeout(int32_t ms) = 0;
    // A descriptor to show as the USB read/write handle (nonzero).
    virtual int handleValue() const = 0;
};

}  // namespace zr
