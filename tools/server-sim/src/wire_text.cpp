/*
 * Converts text between windows-1252 bytes and UTF-8, and escapes it for XML and for the protocol.
 * cp1252ToUtf8 maps each byte through kHighControls or to the same code point, then encodes it
 * with appendUtf8. utf8ToCp1252 walks the text with nextCodePoint and maps back, writing '?' for
 * anything windows-1252 cannot hold. The protocol escapes are built on replaceNoCase.
 */
#include "wire_text.h"

#include <array>
#include <cstdint>

namespace serversim {

namespace {

// Code points of 0x80..0x9F in windows-1252; 0 marks an unused code.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Example: U+00E9 becomes 0xC3 0xA9, and U+20AC becomes 0xE2 0x82 0xAC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`; returns U+FFFD for a broken one and
// always advances `i` by at least one byte.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    auto b0 = static_cast<uint8_t>(s[i]);
    // The lead byte sets the number of continuation bytes: 110xxxxx one, 1110xxxx two, 11110xxx
    // three; a stray continuation byte or any other lead gives -1.
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    // A sequence that would run past the end gives U+FFFD; the extra term stops a single ASCII
    // byte in the last position from counting as cut off.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? b0 : 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t cp = extra == 0 ? b0 : (b0 & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        auto b = static_cast<uint8_t>(s[i + k]);
        // A broken continuation skips only the lead byte, so the next call starts again at the
        // byte after it.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Replaces every case-insensitive occurrence of an ASCII `from` by `to`.
std::string replaceNoCase(std::string_view text, std::string_view from, std::string_view to) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Matches are found left to right without overlap, and replaced text is not scanned again.
        // Example: replacing "&lt;" also matches "&LT;".
        bool match = i + from.size() <= text.size();
        for (size_t k = 0; match && k < from.size(); ++k)
            match = lower(text[i + k]) == lower(from[k]);
        if (match) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        char32_t cp = b;
        // Bytes 0xA0 to 0xFF equal their code points; the five unused codes in 0x80..0x9F become
        // U+FFFD.
        if (b >= 0x80 && b < 0xA0) cp = kHighControls[b - 0x80] ? kHighControls[b - 0x80] : 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = nextCodePoint(text, i);
        // Example: é (U+00E9) becomes the single byte 0xE9.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        // The euro sign U+20AC maps back to 0x80. Code points 0x80 to 0x9F are not in the table,
        // so they become '?', as does U+FFFD.
        for (size_t k = 0; k < kHighControls.size(); ++k) {
            if (kHighControls[k] == cp) mapped = static_cast<char>(0x80 + k);
        }
        out += mapped;
    }
    return out;
}

// Each character is handled once, so text that is already escaped gets its '&' escaped again.
std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The "&" pass comes last, so it also escapes the ampersands the earlier passes produced: "<" ends
// up as "&amp;lt;".
std::string protocolEscape(std::string_view text) {
    std::string out = replaceNoCase(text, "<", "&lt;");
    out = replaceNoCase(out, ">", "&gt;");
    out = replaceNoCase(out, "\"", "&quot;");
    out = replaceNoCase(out, "'", "&apos;");
    return replaceNoCase(out, "&", "&amp;");
}

// Undoes protocolEscape pass by pass: "&amp;" goes first, so "&amp;lt;" becomes "&lt;" and then
// "<".
std::string protocolUnescape(std::string_view text) {
    std::string out = replaceNoCase(text, "&amp;", "&");
    out = replaceNoCase(out, "&lt;", "<");
    out = replaceNoCase(out, "&gt;", ">");
    out = replaceNoCase(out, "&quot;", "\"");
    return replaceNoCase(out, "&apos;", "'");
}

}  // namespace serversim
