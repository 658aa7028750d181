/*
 * Turns a moment in time or a card's hex identity into the text forms of a Hardware ID: an
 * eight-digit upper-case hex number from the date and time, or a decimal number from the
 * identity's hex digits.
 */
#include "settings/hardware_id.h"

#include <cstdio>

namespace mirandol {

std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Counts seconds in a calendar where every year has 366 days and every month 31, starting from the
// year 2000; 2024-01-15 10:20:30 gives 760270830, written "2D50CFEE".
std::string HardwareIdFromTime(const common::DateTime& t) {
    // Unsigned arithmetic wraps exactly like 32-bit two's complement.
    uint32_t n = static_cast<uint32_t>(t.year - 2000);
    n = n * 366u + static_cast<uint32_t>(t.month - 1) * 31u + static_cast<uint32_t>(t.day);
    n = n * 24u + static_cast<uint32_t>(t.hour);
    n = n * 60u + static_cast<uint32_t>(t.minute);
    n = n * 60u + static_cast<uint32_t>(t.second);
    return Hex8(n);
}

std::string HardwareIdFromIdentity(std::string_view identity) {
    std::string digits;
    for (char c : identity)
        if (c != ' ') digits.push_back(c);
    const std::string_view text = digits.empty() ? std::string_view("1") : std::string_view(digits);

    uint64_t value = 0;
    bool valid = text.size() <= 16;
    for (char c : text) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : -1;
        if (d < 0) {
            valid = false;
            break;
        }
        value = value << 4 | static_cast<uint64_t>(d);
    }
    // Empty, longer than 16 digits, non-hex and zero all end as "1"; "00 00 01 0A" reads as 0x10A,
    // giving "266".
    if (!valid || value == 0) value = 1;
    return std::to_string(value);
}

}  // namespace mirandol
