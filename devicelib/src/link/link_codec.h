// Link frames on the wire, and their encoding and decoding.
//
// ASCII form (default): every field after the start byte is printable.
//
//   0x1F | TT | SS | C | D1D1 D2D2 ... | KK | 0x04
//   start  target source command  data as hex pairs  checksum end
//
//   TT/SS: addresses as two upper-case hex digits ("00" as target of "N").
//   KK: complement of the 8-bit sum of the characters from TT up to the
//   last data digit. n data bytes make 9 + 2n bytes.
//
// Binary form (binary mode or OPOS):
//
//   0x1F | T | S | C | D1 D2 ... | K | 0x04       each of T..K escaped
//
//   Escape: 0x02, 0x03, 0x04, 0x1F, 0xA0 go as 0xA0, byte + 0x60.
//   K: complement of the 8-bit sum of T..last data byte; an escape pair
//   adds exactly 0x100, so the sum is the same escaped or not.
//   n data bytes make 6 + n bytes unescaped.
//
// Receiving: a 0x1F starts a frame; from position 5 on a 0x04 ends it. A
// frame is at most 253 bytes; anything longer is corrupt.
#pragma once

#include <cstdint>

namespace zr {

inline constexpr uint8_t kFrameStart = 0x1F;
inline constexpr uint8_t kFrameEnd = 0x04;
inline constexpr uint8_t kBinaryEscape = 0xA0;
inline constexpr int32_t kMaxFrameData = 124;  // 2 * n + 6 must not exceed 255
inline constexpr int32_t kMaxRawFrame = 253;
// Room for the longest encoded frame (binary: every byte escaped).
inline constexpr int32_t kFrameCapacity = 1 + 2 * (3 + kMaxFrameData + 1) + 1;

struct LinkFrame {
    uint8_t target = 0;
    uint8_t source = 0;
    uint8_t command = 0;
    uint8_t data[kMaxRawFrame] = {};
    int32_t length = 0;
};

struct DecodeRules {
    uint8_t ownSource = 0;   // frames from this address are our own echo
    bool noCheck = false;    // accept without checksum test
    bool sizeCheck = false;  // "A" answers: first data byte = data bytes after it
};

// Encoded frame length, written to out (kFrameCapacity bytes).
int32_t encodeAsciiFrame(uint8_t target, uint8_t source, uint8_t command, const uint8_t* data,
                         int32_t length, uint8_t* out);
int32_t encodeBinaryFrame(uint8_t target, uint8_t source, uint8_t command, const uint8_t* data,
                          int32_t length, uint8_t* out);

// Decode results besides 0 (a frame) and negative codes.
inline constexpr int32_t kEchoFrame = 1;

// Decodes a complete raw frame (start to end byte). 0 with `out` filled,
// kEchoFrame for our own echo, -18 for anything corrupt.
int32_t decodeAsciiFrame(const uint8_t* raw, int32_t length, const DecodeRules& rules,
                         LinkFrame& out);
// The same for the binary form; corrupt frames give -19. `raw` is
// unescaped in place and *unescapedLength gets its new length (start and
// end byte included).
int32_t decodeBinaryFrame(uint8_t* raw, int32_t length, const DecodeRules& rules, LinkFrame& out,
                          int32_t* unescapedLength);

// Collects bytes into a raw frame.
class FrameCollector {
  public:
    // Takes one byte; true when it completed a frame (then frame()/length()
    // hold it until the next feed).
    bool feed(uint8_t byte) {
        if (byte == kFrameStart) {
            started_ = true;
            overflow_ = false;
            length_ = 0;
        } else if (!started_) {
            return false;  // noise before a start byte
        }
        if (length_ >= kMaxRawFrame) {
            overflow_ = true;
            length_ = 1;  // keep the start byte, go on until the end byte
        }
        buffer_[length_++] = byte;
        if (byte == kFrameEnd && length_ > 5) {
            started_ = false;
            return true;
        }
        return false;
    }
    void reset() {
        started_ = overflow_ = false;
        length_ = 0;
    }
    // True when the completed frame was longer than a frame can be.
    bool overflowed() const { return overflow_; }
    uint8_t* frame() { return buffer_; }
    int32_t length() const { return length_; }

  private:
    uint8_t buffer_[kMaxRawFrame + 3] = {};
    int32_t length_ = 0;
    bool started_ = false;
    bool overflow_ = false;
};

// Printable copy of an encoded frame for ZR_S's text buffer: ASCII as it
// is; binary with its first, fourth and last byte as they are and every
// other byte as two hex digits. Zero-terminated.
void frameText(const uint8_t* frame, int32_t length, bool binary, char* text);

}  // namespace zr
