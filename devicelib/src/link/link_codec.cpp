/*
 * Builds and parses link frames in two encodings: ASCII frames carry target, source and data as
 * two hex digits each, and binary frames carry raw bytes with control values escaped. Both
 * encodings run from kFrameStart to kFrameEnd, send target 0 for command 'N', and end with the
 * complement of an 8-bit sum. The decoders return 0, their encoding's checksum error, or
 * kEchoFrame when the source is our own address. They follow DecodeRules for skipping the checksum
 * and for checking 'A' sizes.
 */
#include "link/link_codec.h"

#include <cstring>

#include "zorlink32.h"

namespace zr {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

inline uint8_t* putHex(uint8_t* p, uint8_t v) {
    p[0] = static_cast<uint8_t>(kHex[v >> 4]);
    p[1] = static_cast<uint8_t>(kHex[v & 0x0F]);
    return p + 2;
}

// -1 for a character that is no hex digit (either case accepted).
inline int hexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

inline int hexPair(const uint8_t* p) {
    int hi = hexValue(p[0]), lo = hexValue(p[1]);
    return hi < 0 || lo < 0 ? -1 : (hi << 4) | lo;
}

inline bool needsEscape(uint8_t b) {
    return b == 0x02 || b == 0x03 || b == 0x04 || b == 0x1F || b == kBinaryEscape;
}

// An escaped byte travels as kBinaryEscape followed by the byte plus 0x60, and the decoder
// subtracts 0x60 again: 0x03 is sent as the escape byte, then 0x63.
inline uint8_t* putEscaped(uint8_t* p, uint8_t b) {
    if (needsEscape(b)) {
        *p++ = kBinaryEscape;
        *p++ = static_cast<uint8_t>(b + 0x60);
    } else {
        *p++ = b;
    }
    return p;
}

// "A" answers under size check: the first data byte counts the rest.
inline bool sizeOk(const LinkFrame& f, const DecodeRules& rules) {
    if (!rules.sizeCheck || f.command != 'A') return true;
    // For example, a length of 4 passes only when data[0] is 3; an empty 'A' answer fails.
    return f.length >= 1 && f.data[0] == f.length - 1;
}

}  // namespace

int32_t encodeAsciiFrame(uint8_t target, uint8_t source, uint8_t command, const uint8_t* data,
                         int32_t length, uint8_t* out) {
    uint8_t* p = out;
    *p++ = kFrameStart;
    p = putHex(p, command == 'N' ? 0 : target);
    p = putHex(p, source);
    *p++ = command;
    for (int32_t i = 0; i < length; ++i) p = putHex(p, data[i]);
    uint8_t sum = 0;
    // The ASCII checksum sums the hex characters as sent, from the target digits through the last
    // data digit, not the byte values they encode.
    for (const uint8_t* q = out + 1; q < p; ++q) sum = static_cast<uint8_t>(sum + *q);
    p = putHex(p, static_cast<uint8_t>(~sum));
    *p++ = kFrameEnd;
    return static_cast<int32_t>(p - out);
}

int32_t encodeBinaryFrame(uint8_t target, uint8_t source, uint8_t command, const uint8_t* data,
                          int32_t length, uint8_t* out) {
    uint8_t* p = out;
    *p++ = kFrameStart;
    uint8_t t = command == 'N' ? 0 : target;
    uint8_t sum = static_cast<uint8_t>(t + source + command);
    p = putEscaped(p, t);
    p = putEscaped(p, source);
    p = putEscaped(p, command);
    for (int32_t i = 0; i < length; ++i) {
        sum = static_cast<uint8_t>(sum + data[i]);
        p = putEscaped(p, data[i]);
    }
    p = putEscaped(p, static_cast<uint8_t>(~sum));
    *p++ = kFrameEnd;
    return static_cast<int32_t>(p - out);
}

