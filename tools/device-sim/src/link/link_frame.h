// Link frames between host and reader, in the two forms the readers speak.
//
// ASCII form (every field after the start byte is printable):
//
//   +------+--------+--------+--------+-----------------+--------+------+
//   | 0x1F | target | source | letter | data            | check  | 0x04 |
//   |      | 2 hex  | 2 hex  | 1 byte | 2 hex per byte  | 2 hex  |      |
//   +------+--------+--------+--------+-----------------+--------+------+
//   check = ~(sum of the characters from target up to the last data digit)
//
// Binary form (the same fields as raw bytes, each one escaped):
//
//   +------+--------+--------+--------+--------------+-------+------+
//   | 0x1F | target | source | letter | data ...     | check | 0x04 |
//   +------+--------+--------+--------+--------------+-------+------+
//   check = ~(sum of target .. last data byte, unescaped)
//   escape: 0x02 0x03 0x04 0x1F 0xA0 travel as 0xA0, byte + 0x60
//   (an escape pair adds exactly 0x100, so the sum is the same either way)
//
// A frame for the address query "N" carries target 00.
#pragma once

#include "bytes.h"

namespace devsim {

inline constexpr std::uint8_t kFrameStart = 0x1F;
inline constexpr std::uint8_t kFrameEnd = 0x04;
inline constexpr std::uint8_t kEscape = 0xA0;

struct LinkFrame {
    std::uint8_t target = 0;
    std::uint8_t source = 0;
    std::uint8_t letter = 0;
    Bytes data;
};

struct DecodedFrame {
    LinkFrame frame;
    bool wellFormed = false;  // fields could be read at all
    bool checksumOk = false;  // meaningful only when well formed
};

// `corruptChecksum` sends a checksum that is off by one, for fault injection.
Bytes encodeAsciiFrame(const LinkFrame& frame, bool corruptChecksum = false);
Bytes encodeBinaryFrame(const LinkFrame& frame, bool corruptChecksum = false);

// `raw` is a complete frame from 0x1F to 0x04 inclusive.
DecodedFrame decodeAsciiFrame(ByteView raw);
DecodedFrame decodeBinaryFrame(ByteView raw);

// True when the frame's address fields and length fit the ASCII form; used to
// tell the two forms apart when the device accepts both.
bool looksLikeAsciiFrame(ByteView raw);

}  // namespace devsim
