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
// not a valid time is ignored (midnight). The calendar arithmetic itself is
// common::DateTime's.
#pragma once

#include <string>
#include <string_view>

#include "common/date_time.h"

namespace store {

// "yyyy-mm-dd hh:nn:ss" and "yyyy-mm-dd".
std::string FormatDateTime(const common::DateTime& t);
std::string FormatDate(const common::DateTime& t);
// The position rules above.
common::DateTime ParseDateTime(std::string_view text);

}  // namespace store
