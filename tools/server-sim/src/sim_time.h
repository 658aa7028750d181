// Calendar dates with time of day as the guest-card protocol carries them
// ("2015-12-24T00:00:00"), local time, seconds resolution.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace serversim {

struct DateTime {
    int year = 0, month = 0, day = 0;  // month 1..12; all zero = no date
    int hour = 0, minute = 0, second = 0;

    bool empty() const { return year == 0; }
    // Seconds since 1970-01-01 00:00:00 of this wall-clock time (no zone).
    int64_t serial() const;
    static DateTime fromSerial(int64_t seconds);
    DateTime plusSeconds(int64_t seconds) const { return fromSerial(serial() + seconds); }
    DateTime plusDays(int days) const { return plusSeconds(int64_t{days} * 86400); }
    DateTime dateOnly() const { return DateTime{year, month, day, 0, 0, 0}; }

    auto operator<=>(const DateTime& o) const { return serial() <=> o.serial(); }
    bool operator==(const DateTime& o) const { return serial() == o.serial(); }

    // "YYYY-MM-DDTHH:MM:SS"; an empty date gives "1899-12-30T00:00:00", the
    // zero date the stations' records start from.
    std::string wire() const;
};

DateTime nowLocal();
DateTime todayLocal();

// Reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" or "YYYY-MM-DD HH:MM:SS"; the
// fields must make a real date and time.
std::optional<DateTime> parseDateTime(std::string_view text);

// Like parseDateTime, and also "today", "today+N", "today-N" (days), each
// optionally followed by "THH:MM:SS": profiles stay current whenever they
// are loaded.
std::optional<DateTime> parseProfileDate(std::string_view text, const DateTime& today);

}  // namespace serversim
