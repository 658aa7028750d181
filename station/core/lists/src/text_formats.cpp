/*
 * Formats dates and numbers the way the lists show them, and trims texts. FormatDateTime reads its
 * pattern as runs of one letter, ignoring case. The letters d, m, y, h, n (minutes) and s become
 * numbers or German month names. Quoted text is copied without its quotes, and anything else is
 * copied as it stands.
 */
#include "lists/text_formats.h"

#include <charconv>
#include <clocale>

namespace mirandol::lists {

namespace {

const char* const kMonthNames[] = {"Januar",    "Februar", "März",     "April",
                                   "Mai",       "Juni",    "Juli",     "August",
                                   "September", "Oktober", "November", "Dezember"};
const char* const kShortMonthNames[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                        "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// The width counts digits only, and the sign goes before the padding: -5 with width 2 gives "-05".
void appendNumber(std::string& out, int value, int width) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value).ptr;
    if (value < 0) out += '-';
    for (auto n = end - digits; n < width; ++n) out += '0';
    out.append(digits, end);
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, const common::DateTime& t) {
    std::string out;
    out.reserve(pattern.size() + 8);
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = pattern.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern as text; i then passes the end and
            // the loop stops.
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // Counts how often the letter repeats, ignoring case, so "dd" and "DD" both make a run of
        // 2.
        std::size_t run = 1;
        while (i + run < pattern.size() && lower(pattern[i + run]) == lower(c)) ++run;
        const int month = t.month >= 1 && t.month <= 12 ? t.month : 1;
        switch (isLetter(c) ? lower(c) : '\0') {
            case 'd':
                appendNumber(out, t.day, run >= 2 ? 2 : 1);
                break;
            case 'm':
                // mmmm or longer gives the full month name and mmm the short one. m gives the
                // plain number and mm pads it to two digits. Only the names use the clamped month.
                if (run >= 4)
                    out += kMonthNames[month - 1];
                else if (run == 3)
                    out += kShortMonthNames[month - 1];
                else
                    appendNumber(out, t.month, static_cast<int>(run));
                break;
            case 'y':
                // Anything shorter than yyyy gives the last two digits, so 2016 becomes 16.
                if (run >= 4)
                    appendNumber(out, t.year, 4);
                else
                    appendNumber(out, t.year % 100, 2);
                break;
            case 'h':
                appendNumber(out, t.hour, run >= 2 ? 2 : 1);
                break;
            case 'n':
                appendNumber(out, t.minute, run >= 2 ? 2 : 1);
                break;
            case 's':
                appendNumber(out, t.second, run >= 2 ? 2 : 1);
                break;
            // Other runs, such as dots, colons and blanks, are copied whole. A letter like the h
            // in "Uhr" must be quoted, or it becomes the hour.
            default:
                out.append(pattern.substr(i, run));
                break;
        }
        i += run;
    }
    return out;
}

std::string FormatFixed(double value, int decimals, char decimalSeparator) {
    char text[400];
    // Rounds the binary value to the given decimals, so 2.675 gives 2.67. A result too long for
    // the buffer gives an empty string.
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) return {};
    std::string out(text, written.ptr);
    if (const auto point = out.find('.'); point != std::string::npos) out[point] = decimalSeparator;
    return out;
}

char SystemDecimalSeparator() {
    const std::lconv* conv = std::localeconv();
    // Uses only the first character of the locale's decimal point, and falls back to '.' when
    // there is none.
    return conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
}

// Strips every byte up to and including the blank, control characters too, from both ends, while
// bytes of 0x80 and above stay. The result points into the caller's text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

}  // namespace mirandol::lists
