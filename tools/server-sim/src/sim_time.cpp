/*
 * Converts between calendar dates and day counts, reads and writes the wire date form, and
 * resolves the profile's "today" offsets. A DateTime becomes serial seconds through daysFromCivil
 * and comes back through civilFromDays, so plusDays and comparisons work across month and year
 * ends. Parsing checks the layout first, then the number fields, then the calendar ranges.
 */
#include "sim_time.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace serversim {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // For 1970-01-01: y becomes 1969, era 4, doy 306 and doe 135080, and 4 * 146097 + 135080 -
    // 719468 gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil: z = 0 gives 1970-01-01. The year is counted from March and gains
// one for January and February.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

int daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // m must be 1..12; parseDateTime calls this only after its month checks have passed.
    return m == 2 && leap ? 29 : kDays[m - 1];
}

bool number(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be the number, so "12a" and "" fail.
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

int64_t DateTime::serial() const {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600 + minute * 60 + second;
}

DateTime DateTime::fromSerial(int64_t seconds) {
    // Division rounds toward minus infinity, so -1 gives day -1 with rest 86399, which is
    // 1969-12-31T23:59:59.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t rest = seconds - days * 86400;
    DateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string DateTime::wire() const {
    DateTime t = empty() ? DateTime{1899, 12, 30, 0, 0, 0} : *this;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

DateTime nowLocal() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTime todayLocal() {
    return nowLocal().dateOnly();
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    DateTime t;
    // Only lengths 10 and 19 pass, which also keeps every index used below in range.
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    if (text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!number(text.substr(0, 4), t.year) || !number(text.substr(5, 2), t.month) ||
        !number(text.substr(8, 2), t.day))
        return std::nullopt;
    if (text.size() == 19) {
        if ((text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':')
            return std::nullopt;
        if (!number(text.substr(11, 2), t.hour) || !number(text.substr(14, 2), t.minute) ||
            !number(text.substr(17, 2), t.second))
            return std::nullopt;
    }
    // Ranges are checked only after all fields were read; a date-only text keeps time zero.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > daysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::optional<DateTime> parseProfileDate(std::string_view text, const DateTime& today) {
    // Anything not starting with "today" is read as a plain date; substr clamps, so texts shorter
    // than five characters are fine.
    if (text.substr(0, 5) != "today") return parseDateTime(text);
    std::string_view rest = text.substr(5);
    std::string_view timePart;
    if (auto t = rest.find('T'); t != std::string_view::npos) {
        timePart = rest.substr(t + 1);
        rest = rest.substr(0, t);
    }
    int offset = 0;
    if (!rest.empty()) {
        // A sign is required after "today"; "today", "today+0" and "today-0" all give the same
        // date.
        if (rest[0] != '+' && rest[0] != '-') return std::nullopt;
        if (!number(rest.substr(1), offset)) return std::nullopt;
        if (rest[0] == '-') offset = -offset;
    }
    DateTime day = today.dateOnly().plusDays(offset);
    if (timePart.empty()) return day;
    // Rebuilding the full text and parsing it again validates the time part. "today+120T23:59:59"
    // becomes 23:59:59 on the day 120 days ahead, while a time of "T25:00:00" yields nullopt.
    auto full = parseDateTime(day.wire().substr(0, 10) + "T" + std::string(timePart));
    return full;
}

}  // namespace serversim
