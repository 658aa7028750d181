// Security keys are given as texts of hex digits. Every two characters make
// one byte, high digit first. A character above '9' counts by its code
// plus 9 in the low four bits, so 'A'..'F' and 'a'..'f' both read as
// 10..15; other characters are not refused (the reader judges the key).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zr {

inline uint8_t hexDigitValue(char c) {
    const auto u = static_cast<uint8_t>(c);
    return u <= '9' ? static_cast<uint8_t>(u & 0x0F) : static_cast<uint8_t>((u + 9) & 0x0F);
}

// Converts 2 * count characters of `text` into count bytes.
inline void hexToBytes(const char* text, uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>((hexDigitValue(text[2 * i]) << 4) |
                                      hexDigitValue(text[2 * i + 1]));
    }
}

}  // namespace zr
