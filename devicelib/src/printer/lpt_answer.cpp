/*
 * Parses the decimal numbers of parallel printer answers and maps a status number to a result
 * code.
 */
#include "printer/lpt_answer.h"

#include "zorlink32.h"

namespace zr::lpt {

int32_t decimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Accumulating in 64 bits and clamping per digit means "99999999999" gives 2147483647 and
        // "-99999999999" gives -2147483647.
        if (value > INT32_MAX) value = INT32_MAX;  // saturate instead of overflowing
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t valueAt(std::string_view answer, size_t position) {
    // E.g. valueAt("1604 12 7", 5) parses "12 7" and returns 12.
    return position < answer.size() ? decimal(answer.substr(position)) : 0;
}

int32_t statusResult(int32_t number) {
    // Zero, negative numbers and 8104 pass through unchanged; only positive printer numbers become
    // device errors.
    if (number < 1 || number == kNoMemoryExtension) return number;
    return ZR_E_DEVICE(number);
}

}  // namespace zr::lpt
