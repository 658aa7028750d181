// Date and time text of the store.
#include "store/date_text.h"

#include <cstdio>
#include <optional>

namespace store {

using common::DateTime;

namespace {

// The number in characters [from, from+count) (1-based positions); nullopt
// when the text is too short there or holds anything but digits.
std::optional<int> field(std::string_view text, std::size_t from, std::size_t count) {
    // The length check comes before any character is read. For the month, field(text, 6, 2) needs
    // at least 7 characters, so a 6-character text answers nullopt instead of reading past its
    // end.
    if (text.size() < from - 1 + count) return std::nullopt;
    int value = 0;
    for (std::size_t i = from - 1; i < from - 1 + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        // Digits accumulate left to right, so "0042" gives 42. The callers ask for at most 4
        // digits, so the value stays within 9999.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

// Each field is zero-padded to a fixed width, so the year sits at positions 1-4, the month at 6-7,
// the day at 9-10, the hour at 12-13, the minute at 15-16 and the second at 18-19. These are
// exactly the positions that ParseDateTime reads back.
std::string FormatDateTime(const DateTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::string FormatDate(const DateTime& t) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

DateTime ParseDateTime(std::string_view text) {
    const auto year = field(text, 1, 4);
    const auto month = field(text, 6, 2);
    const auto day = field(text, 9, 2);
    // If any date part is missing, holds a non-digit or fails IsValidDate, the whole result is a
    // default DateTime, whatever the time part holds.
    if (!year || !month || !day || !common::IsValidDate(*year, *month, *day)) return DateTime{};
    DateTime t{*year, *month, *day, 0, 0, 0};
    // The time is read only when the text reaches at least 19 characters, that is, through the
    // last digit of the second. A bare date, or an invalid time, keeps 00:00:00.
    if (text.size() > 18) {
        const auto hour = field(text, 12, 2);
        const auto minute = field(text, 15, 2);
        const auto second = field(text, 18, 2);
        if (hour && minute && second && common::IsValidTime(*hour, *minute, *second)) {
            t.hour = *hour;
            t.minute = *minute;
            t.second = *second;
        }
    }
    return t;
}

}  // namespace store
