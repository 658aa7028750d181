// The Hardware ID of a sales point, as kept in "Hardware ID Verkauf".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace mirandol {

// A Hardware ID derived from a moment when the device gives none:
// n = ((((year-2000)*366 + (month-1)*31 + day)*24 + hour)*60 + minute)*60 + second
// in wrapping 32-bit arithmetic, written as 8 upper-case hex digits.
std::string HardwareIdFromTime(const common::DateTime& t);

// A Hardware ID from a device's identity text: blanks removed, an empty text
// counts as "1", read as a 64-bit hex number (not a number: 0), 0 becomes 1,
// written in decimal.
std::string HardwareIdFromIdentity(std::string_view identity);

// Eight upper-case hex digits of a 32-bit value.
std::string Hex8(uint32_t value);

}  // namespace mirandol
