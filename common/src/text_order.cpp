#include "common/text_order.h"

#include <string>

#include "common/windows1252.h"

namespace common {

namespace {

// The letters U+00C0..U+00FF without their accents, lower case; "" keeps
// the character (the multiplication and division signs).
constexpr std::string_view kLatin1Letters[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",
};

constexpr char32_t kPastUnicode = 0x110000;

std::u32string SortKey(std::string_view text) {
    std::u32string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        if (!NextUtf8CodePoint(text, i, c)) {
            // A byte that is no character sorts after every character.
            key.push_back(kPastUnicode + static_cast<unsigned char>(text[i - 1]));
        } else if (c >= U'A' && c <= U'Z') {
            key.push_back(c - U'A' + U'a');
        } else if (c >= 0xC0 && c <= 0xFF && !kLatin1Letters[c - 0xC0].empty()) {
            for (const char letter : kLatin1Letters[c - 0xC0]) key.push_back(char32_t(letter));
        } else {
            key.push_back(c);
        }
    }
    return key;
}

}  // namespace

bool TextLess(std::string_view a, std::string_view b) {
    const std::u32string x = SortKey(a), y = SortKey(b);
    return x != y ? x < y : a < b;
}

}  // namespace common
