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

}  // namespace mirandol::issue
