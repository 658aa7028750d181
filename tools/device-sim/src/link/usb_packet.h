// Packets of devices attached by USB (carried over a packet socket, one
// packet per message).
//
//   host to device:  0x10 0x78 0xA1 code data...      (data at most 1035 bytes)
//   device to host:  0x10 0x78 0x00 status data...
//     status 0x24 keep-alive, 0x01 done, 0x03 error (error number in byte 6),
//     anything else an answer whose data are the bytes from 4 on
//   open:  0x10 0x78 (answered with the same two bytes)
//   close: 0x10 0xF8 (answered with the same two bytes)
//
// A link command travels with code 0x47: letter followed by its data. The
// device answers "H" "Q" (taken), then done, then one more packet whose byte
// 4 is the answer letter and whose bytes 5.. are the answer data.
#pragma once

#include "bytes.h"

namespace devsim {

inline constexpr std::uint8_t kUsbLead0 = 0x10;
inline constexpr std::uint8_t kUsbLead1 = 0x78;
inline constexpr std::uint8_t kUsbCloseLead1 = 0xF8;
inline constexpr std::uint8_t kUsbHostMark = 0xA1;
inline constexpr std::uint8_t kUsbKeepAlive = 0x24;
inline constexpr std::uint8_t kUsbDone = 0x01;
inline constexpr std::uint8_t kUsbError = 0x03;
inline constexpr std::uint8_t kUsbLinkCommand = 0x47;
inline constexpr std::size_t kUsbMaxCommandData = 1035;

struct UsbRequest {
    enum class Kind { Open, Close, Command, Malformed };
    Kind kind = Kind::Malformed;
    std::uint8_t code = 0;
    Bytes data;
};

UsbRequest parseUsbRequest(ByteView packet);

// Device packet: 0x10 0x78 0x00 status data...
Bytes encodeUsbReply(std::uint8_t status, ByteView data = {});
// Error packet: status 0x03, the error number in byte 6.
Bytes encodeUsbError(std::uint8_t errorNumber);

}  // namespace devsim
