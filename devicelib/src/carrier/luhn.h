// Luhn check digit of a decimal number given as text: from the rightmost
// digit leftwards the digits are weighted 2, 1, 2, 1 ..., the digits of
// each product are added, and the check digit is (10 - sum % 10) % 10.
// Characters other than digits (a minus sign) are skipped.
#pragma once

#include <string_view>

namespace zorlink32::carrier {

inline int luhnDigit(std::string_view digits) {
    int sum = 0;
    bool doubled = true;
    for (size_t i = digits.size(); i-- > 0;) {
        const char c = digits[i];
        if (c < '0' || c > '9') continue;
        int d = (c - '0') * (doubled ? 2 : 1);
        sum += d / 10 + d % 10;
        doubled = !doubled;
    }
    return (10 - sum % 10) % 10;
}

}  // namespace zorlink32::carrier
