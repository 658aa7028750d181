// Expansion and formatting of placeholders (syntax in placeholder.h).
#include "placeholder.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vendrix {
namespace {

// Widths and precisions from a mask are bounded so that one field can never
// outgrow the result it is cut to.
constexpr int kMaxFieldWidth = 255;

// A printf format reduced to the one conversion that fits the value's type.
// The mask's format is never handed to printf as it stands: a conversion of
// the wrong type, '*' or "%n" would read or write arbitrary memory.
std::optional<std::string> SafeFormat(std::string_view format, char type) {
    // Literal text and "%%" are copied as they are; the one conversion is rebuilt from flags,
    // width, precision and its letter, so "%-8.2lf" for a float becomes "%-8.2f". It fails on an
    // unknown type, a letter outside the type's set, a '%' at the end, a bound exceeded or a
    // second conversion; no conversion at all is allowed.
    std::string_view allowed;
    switch (type) {
        case kVarInteger:
            allowed = "diouxXc";
            break;
        case kVarFloat:
            allowed = "fFeEgGaA";
            break;
        case kVarText:
            allowed = "s";
            break;
        default:
            return std::nullopt;
    }
    std::string out;
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += "%%";
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::string spec = "%";
        while (j < format.size() &&
               std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            spec.push_back(format[j++]);
        for (int part = 0; part < 2; ++part) {  // width, then precision
            if (part == 1) {
                if (j >= format.size() || format[j] != '.') break;
                spec.push_back(format[j++]);
            }
            int value = 0;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
                value = value * 10 + (format[j] - '0');
                // Checked digit by digit, so "300" fails on reaching 300 and the count cannot
                // overflow.
                if (value > kMaxFieldWidth) return std::nullopt;
                spec.push_back(format[j++]);
            }
        }
        while (j < format.size() &&
               std::string_view("hlLqjzt").find(format[j]) != std::string_view::npos)
            ++j;  // length modifiers are chosen below, from the value's type
        if (j >= format.size() || allowed.find(format[j]) == std::string_view::npos)
            return std::nullopt;
        if (++conversions > 1) return std::nullopt;
        spec.push_back(format[j]);
        out += spec;
        i = j;
    }
    return out;
}

template <typename Value>
std::string PrintOne(const std::string& format, Value value) {
    // Room for a width and a precision at the bound plus sign, digits and point; snprintf returns
    // the length it would have needed, so the copy is cut to what the buffer holds.
    char buf[kMaxFieldWidth * 2 + 64];
    const int n = std::snprintf(buf, sizeof buf, format.c_str(), value);
    if (n < 0) return {};
    return std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

std::string FormatText(const char* text, std::string_view format) {
    const auto safe = SafeFormat(format, kVarText);
    if (!safe) return {};
    std::string result;
    // The first call only measures; the second writes into the sized string, whose data has room
    // for the terminator.
    const int n = std::snprintf(nullptr, 0, safe->c_str(), text);
    if (n < 0) return {};
    result.resize(static_cast<std::size_t>(n));
    std::snprintf(result.data(), result.size() + 1, safe->c_str(), text);
    // The number after the first character sets the cut: "%10s" keeps at most 10 characters, while
    // "%-10s" reads -10, so no cut is made and the trailing blanks are dropped instead.
    const long cut =
        format.size() > 1 ? std::strtol(std::string(format.substr(1)).c_str(), nullptr, 10) : 0;
    if (cut > 0) {
        if (result.size() > static_cast<std::size_t>(cut))
            result.resize(static_cast<std::size_t>(cut));
    } else {
        while (!result.empty() && result.back() == ' ') result.pop_back();
    }
    return result;
}

std::string FormatDate(int64_t seconds, std::string_view format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    char buf[129];
    const std::string f(format);
    // strftime gives 0 when the text does not fit in 128 characters, so an overlong date becomes
    // empty.
    const std::size_t n = std::strftime(buf, sizeof buf - 1, f.c_str(), &tm);
    return std::string(buf, n);
}

}  // namespace

// For example "x/ 7#1S%d|" gives number 7 and format "1S%d"; blanks before the number are skipped
// and a number that does not parse stays 0. The first '#' must follow the first '/', and a '|'
// must follow it.
std::optional<Placeholder> ParsePlaceholder(std::string_view body) {
    const std::size_t slash = body.find('/');
    const std::size_t hash = body.find('#');
    if (slash == std::string_view::npos || hash == std::string_view::npos || hash < slash)
        return std::nullopt;
    const std::size_t bar = body.find('|', hash + 1);
    if (bar == std::string_view::npos) return std::nullopt;
    int32_t number = 0;
    const char* first = body.data() + slash + 1;
    const char* last = body.data() + hash;
    while (first < last && *first == ' ') ++first;
    std::from_chars(first, last, number);
    return Placeholder{number, body.substr(hash + 1, bar - hash - 1)};
}

