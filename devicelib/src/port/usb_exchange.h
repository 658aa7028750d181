// USB packets and the exchange of one command with a USB device.
//
//   byte  host -> device        device -> host
//   0     0x10                  0x10
//   1     0x78 ('x')            0x78
//   2     0xA1                  (not examined)
//   3     command code          0x24 '$' keep-alive, 0x01 done, 0x03 error,
//                               anything else: an answer with that command
//   4..   command data          answer data; for an error byte 6 is the
//                               error number
//
// Special packets: open = 10 78, close = 10 F8. A packet that does not start
// with 10 78 counts as nothing received.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace zr {

inline constexpr int32_t kMaxUsbCommandData = 1035;
inline constexpr int32_t kUsbReadCapacity = 1055;

enum class UsbPacketKind { Ignored, KeepAlive, Done, Error, Answer };

// What a packet from the device is (Ignored: not ours or shorter than 4).
UsbPacketKind classifyUsbPacket(const uint8_t* packet, int32_t length);

// Sends `code` with its data and waits for done or error within timeoutMs
// (keep-alives restart the wait). Answers on the way become the port's
// answer command and data. 0, -1000 - error number, -12, -10, or a
// transport code.
int32_t usbExchange(ZRPort& port, uint8_t code, const uint8_t* data, int32_t length,
                    int32_t timeoutMs);
// Stores an answer packet as the port's answer command and data.
void storeUsbAnswer(ZRPort& port, const uint8_t* packet, int32_t length);

// The open packet and its answer: 0, or -5 when the device does not answer
// 10 78.
int32_t usbOpenHandshake(ZRPort& port);
// The close packet and one packet of answer.
void usbCloseHandshake(ZRPort& port);

}  // namespace zr
