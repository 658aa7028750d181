// Column access on loaded result rows.
#include <bit>
#include <charconv>
#include <cstdlib>

#include "store/my_database.h"

namespace store {

namespace {

// Case is folded for ASCII A-Z only; all other bytes must match exactly.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// The search is linear and the first matching name wins. If a result has duplicate column names, a
// later duplicate is never found by name.
std::optional<std::size_t> RowSet::FieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (sameName(names_[i], name)) return i;
    }
    return std::nullopt;
}

bool RowSet::IsNull(std::size_t column) const {
    // A column that valid rejects counts as NULL.
    return !valid(column) || types_[cell(column)] == Null;
}

std::string_view RowSet::TextView(std::size_t column) const {
    if (!valid(column) || types_[cell(column)] != Text) return {};
    const std::uint64_t p = payload_[cell(column)];
    // The high 32 bits of the payload give the offset into texts_, and the low 32 bits give the
    // length.
    return std::string_view(texts_).substr(p >> 32, p & 0xFFFFFFFFu);
}

std::int64_t RowSet::AsInteger(std::size_t column) const {
    if (!valid(column)) return 0;
    const std::uint64_t p = payload_[cell(column)];
    switch (types_[cell(column)]) {
        case Integer:
            return static_cast<std::int64_t>(p);
        case Float: {
            const double d = std::bit_cast<double>(p);
            // The range test also rejects NaN, so the cast is defined. A value such as 1e19 reads
            // as 0.
            if (!(d > -9.2e18 && d < 9.2e18)) return 0;
            return static_cast<std::int64_t>(d);
        }
        case Text: {
            // Leading blanks, sign and digits, as SQLite reads a text as a number.
            const std::string text(TextView(column));
            // "12abc" reads as 12 and "abc" as 0. On overflow, strtoll clamps to the int64 limits.
            return std::strtoll(text.c_str(), nullptr, 10);
        }
        default:
            return 0;
    }
}

double RowSet::AsFloat(std::size_t column) const {
    if (!valid(column)) return 0.0;
    const std::uint64_t p = payload_[cell(column)];
    switch (types_[cell(column)]) {
        case Integer:
            // Integers beyond 2^53 may lose precision when converted to double.
            return static_cast<double>(static_cast<std::int64_t>(p));
        case Float:
            return std::bit_cast<double>(p);
        case Text: {
            // Leading blanks, then the longest number; "." whatever the locale.
            std::string_view text = TextView(column);
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
                text.remove_prefix(1);
            // from_chars rejects a leading "+", so it is dropped here. " +2.5x" reads as 2.5, and
            // text that from_chars cannot parse leaves 0.0.
            if (!text.empty() && text.front() == '+') text.remove_prefix(1);
            double value = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            return value;
        }
        default:
            return 0.0;
    }
}

std::string RowSet::AsString(std::size_t column) const {
    if (!valid(column)) return {};
    const std::uint64_t p = payload_[cell(column)];
    switch (types_[cell(column)]) {
        case Integer:
            return std::to_string(static_cast<std::int64_t>(p));
        case Float: {
            // SQLite's own text of a floating-point value: 15 significant
            // digits, and always with a decimal point.
            char text[40];
            const auto end = std::to_chars(text, text + sizeof text - 3, std::bit_cast<double>(p),
                                           std::chars_format::general, 15)
                                 .ptr;
            std::string out(text, end);
            // 2.0 prints as "2" and gains ".0". "1e+20" keeps its "e", and "inf" and "nan" are
            // left as they are.
            if (out.find_first_of(".eni") == std::string::npos) out += ".0";
            return out;
        }
        case Text:
            return std::string(TextView(column));
        default:
            return {};
    }
}

// Looking up by name adds one more case: an unknown name reads as NULL, 0, 0.0 or empty.
bool RowSet::IsNull(std::string_view name) const {
    const auto i = FieldIndex(name);
    return !i || IsNull(*i);
}

std::int64_t RowSet::AsInteger(std::string_view name) const {
    const auto i = FieldIndex(name);
    return i ? AsInteger(*i) : 0;
}

double RowSet::AsFloat(std::string_view name) const {
    const auto i = FieldIndex(name);
    return i ? AsFloat(*i) : 0.0;
}

std::string RowSet::AsString(std::string_view name) const {
    const auto i = FieldIndex(name);
    return i ? AsString(*i) : std::string();
}

common::DateTime RowSet::AsDateTime(std::string_view name) const {
    const auto i = FieldIndex(name);
    // The date is parsed from AsString, so a cell stored as a number turns into its digits, which
    // usually fail ParseDateTime and give a default DateTime.
    return i ? ParseDateTime(AsString(*i)) : common::DateTime{};
}

}  // namespace store
