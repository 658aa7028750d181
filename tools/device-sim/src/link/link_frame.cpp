/*
 * Encodes and decodes link frames in ASCII and binary form. Both encoders lay out target, source,
 * letter and data, sum them into a one-byte complement checksum (optionally bumped by one) and
 * wrap the result in start and end bytes. The decoders reverse this and report separately whether
 * the fields could be read and whether the checksum matched.
 */
#include "link/link_frame.h"

namespace devsim {

namespace {

// The sum may exceed a byte; only the low eight bits survive the cast. For example, 0x30 + 0x31 =
// 0x61, whose complement is 0x9E.
std::uint8_t complementOfSum(ByteView bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return static_cast<std::uint8_t>(~sum);
}

// Upper-case digits, high nibble first: 0x3C becomes "3C".
void appendHexByte(Bytes& out, std::uint8_t b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.push_back(static_cast<std::uint8_t>(kDigits[b >> 4]));
    out.push_back(static_cast<std::uint8_t>(kDigits[b & 0x0F]));
}

bool needsEscape(std::uint8_t b) {
    return b == 0x02 || b == 0x03 || b == 0x04 || b == kFrameStart || b == kEscape;
}

void appendEscaped(Bytes& out, std::uint8_t b) {
    if (needsEscape(b)) {
        out.push_back(kEscape);
        // Adding 0x60 moves 0x1F to 0x7F and 0x04 to 0x64; 0xA0 wraps to 0x00. None of these
        // results needs escaping again.
        out.push_back(static_cast<std::uint8_t>(b + 0x60));
    } else {
        out.push_back(b);
    }
}

// Returns -1 if either character is not a hex digit. The caller must ensure that at + 1 is inside
// raw.
int hexPair(ByteView raw, std::size_t at) {
    int high = hexDigitValue(raw[at]);
    int low = hexDigitValue(raw[at + 1]);
    if (high < 0 || low < 0) return -1;
    return high << 4 | low;
}

}  // namespace

Bytes encodeAsciiFrame(const LinkFrame& frame, bool corruptChecksum) {
    Bytes out;
    // Nine fixed bytes: start, four address digits, letter, two check digits and end.
    out.reserve(9 + 2 * frame.data.size());
    out.push_back(kFrameStart);
    appendHexByte(out, frame.target);
    appendHexByte(out, frame.source);
    out.push_back(frame.letter);
    for (std::uint8_t b : frame.data) appendHexByte(out, b);
    // The sum runs over the characters as sent, from the first target digit on, excluding the
    // start byte.
    std::uint8_t check = complementOfSum(ByteView(out).subspan(1));
    if (corruptChecksum) ++check;
    appendHexByte(out, check);
    out.push_back(kFrameEnd);
    return out;
}

Bytes encodeBinaryFrame(const LinkFrame& frame, bool corruptChecksum) {
    // The checksum is computed over unescaped bytes, before escaping.
    Bytes plain{frame.target, frame.source, frame.letter};
    plain.insert(plain.end(), frame.data.begin(), frame.data.end());
    std::uint8_t check = complementOfSum(plain);
    if (corruptChecksum) ++check;
    plain.push_back(check);

    Bytes out;
    out.reserve(plain.size() * 2 + 2);
    out.push_back(kFrameStart);
    for (std::uint8_t b : plain) appendEscaped(out, b);
    out.push_back(kFrameEnd);
    return out;
}

bool looksLikeAsciiFrame(ByteView raw) {
    // An ASCII frame always has odd length, 9 plus 2 per data byte. Positions 1-4 are address
    // digits, 5 is the letter (any byte), and from 6 up to before the end byte come data and check
    // digits.
    if (raw.size() < 9 || raw.size() % 2 == 0) return false;
    for (std::size_t i = 1; i <= 4; ++i)
        if (hexDigitValue(raw[i]) < 0) return false;
    for (std::size_t i = 6; i + 1 < raw.size(); ++i)
        if (hexDigitValue(raw[i]) < 0) return false;
    return true;
}

DecodedFrame decodeAsciiFrame(ByteView raw) {
    DecodedFrame result;
    if (!looksLikeAsciiFrame(raw) || raw.front() != kFrameStart || raw.back() != kFrameEnd)
        return result;
    result.frame.target = static_cast<std::uint8_t>(hexPair(raw, 1));
    result.frame.source = static_cast<std::uint8_t>(hexPair(raw, 3));
    result.frame.letter = raw[5];
    // For an 11-byte frame, one data byte sits at 6-7 and the check at 8-9.
    std::size_t checkAt = raw.size() - 3;
    for (std::size_t i = 6; i < checkAt; i += 2)
        result.frame.data.push_back(static_cast<std::uint8_t>(hexPair(raw, i)));
    result.wellFormed = true;
    std::uint8_t expected = complementOfSum(raw.subspan(1, checkAt - 1));
    result.checksumOk = hexPair(raw, checkAt) == expected;
    return result;
}

DecodedFrame decodeBinaryFrame(ByteView raw) {
    DecodedFrame result;
    if (raw.size() < 2 || raw.front() != kFrameStart || raw.back() != kFrameEnd) return result;
    Bytes plain;
    plain.reserve(raw.size());
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i] == kEscape) {
            // The escaped byte would be the end byte itself, so the frame is rejected.
            if (i + 2 >= raw.size()) return result;  // escape with nothing after it
            // Subtraction wraps back: 0x00 - 0x60 gives 0xA0.
            plain.push_back(static_cast<std::uint8_t>(raw[++i] - 0x60));
        } else {
            plain.push_back(raw[i]);
        }
    }
    // At least target, source, letter and check must remain after unescaping.
    if (plain.size() < 4) return result;
    result.frame.target = plain[0];
    result.frame.source = plain[1];
    result.frame.letter = plain[2];
    result.frame.data.assign(plain.begin() + 3, plain.end() - 1);
    result.wellFormed = true;
    result.checksumOk = complementOfSum(ByteView(plain).first(plain.size() - 1)) == plain.back();
    return result;
}

}  // namespace devsim
