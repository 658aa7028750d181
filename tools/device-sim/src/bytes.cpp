/*
 * Converts byte strings to and from upper-case hex text.
 */
#include "bytes.h"

namespace devsim {

std::string toHex(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

int hexDigitValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<Bytes> fromHex(std::string_view text) {
    Bytes out;
    int high = -1;
    // high holds the first digit of a pair. A blank is allowed only between pairs, so "1F 30"
    // gives 0x1F 0x30 while "1 F" is rejected. Empty text gives an empty result.
    for (char ch : text) {
        if (ch == ' ' || ch == '\t') {
            if (high >= 0) return std::nullopt;
            continue;
        }
        int v = hexDigitValue(static_cast<std::uint8_t>(ch));
        if (v < 0) return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0) return std::nullopt;
    return out;
}

}  // namespace devsim