int32_t decodeAsciiFrame(const uint8_t* raw, int32_t length, const DecodeRules& rules,
                         LinkFrame& out) {
    // A frame is 9 characters (start, 4 address digits, command, 2 checksum digits, end) plus two
    // per data byte, so 13 characters hold 2 data bytes; an odd excess is rejected.
    if (length < 9 || (length - 9) % 2 != 0 || length > kMaxRawFrame) return ZR_E_ASCII_CHECKSUM;
    if (raw[0] != kFrameStart || raw[length - 1] != kFrameEnd) return ZR_E_ASCII_CHECKSUM;
    int target = hexPair(raw + 1), source = hexPair(raw + 3);
    if (target < 0 || source < 0) return ZR_E_ASCII_CHECKSUM;
    // Own echoes are recognised before the data and checksum are examined.
    if (source == rules.ownSource) return kEchoFrame;
    out.target = static_cast<uint8_t>(target);
    out.source = static_cast<uint8_t>(source);
    out.command = raw[5];
    out.length = (length - 9) / 2;
    for (int32_t i = 0; i < out.length; ++i) {
        int v = hexPair(raw + 6 + 2 * i);
        if (v < 0) return ZR_E_ASCII_CHECKSUM;
        out.data[i] = static_cast<uint8_t>(v);
    }
    int check = hexPair(raw + length - 3);
    if (check < 0) return ZR_E_ASCII_CHECKSUM;
    if (!rules.noCheck) {
        uint8_t sum = 0;
        for (int32_t i = 1; i < length - 3; ++i) sum = static_cast<uint8_t>(sum + raw[i]);
        if (static_cast<uint8_t>(~sum) != check) return ZR_E_ASCII_CHECKSUM;
    }
    return sizeOk(out, rules) ? 0 : ZR_E_ASCII_CHECKSUM;
}

int32_t decodeBinaryFrame(uint8_t* raw, int32_t length, const DecodeRules& rules, LinkFrame& out,
                          int32_t* unescapedLength) {
    // Six bytes is the shortest frame: start, target, source, command, checksum, end.
    if (length < 6 || length > kMaxRawFrame) return ZR_E_CHECKSUM;
    if (raw[0] != kFrameStart || raw[length - 1] != kFrameEnd) return ZR_E_CHECKSUM;
    // Unescape the body in place; the write position never passes the read
    // position.
    int32_t w = 1;
    for (int32_t r = 1; r < length - 1; ++r) {
        uint8_t b = raw[r];
        if (b == kBinaryEscape) {
            if (r + 1 >= length - 1) return ZR_E_CHECKSUM;  // escape without its partner
            b = static_cast<uint8_t>(raw[++r] - 0x60);
        }
        raw[w++] = b;
    }
    raw[w++] = kFrameEnd;
    *unescapedLength = w;
    int32_t body = w - 2;  // target .. checksum
    // Checked after unescaping, because escapes can shrink a frame that passed the raw length test
    // to fewer than four body bytes.
    if (body < 4) return ZR_E_CHECKSUM;
    const uint8_t* b = raw + 1;
    if (b[1] == rules.ownSource) return kEchoFrame;
    out.target = b[0];
    out.source = b[1];
    out.command = b[2];
    // The body holds target, source, command, data and checksum, so the data length is body - 4.
    out.length = body - 4;
    std::memcpy(out.data, b + 3, static_cast<size_t>(out.length));
    if (!rules.noCheck) {
        uint8_t sum = 0;
        for (int32_t i = 0; i < body - 1; ++i) sum = static_cast<uint8_t>(sum + b[i]);
        if (static_cast<uint8_t>(~sum) != b[body - 1]) return ZR_E_CHECKSUM;
    }
    return sizeOk(out, rules) ? 0 : ZR_E_CHECKSUM;
}

// text must hold length + 1 characters for an ASCII frame, and 2 × length - 2 for a binary frame
// of 4 or more bytes.
void frameText(const uint8_t* frame, int32_t length, bool binary, char* text) {
    if (!binary) {
        std::memcpy(text, frame, static_cast<size_t>(length));
        text[length] = 0;
        return;
    }
    char* p = text;
    for (int32_t i = 0; i < length; ++i) {
        // Binary text keeps the start byte, the byte at position 3 (the command in an unescaped
        // frame) and the end byte as characters, and writes every other byte as two hex digits.
        if (i == 0 || i == 3 || i == length - 1) {
            *p++ = static_cast<char>(frame[i]);
        } else {
            *p++ = kHex[frame[i] >> 4];
            *p++ = kHex[frame[i] & 0x0F];
        }
    }
    *p = 0;
}

}  // namespace zr
