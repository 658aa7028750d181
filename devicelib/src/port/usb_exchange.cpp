/*
 * Builds and parses the USB packets of the device protocol and runs one command exchange over the
 * port's USB access object. usbExchange frames the command, writes it, then reads packets and
 * sorts each with classifyUsbPacket until a done or error packet or the timeout ends the wait.
 * Answer packets seen on the way each overwrite the port's answer through storeUsbAnswer, so only
 * the last one before done remains. usbOpenHandshake sets the read timeout to 1000 ms once the
 * device answers, and usbCloseHandshake ignores every failure.
 */
#include "port/usb_exchange.h"

#include <cstring>

#include "frame/settings.h"
#include "port/transport.h"

namespace zr {

UsbPacketKind classifyUsbPacket(const uint8_t* packet, int32_t length) {
    // Byte 2 of a device packet is never looked at; a packet shorter than 4 bytes or with another
    // prefix is skipped by the caller's loop.
    if (length < 4 || packet[0] != 0x10 || packet[1] != 0x78) return UsbPacketKind::Ignored;
    switch (packet[3]) {
        case 0x24:
            return UsbPacketKind::KeepAlive;
        case 0x01:
            return UsbPacketKind::Done;
        case 0x03:
            return UsbPacketKind::Error;
        default:
            return UsbPacketKind::Answer;
    }
}

void storeUsbAnswer(ZRPort& port, const uint8_t* packet, int32_t length) {
    // usbExchange passes only packets classified as answers, which have at least 4 bytes, so
    // packet[3] exists; the data count is clamped to 0..kMaxAnswerData.
    int32_t n = length - 4;
    if (n > kMaxAnswerData) n = kMaxAnswerData;
    if (n < 0) n = 0;
    port.answer.command = packet[3];
    std::memcpy(port.answer.data, packet + 4, static_cast<size_t>(n));
    // Zeroing the rest of the buffer keeps no bytes of an earlier, longer answer behind the new
    // one.
    std::memset(port.answer.data + n, 0, sizeof port.answer.data - static_cast<size_t>(n));
    port.answer.length = n;
}

int32_t usbExchange(ZRPort& port, uint8_t code, const uint8_t* data, int32_t length,
                    int32_t timeoutMs) {
    if (!port.connection.usbAccess) return ZR_E_SETUP;
    if (length < 0 || length > kMaxUsbCommandData) return ZR_E_TOO_LONG;
    // Room for the 4 header bytes plus at most kMaxUsbCommandData, which the length check above
    // guarantees.
    uint8_t out[4 + kMaxUsbCommandData];
    out[0] = 0x10;
    out[1] = 0x78;
    out[2] = 0xA1;
    out[3] = code;
    if (length > 0) std::memcpy(out + 4, data, static_cast<size_t>(length));
    int32_t w = port.connection.usbAccess->writePacket(out, length + 4);
    if (w < 0) return w;

    uint8_t in[kUsbReadCapacity];
    uint32_t start = tickMs();
    for (;;) {
        // The unsigned tick difference stays correct across counter wraparound; e.g. timeoutMs 500
        // with 120 ms gone gives left 380 as readPacket's wait.
        int32_t left = timeoutMs - static_cast<int32_t>(tickMs() - start);
        if (left <= 0) return ZR_E_TIMEOUT;
        int32_t n = port.connection.usbAccess->readPacket(in, sizeof in, left);
        if (n < 0) return n;
        switch (classifyUsbPacket(in, n)) {
            case UsbPacketKind::Ignored:
                break;
            case UsbPacketKind::KeepAlive:
                // A keep-alive restarts the clock, so the device gets a full timeoutMs again after
                // each one.
                start = tickMs();
                break;
            case UsbPacketKind::Done:
                return 0;
            case UsbPacketKind::Error:
                // The error number is byte 6 only when the packet has more than 6 bytes, otherwise
                // 0.
                return ZR_E_DEVICE(n > 6 ? in[6] : 0);
            case UsbPacketKind::Answer:
                // An answer does not end the exchange; the loop keeps waiting for done or error.
                storeUsbAnswer(port, in, n);
                break;
        }
    }
}

int32_t usbOpenHandshake(ZRPort& port) {
    static constexpr uint8_t kOpen[2] = {0x10, 0x78};
    if (port.connection.usbAccess->writePacket(kOpen, 2) < 0) return ZR_E_OPEN;
    uint8_t in[64];
    // At most three reads; packets that are not exactly 2 bytes are skipped, and the first 2-byte
    // packet decides success or failure.
    for (int i = 0; i < 3; ++i) {
        int32_t n = port.connection.usbAccess->readPacket(in, sizeof in, -1);
        if (n != 2) continue;
        if (in[0] != 0x10 || in[1] != 0x78) return ZR_E_OPEN;
        port.connection.usbAccess->setReadTimeout(1000);
        return 0;
    }
    return ZR_E_OPEN;
}

void usbCloseHandshake(ZRPort& port) {
    static constexpr uint8_t kClose[2] = {0x10, 0xF8};
    // Without USB access or when the close packet cannot be written, no answer is read.
    if (!port.connection.usbAccess || port.connection.usbAccess->writePacket(kClose, 2) < 0) return;
    uint8_t in[32];
    (void)port.connection.usbAccess->readPacket(in, sizeof in, -1);
}

}  // namespace zr
