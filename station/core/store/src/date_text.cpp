// Date and time text of the store.
#include "store/date_text.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace store {

namespace {

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

const long long kSerialEpoch = daysFromCivil(1899, 12, 30);

// The number in characters [from, from+count) (1-based positions); nullopt
// when the text is too short there or holds anything but digits.
std::optional<int> field(std::string_view text, std::size_t from, std::size_t count) {
    if (text.size() < from - 1 + count) return std::nullopt;
    int value = 0;
    for (std::size_t i = from - 1; i < from - 1 + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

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
    if (!year || !month || !day || !IsValidDate(*year, *month, *day)) return DateTime{};
    DateTime t{*year, *month, *day, 0, 0, 0};
    if (text.size() > 18) {
        const auto hour = field(text, 12, 2);
        const auto minute = field(text, 15, 2);
        const auto second = field(text, 18, 2);
        if (hour && minute && second && IsValidTime(*hour, *minute, *second)) {
            t.hour = *hour;
            t.minute = *minute;
            t.second = *second;
        }
    }
    return t;
}

double ToSerial(const DateTime& t) {
    const long long days = daysFromCivil(t.year, t.month, t.day) - kSerialEpoch;
    return static_cast<double>(days) + (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
}

DateTime AddDays(const DateTime& t, int days) {
    DateTime out = t;
    civilFromDays(daysFromCivil(t.year, t.month, t.day) + days, out.year, out.month, out.day);
    return out;
}

DateTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace store
