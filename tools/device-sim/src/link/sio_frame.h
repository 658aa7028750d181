// SIO frames, spoken by one reader family instead of link frames.
//
//   +------+------+------+--------+--------+----------------+-------+------+
//   | 0xA5 | kind | dest | source | letter | data (escaped)  | check | 0x7C |
//   +------+------+------+--------+--------+----------------+-------+------+
//   kind 0x09: command or answer (carries letter and data)
//   kind 0x02: acknowledgement (no letter, no data)
//   dest/source: the host is 0x01; commands from the host go to 0x1F,
//                frames from the device carry the device address as source
//   check = ~(sum of every byte before it from 0xA5 on, as sent), escaped
//   escape: 0x7C 0xA5 0xDA travel as 0xDA, byte + 0x26
//
// Frames of odd kind are acknowledged by the receiver; even kinds are not.
// The host sends its acknowledgements unescaped.
#pragma once

#include "bytes.h"

namespace devsim {

inline constexpr std::uint8_t kSioStart = 0xA5;
inline constexpr std::uint8_t kSioEnd = 0x7C;
inline constexpr std::uint8_t kSioEscape = 0xDA;
inline constexpr std::uint8_t kSioCommand = 0x09;
inline constexpr std::uint8_t kSioAck = 0x02;
inline constexpr std::uint8_t kSioHost = 0x01;
inline constexpr std::uint8_t kSioDeviceDest = 0x1F;

struct SioFrame {
    std::uint8_t kind = kSioCommand;
    std::uint8_t dest = 0;
    std::uint8_t source = 0;
    std::uint8_t letter = 0;  // command and answer frames only
    Bytes data;
    bool isAck() const { return kind == kSioAck; }
};

struct DecodedSio {
    SioFrame frame;
    bool wellFormed = false;
    bool checksumOk = false;
};

Bytes encodeSioFrame(const SioFrame& frame, bool corruptChecksum = false);
// `raw` runs from 0xA5 to 0x7C inclusive.
DecodedSio decodeSioFrame(ByteView raw);

}  // namespace devsim