void InsertThousands(std::string& text) {
    // The integer part ends at the last '.' or ',' that only digits follow.
    std::size_t end = text.size();
    const std::size_t mark = text.find_last_of(".,");
    if (mark != std::string::npos &&
        text.find_first_not_of("0123456789", mark + 1) == std::string::npos)
        end = mark;
    // Marks go in from the right so earlier positions do not shift: "1234567,50" ends the integer
    // part at 7, inserts at 4 and 1 and becomes "1.234.567,50"; a sign or blank before a group
    // stops it, so "-123" stays as it is.
    for (std::size_t pos = end; pos > 3;) {
        pos -= 3;
        if (text[pos - 1] < '0' || text[pos - 1] > '9') break;
        text.insert(pos, 1, '.');
    }
}

// The leading and trailing blanks are moved as one count: '1' puts them all after the text, '2'
// all before, '3' splits them with the odd one after, so "  ab " with '3' becomes " ab  ". Other
// codes and all-blank text are left unchanged.
void Align(std::string& text, char how) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return;
    const std::size_t lead = first;
    const std::size_t trail = text.size() - 1 - text.find_last_not_of(' ');
    const std::string core = text.substr(lead, text.size() - lead - trail);
    const std::size_t blanks = lead + trail;
    std::size_t before;
    switch (how) {
        case '1':
            before = 0;
            break;
        case '2':
            before = blanks;
            break;
        case '3':
            before = blanks / 2;
            break;
        default:
            return;
    }
    text = std::string(before, ' ') + core + std::string(blanks - before, ' ');
}

// format[0] is the alignment code, format[1] an 'S' for thousands marks, the rest the printf or
// strftime format. Only an unknown type gives none, which fails the line; a missing value, a null
// pointer, a format under two characters or one SafeFormat rejects gives empty text.
std::optional<std::string> FormatValue(const BEL_ENTRY& value, std::string_view format) {
    if (value.type == kVarUnknown) return std::nullopt;
    if (value.type == kVarMissing || !value.value || format.size() < 2) return std::string();
    const std::string_view print = format.substr(2);
    std::string result;
    switch (value.type) {
        case kVarInteger:
            if (const auto f = SafeFormat(print, kVarInteger))
                result = PrintOne(*f, static_cast<int>(*static_cast<const int32_t*>(value.value)));
            break;
        case kVarFloat:
            if (const auto f = SafeFormat(print, kVarFloat))
                result = PrintOne(*f, *static_cast<const double*>(value.value));
            break;
        case kVarText:
            result = FormatText(static_cast<const char*>(value.value), print);
            break;
        case kVarDate:
            result = FormatDate(*static_cast<const int64_t*>(value.value), print);
            break;
        default:
            break;
    }
    if (format[1] == 'S') InsertThousands(result);
    Align(result, format[0]);
    if (result.size() > kMaxPlaceholderResult) result.resize(kMaxPlaceholderResult);
    return result;
}

// A '~' opens a placeholder running to the next '~', or to the end when none follows; a body that
// does not parse is dropped with no output. With bounds large enough, "Sum ~x/3#1S%d|~ EUR" and
// variable 3 as integer 12345 give "Sum 12.345 EUR".
bool ExpandLine(std::string_view text, const VariableLookup& lookup, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size() && out.size() < kMaxLine) {
        if (text[i] != '~') {
            out.push_back(text[i++]);
            continue;
        }
        const std::size_t close = text.find('~', i + 1);
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        const std::string_view body =
            text.substr(i + 1, std::min(end - i - 1, kMaxPlaceholderBody));
        i = close == std::string_view::npos ? text.size() : close + 1;
        const auto ph = ParsePlaceholder(body);
        if (!ph) continue;
        const auto formatted = FormatValue(lookup(ph->number), ph->format);
        if (!formatted) return false;
        // The loop runs only while out is shorter than kMaxLine, so the room left is never
        // negative.
        out.append(*formatted, 0, kMaxLine - out.size());
    }
    if (out.size() > kMaxLine) out.resize(kMaxLine);
    return true;
}

}  // namespace vendrix
