/*
 * Encodes bytes as Base64 with `=` padding and decodes such text back for the pictures in mask
 * source. Decoding skips `=`, newlines, carriage returns and spaces, so both padded and wrapped
 * text is accepted. Each four characters give three bytes. A leftover two or three characters give
 * one or two bytes, and any other character throws SourceError.
 */
#include "base64.h"

#include "ted_source.h"

namespace ted {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for characters outside the alphabet. DecodeBase64 turns that into an error.
int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// One input byte 0x4D gives v = 0x4D0000. The top six bits are 19 ('T') and the next six are 16
// ('Q'), and the two missing bytes become "==", giving "TQ==".
std::string EncodeBase64(const uint8_t* data, std::size_t length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        uint32_t v = uint32_t{data[i]} << 16;
        if (i + 1 < length) v |= uint32_t{data[i + 1]} << 8;
        if (i + 2 < length) v |= data[i + 2];
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(i + 1 < length ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back(i + 2 < length ? kAlphabet[v & 63] : '=');
    }
    return out;
}

std::vector<uint8_t> DecodeBase64(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
        const int v = Value(c);
        if (v < 0) throw SourceError("picture data is not base64");
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, and the top 8 are the byte. Three hold 18 bits, giving two
    // bytes at shifts 10 and 2.
    if (count == 2) out.push_back(static_cast<uint8_t>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<uint8_t>(bits >> 10));
        out.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return out;
}

}  // namespace ted
