// Calendar arithmetic of the station's dates.
#include "common/date_time.h"

#include <cstdio>

namespace common {

namespace {

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back
// (H. Hinnant's algorithms).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is taken to begin in March, so a leap day falls at its end. Trace for 1970-01-01: y
    // 1969, doy 306, era 4, yoe 369, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Floor division, so years before 0 land in the right 400-year era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
    // The inverse moves the epoch to 0000-03-01; a day count of 0 comes back as 1970-01-01.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
}

// Serial day 0 is 1899-12-30, so DayNumber of 1970-01-01 is 0 - (-25569) = 25569.
constexpr int64_t kSerialEpoch = -25569;  // 1899-12-30 in days since 1970-01-01
constexpr int64_t kSecondsPerDay = 86400;

int64_t secondOfDay(const DateTime& t) {
    return t.hour * 3600LL + t.minute * 60LL + t.second;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    // Only years 1 to 9999 count as valid.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of range gives 0 days, so IsValidDate rejects every day in it.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool DateTime::Valid() const {
    return IsValidDate(year, month, day) && IsValidTime(hour, minute, second);
}

std::string DateTime::Iso() const {
    // 64 bytes hold the six fields even at the widest int values.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return text;
}

int64_t DayNumber(const DateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) - kSerialEpoch;
}

double ToSerial(const DateTime& t) {
    // The time of day is the fraction of the day: noon on 1970-01-01 gives 25569.5.
    return static_cast<double>(DayNumber(t)) +
           static_cast<double>(secondOfDay(t)) / static_cast<double>(kSecondsPerDay);
}

DateTime AddDays(const DateTime& t, int64_t days) {
    DateTime out = t;
    // The time of day is kept; only the date moves.
    civilFromDays(daysFromCivil(t.year, t.month, t.day) + days, out.year, out.month, out.day);
    return out;
}

DateTime AddSeconds(const DateTime& t, int64_t seconds) {
    // The seconds are split into whole days and the remaining second of the day, with a floor for
    // negatives. 00:00:10 minus 20 s gives total -10, which becomes 86390 and days -1, so 23:59:50
    // of the previous day.
    int64_t total = secondOfDay(t) + seconds;
    int64_t days = total / kSecondsPerDay;
    total %= kSecondsPerDay;
    if (total < 0) {
        total += kSecondsPerDay;
        --days;
    }
    DateTime out = AddDays(t, days);
    out.hour = static_cast<int32_t>(total / 3600);
    out.minute = static_cast<int32_t>(total / 60 % 60);
    out.second = static_cast<int32_t>(total % 60);
    return out;
}

int64_t SecondsBetween(const DateTime& from, const DateTime& to) {
    // Plain calendar arithmetic with 86400 seconds per day; the local time's offset plays no part.
    return (DayNumber(to) - DayNumber(from)) * kSecondsPerDay + secondOfDay(to) -
           secondOfDay(from);
}

}  // namespace common
