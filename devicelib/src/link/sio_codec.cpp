/*
 * Builds the host's SIO frames and parses received ones. Encoding writes a fixed unescaped head,
 * escapes each data byte and the checksum, and sums the bytes as written, escape pairs included.
 * Decoding unescapes the body and sums the raw bytes before the checksum the same way. Only then
 * does it split the body into kind, addresses, letter and data.
 */
#include "link/sio_codec.h"

#include <cstring>

#include "zorlink32.h"

namespace zr {
namespace {

inline bool needsEscape(uint8_t b) {
    return b == kSioEnd || b == kSioStart || b == kSioEscape;
}

// 0x7C goes as 0xDA 0xA2, 0xA5 as 0xDA 0xCB and 0xDA as 0xDA 0x00; the returned pointer is one
// past what was written.
inline uint8_t* putEscaped(uint8_t* p, uint8_t b) {
    if (needsEscape(b)) {
        *p++ = kSioEscape;
        *p++ = static_cast<uint8_t>(b + 0x26);
    } else {
        *p++ = b;
    }
    return p;
}

}  // namespace

int32_t encodeSioCommand(uint8_t command, const uint8_t* data, int32_t length, uint8_t* out) {
    uint8_t* p = out;
    *p++ = kSioStart;
    *p++ = kSioCommand;
    *p++ = 0x1F;
    *p++ = 0x01;
    *p++ = command;
    for (int32_t i = 0; i < length; ++i) p = putEscaped(p, data[i]);
    uint8_t sum = 0;
    for (const uint8_t* q = out; q < p; ++q) sum = static_cast<uint8_t>(sum + *q);
    p = putEscaped(p, static_cast<uint8_t>(~sum));
    *p++ = kSioEnd;
    return static_cast<int32_t>(p - out);
}

int32_t encodeSioAck(uint8_t deviceAddress, uint8_t* out) {
    out[0] = kSioStart;
    out[1] = kSioAck;
    out[2] = deviceAddress;
    out[3] = 0x01;
    // For device 0x05 the sum is 0xAD and the checksum 0x52; nothing in this frame is escaped.
    out[4] = static_cast<uint8_t>(~(out[0] + out[1] + out[2] + out[3]));
    out[5] = kSioEnd;
    return 6;
}

int32_t decodeSioFrame(const uint8_t* raw, int32_t length, SioFrame& out) {
    if (length < 3 || raw[0] != kSioStart || raw[length - 1] != kSioEnd) return ZR_E_HANDLE;
    // Unescape everything between start and end, remembering where the
    // last item (the checksum) began in the raw bytes.
    uint8_t body[kMaxSioRaw];
    // lastStart ends at the raw index where the checksum item begins, escaped or not, so the sum
    // below covers exactly what the encoder summed.
    int32_t n = 0, lastStart = 1;
    for (int32_t r = 1; r < length - 1; ++r) {
        lastStart = r;
        uint8_t b = raw[r];
        if (b == kSioEscape) {
            if (r + 1 >= length - 1) return ZR_E_HANDLE;
            b = static_cast<uint8_t>(raw[++r] - 0x26);
        }
        body[n++] = b;
    }
    if (n == 0) return ZR_E_NO_CARD;
    uint8_t sum = 0;
    for (int32_t i = 0; i < lastStart; ++i) sum = static_cast<uint8_t>(sum + raw[i]);
    int32_t fields = n - 1;  // without the checksum
    if (fields == 0) return ZR_E_NO_CARD;
    if (fields < 3 || body[1] != 0x01) return ZR_E_HANDLE;
    if (static_cast<uint8_t>(~sum) != body[n - 1]) return ZR_E_CHECK;
    out.kind = body[0];
    out.dest = body[1];
    out.source = body[2];
    out.hasCommand = fields > 3;
    out.command = out.hasCommand ? body[3] : 0;
    // A body of kind, dest, src, C, d1, d2, K gives 6 fields and 2 data bytes.
    out.length = fields > 4 ? fields - 4 : 0;
    std::memcpy(out.data, body + 4, static_cast<size_t>(out.length));
    return 0;
}

}  // namespace zr
