// Dates and times as the store keeps them: local time as text
// "yyyy-mm-dd hh:nn:ss" (24-hour clock), read back by character position.
//
//   2024-03-05 07:08:09
//   ^^^^ ^^ ^^ ^^ ^^ ^^
//   1    6  9  12 15 18      year 1-4, month 6-7, day 9-10; only when the text
//                            is longer than 18 characters: hour 12-13,
//                            minute 15-16, second 18-19
//
// A date part that is not a valid date reads as time 0, which is 30 December
// 1899 00:00:00 (day 0 of the station's date arithmetic); a time part that is
// not a valid time is ignored (midnight).
#pragma once

#include <string>
#include <string_view>

namespace store {

struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const DateTime&) const = default;
    // Whether this is time 0 (30 December 1899, midnight).
    bool IsZero() const { return *this == DateTime{}; }
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second);

// "yyyy-mm-dd hh:nn:ss" and "yyyy-mm-dd".
std::string FormatDateTime(const DateTime& t);
std::string FormatDate(const DateTime& t);
// The position rules above.
DateTime ParseDateTime(std::string_view text);

// Days since 30 December 1899 plus the time as a fraction of a day.
double ToSerial(const DateTime& t);
// The same clock time `days` calendar days later (or earlier).
DateTime AddDays(const DateTime& t, int days);
// The local time now, to the second.
DateTime LocalNow();

}  // namespace store
