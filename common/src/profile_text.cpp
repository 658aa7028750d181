// Text rules of profile files: name comparison and integer reading.
#include "common/profile.h"

namespace common {

namespace {

// Upper case of one byte in windows-1252: ASCII letters and the Latin-1
// letters À..Þ (without ×). Other bytes, UTF-8 sequences included, stay.
unsigned char foldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    return c;
}

}  // namespace

bool profileNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(static_cast<unsigned char>(a[i])) !=
            foldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::int32_t profileInt(std::string_view value, std::int32_t fallback) {
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    if (i == value.size()) return fallback;
    bool negative = false;
    if (value[i] == '+' || value[i] == '-') {
        negative = value[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps at 32 bits on overflow, as GetPrivateProfileInt does.
    std::uint32_t result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = result * 10u + static_cast<std::uint32_t>(value[i] - '0');
    if (negative) result = 0u - result;
    return static_cast<std::int32_t>(result);
}

}  // namespace common
