// Text escaping and the conversions of request and reply values. All of it
// is independent of the process locale: decimals always use ".".
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "mirandol/server/wire.h"

namespace mirandol::server {

namespace {

// Compares byte by byte after tolower; the cast to unsigned char keeps bytes above 0x7F valid for
// tolower. Different lengths never match, which also rejects a window cut short at the end of the
// text.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Replaces every occurrence of `pattern` (case-insensitive, left to right,
// without looking again at what was put in).
std::string replaceAllNoCase(std::string_view text, std::string_view pattern,
                             std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // The first byte is matched exactly, as a quick filter, before the case-insensitive
        // compare. Every pattern passed below starts with '&', which has no case.
        if (text[i] == pattern[0] && equalsNoCase(text.substr(i, pattern.size()), pattern)) {
            out += replacement;
            // Skipping the whole match keeps the replacement out of this pass: with pattern
            // "&amp;", "&amp;lt;" becomes "&lt;", and only a later call turns that into "<".
            i += pattern.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// The characters at 1-based code point positions [from, from+count).
std::string_view charsAt(std::string_view text, size_t from, size_t count) {
    // index counts code points from 1, and a byte starts one unless it is a UTF-8 continuation
    // byte (10xxxxxx). The loop also visits i == size, so a range that ends at the last character
    // can close. Example: "2026-12-24" with from 6 and count 2 gives begin 5, end 7, so "12". "20"
    // with count 4 returns the rest, "20". A from of 0, or one past the end, gives empty.
    size_t index = 1, begin = text.size(), end = text.size();
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool boundary =
            i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (!boundary) continue;
        if (index == from) begin = i;
        if (index == from + count) {
            end = i;
            break;
        }
        ++index;
    }
    return begin >= end ? std::string_view{} : text.substr(begin, end - begin);
}

// Year, month, day, hour, minute, second, in the order the DateTime constructor below takes them.
struct DateParts {
    int32_t value[6];
};

// 1-based start of each part in "yyyy-mm-ddThh:nn:ss". The separators at 5, 8, 11, 14 and 17 are
// never read, so a space in place of "T" parses the same.
constexpr size_t PartPosition[6] = {1, 6, 9, 12, 15, 18};
constexpr size_t PartLength[6] = {4, 2, 2, 2, 2, 2};

// The date is checked with the time zeroed first. An impossible day such as 2026-02-30 therefore
// raises the date message even when the time is bad too.
common::DateTime checked(const DateParts& p) {
    common::DateTime d{p.value[0], p.value[1], p.value[2], p.value[3], p.value[4], p.value[5]};
    common::DateTime dateOnly = d;
    dateOnly.hour = dateOnly.minute = dateOnly.second = 0;
    if (!dateOnly.Valid()) throw ConversionError("Invalid argument to date encode");
    if (!d.Valid()) throw ConversionError("Invalid argument to time encode");
    return d;
}

}  // namespace

// Each byte is looked at once, so "a<b&c" becomes "a&amp;lt;b&amp;c". Other bytes, including UTF-8
// sequences, are copied unchanged.
std::string escapeText(std::string_view text) {
    // Same result as the five replacements done one after the other: the
    // "&" of each entity made by the first four is itself escaped last.
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&amp;lt;";
                break;
            case '>':
                out += "&amp;gt;";
                break;
            case '"':
                out += "&amp;quot;";
                break;
            case '\'':
                out += "&amp;apos;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string unescapeText(std::string_view text) {
    if (text.find('&') == std::string_view::npos) return std::string(text);
    // Undoing "&amp;" first lets one call decode escapeText's output: "&amp;apos;" becomes
    // "&apos;" here and "'" in the last pass.
    std::string s = replaceAllNoCase(text, "&amp;", "&");
    s = replaceAllNoCase(s, "&lt;", "<");
    s = replaceAllNoCase(s, "&gt;", ">");
    s = replaceAllNoCase(s, "&quot;", "\"");
    return replaceAllNoCase(s, "&apos;", "'");
}

// Leading spaces and tabs are skipped, but a trailing space makes "42 " fail. At most one '+' is
// allowed, never before '-': "+42" gives 42, while "+-5" and "++5" fail. Parsing into int64_t
// before the range check rejects "2147483648" instead of wrapping. On failure out is left
// untouched.
bool parseInt(std::string_view text, int32_t& out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    text.remove_prefix(i);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] == '-') return false;
    }
    if (text.empty() || text[0] == '+') return false;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return false;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// Text that parseInt refuses, including empty text, yields fallback: toInt("abc", 0) is 0.
int32_t toInt(std::string_view text, int32_t fallback) {
    int32_t value = 0;
    return parseInt(text, value) ? value : fallback;
}

// Whitespace is trimmed and the sign is taken here, so from_chars sees only an unsigned number. An
// unparsed tail ("1,5") or an out-of-range value ("1e999") gives 0. " -12.50 " gives -12.5.
double toDecimal(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Only plain numbers: no "inf", "nan" or hexadecimal forms.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return 0;
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return negative ? -value : value;
}

// Always two decimals with ".": 299.5 gives "299.50". A negative value that rounds to zero, such
// as -0.004, prints "-0.00" and is turned into "0.00". If to_chars failed the result would be
// empty.
std::string formatDecimal(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    char buffer[400];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string out(buffer, ec == std::errc{} ? end : buffer);
    if (out == "-0.00") out = "0.00";
    return out;
}

std::string formatDateTime(const common::DateTime& value) {
    return value.Iso();
}

// A missing or non-numeric part takes its default, so "2026-12" gives 2026-12-01T00:00:00. checked
// still throws for a month of 13.
common::DateTime toDateTimeLenient(std::string_view text) {
    static constexpr int32_t defaults[6] = {1900, 1, 1, 0, 0, 0};
    DateParts p{};
    for (int i = 0; i < 6; ++i)
        p.value[i] = toInt(charsAt(text, PartPosition[i], PartLength[i]), defaults[i]);
    return checked(p);
}

// "2026-12-01" has no hour, so the fourth part is empty and the message reads "'' is not a valid
// integer value".
common::DateTime toDateTimeStrict(std::string_view text) {
    DateParts p{};
    for (int i = 0; i < 6; ++i) {
        std::string_view part = charsAt(text, PartPosition[i], PartLength[i]);
        if (!parseInt(part, p.value[i]))
            throw ConversionError("'" + std::string(part) + "' is not a valid integer value");
    }
    return checked(p);
}

}  // namespace mirandol::server
