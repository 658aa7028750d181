// The order of a sorted list of texts as an operator reads it: letters
// without regard to case or accents ("ärger" beside "Arbeit", "ß" as "ss"),
// so that "Ältere" does not come after "Zwerg". Texts equal in that respect
// keep the order of their UTF-8 bytes, which makes the order total.
#pragma once

#include <string_view>

namespace common {

bool TextLess(std::string_view a, std::string_view b);

}  // namespace common
