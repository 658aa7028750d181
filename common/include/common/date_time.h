// One local date and time, to the second, as every part of the system
// passes it around: the store, the server link, the workflows and the
// libraries' ZRTime conversions.
//
// The default value is the zero of the station's date scale, 30 December
// 1899 00:00:00 (day 0 of the serial day count), which is what an emptied
// record or an unreadable date holds. Months run 1..12.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace common {

struct DateTime {
    int32_t year = 1899;
    int32_t month = 12;
    int32_t day = 30;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    auto operator<=>(const DateTime&) const = default;

    // Whether this is time 0 (30 December 1899, midnight).
    bool IsZero() const { return *this == DateTime{}; }
    // Whether the six parts make a real date (years 1..9999) and time of day.
    bool Valid() const;
    // The same day at 00:00:00.
    DateTime Date() const { return DateTime{year, month, day, 0, 0, 0}; }
    // "YYYY-MM-DDTHH:MM:SS".
    std::string Iso() const;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second);
int DaysInMonth(int year, int month);

// Days since 30 December 1899 of the date (negative before it).
int64_t DayNumber(const DateTime& t);
// Days since 30 December 1899 plus the time as a fraction of a day.
double ToSerial(const DateTime& t);
// The same clock time `days` calendar days later (or earlier).
DateTime AddDays(const DateTime& t, int64_t days);
// The moment `seconds` later (or earlier), across days.
DateTime AddSeconds(const DateTime& t, int64_t seconds);
// Seconds from `from` to `to` (negative when `to` is earlier).
int64_t SecondsBetween(const DateTime& from, const DateTime& to);

}  // namespace common
