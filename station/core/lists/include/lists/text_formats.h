// How the lists and the report write dates, times and prices.
#pragma once

#include <string>
#include <string_view>

#include "common/date_time.h"

namespace mirandol::lists {

// A date and time after a pattern of the station's kind, with German names:
//   d dd      day            m mm      month         mmm mmmm  month name
//   yy yyyy   year           h hh      hour          n nn      minute
//   s ss      second
// Any other character is copied; text in double or single quotes is copied
// without the quotes. "dd.mm.yyyy hh:nn:ss" gives "01.03.2016 09:05:00",
// "mmmm yyyy" gives "März 2016".
std::string FormatDateTime(std::string_view pattern, const common::DateTime& t);

// "%.<decimals>f" with `decimalSeparator` in place of the point, whatever
// the process locale.
std::string FormatFixed(double value, int decimals, char decimalSeparator);

// The decimal separator of the system's number format (the process locale).
char SystemDecimalSeparator();

// Without characters up to the blank (controls included) at both ends.
std::string_view Trim(std::string_view text);

}  // namespace mirandol::lists
