// SIO frames (one reader family speaks these instead of link frames).
//
//   0xA5 | kind | dest | src | C | data... | K | 0x7C
//
//   kind: 0x09 command or answer, 0x02 acknowledgement (no C, no data)
//   dest: 0x1F on commands from the host, 0x01 on frames for the host
//   src:  0x01 from the host, the device address from the device
//   data and K escaped: 0x7C, 0xA5, 0xDA go as 0xDA, byte + 0x26
//   K: complement of the 8-bit sum of every byte before it as sent
//
// The host acknowledges odd kinds with A5 02 <device> 01 K 7C (unescaped).
#pragma once

#include <cstdint>

namespace zr {

inline constexpr uint8_t kSioStart = 0xA5;
inline constexpr uint8_t kSioEnd = 0x7C;
inline constexpr uint8_t kSioEscape = 0xDA;
inline constexpr uint8_t kSioCommand = 0x09;
inline constexpr uint8_t kSioAck = 0x02;
inline constexpr int32_t kMaxSioData = 255;
inline constexpr int32_t kSioCapacity = 5 + 2 * (kMaxSioData + 1) + 1;
inline constexpr int32_t kMaxSioRaw = 253;

struct SioFrame {
    uint8_t kind = 0;
    uint8_t dest = 0;
    uint8_t source = 0;
    bool hasCommand = false;  // false for an acknowledgement
    uint8_t command = 0;
    uint8_t data[kMaxSioRaw] = {};
    int32_t length = 0;
};

// A command frame from the host; its length (out: kSioCapacity bytes).
int32_t encodeSioCommand(uint8_t command, const uint8_t* data, int32_t length, uint8_t* out);
// The host's acknowledgement to a device (6 bytes).
int32_t encodeSioAck(uint8_t deviceAddress, uint8_t* out);

// Decodes a raw frame from its 0xA5 to its 0x7C: 0, -1 malformed, -55 bad
// checksum, -13 empty.
int32_t decodeSioFrame(const uint8_t* raw, int32_t length, SioFrame& out);

// Collects bytes up to an end byte; a 0xA5 starts over.
class SioCollector {
  public:
    bool feed(uint8_t byte) {
        if (byte == kSioStart) {
            started_ = true;
            length_ = 0;
        } else if (!started_) {
            return false;
        }
        if (length_ >= kMaxSioRaw) length_ = 0;  // overlong: wraps, decodes as malformed
        buffer_[length_++] = byte;
        if (byte == kSioEnd) {
            started_ = false;
            return true;
        }
        return false;
    }
    const uint8_t* frame() const { return buffer_; }
    int32_t length() const { return length_; }

  private:
    uint8_t buffer_[kMaxSioRaw] = {};
    int32_t length_ = 0;
    bool started_ = false;
};

}  // namespace zr
