/*
 * Converts between windows-1252 bytes, Unicode code points and UTF-8. The byte/code-point pair
 * shares one table for 0x80..0x9F; every other byte maps to the code point of equal value.
 * NextUtf8CodePoint is the single decoder behind the lossy and strict conversions and the validity
 * check. It always advances the index, even on bad input, so loops over it end.
 */
#include "common/windows1252.h"

#include <array>

namespace common {

namespace {

// Code points of the bytes 0x80..0x9F.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
    // Bytes outside 0x80..0x9F keep their value, so 0xE9 becomes U+00E9.
    return byte >= 0x80 && byte < 0xA0 ? kHighTable[byte - 0x80] : char32_t{byte};
}

std::optional<unsigned char> Windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    // A linear search over 32 entries. A code point from 0x80 to 0x9F maps back only if the table
    // holds it.
    for (std::size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

bool NextUtf8CodePoint(std::string_view s, std::size_t& i, char32_t& c) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xxxxxxx is 1 byte, 110xxxxx is 2, 1110xxxx is 3 and
    // 11110xxx is 4. Continuation bytes and leads of 0xF8 or more give 0.
    const int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
        // On every failure exactly one byte is skipped and c is left unchanged.
        ++i;
        return false;
    }
    char32_t value = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        value = (value << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values past U+10FFFF and surrogates. C0 80 decodes to 0, which is
    // below 0x80, so it is refused.
    if (value < kMinimum[len] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(len);
    c = value;
    return true;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Writes the shortest UTF-8 form. The values this file passes in come from the decoder or from
    // Windows1252CodePoint, so they are in range.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out.push_back(ch);
        else
            AppendUtf8(out, Windows1252CodePoint(b));
    }
    return out;
}

std::string Utf8ToWindows1252Lossy(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // ASCII is copied directly without calling the decoder.
        if (b < 0x80) {  // the common case: plain ASCII
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        char32_t c = 0;
        std::optional<unsigned char> byte;
        if (NextUtf8CodePoint(utf8, i, c)) byte = Windows1252Byte(c);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    char32_t c = 0;
    while (i < text.size()) {
        // ASCII bytes are checked here so the decoder only sees multi-byte leads.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else if (!NextUtf8CodePoint(text, i, c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        // The strict form gives nullopt at the first bad sequence or unmappable code point,
        // instead of substituting '?'.
        if (!NextUtf8CodePoint(text, i, c)) return std::nullopt;
        const auto byte = Windows1252Byte(c);
        if (!byte) return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

}  // namespace common
