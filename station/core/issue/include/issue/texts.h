// Dates and numbers as the issue page and its messages write them.
#pragma once

#include <string>

#include "common/date_time.h"

namespace mirandol::issue {

std::string FormatDay(const common::DateTime& t);      // "dd.mm.yyyy"
std::string FormatDayTime(const common::DateTime& t);  // "dd.mm.yyyy hh:nn:ss"
std::string FormatTime(const common::DateTime& t);     // "hh:nn:ss"
// printf with one pattern, for the operator's texts ("Fehler %d beim Drucken").
std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The server's and the store's date types carry the same six fields as
// common::DateTime.
template <typename To, typename From>
To ConvertDateTime(const From& t) {
    return To{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

}  // namespace mirandol::issue
