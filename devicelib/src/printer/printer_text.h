// Checks on the texts printer functions are given, shared by the kinds
// that print them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zorlink32.h"

namespace zr {

inline constexpr size_t kMaxDrawText = 500;

inline const char* orEmpty(const char* text) {
    return text ? text : "";
}

inline bool textTooLong(const char* text) {
    return std::strlen(orEmpty(text)) > kMaxDrawText;
}

// Barcode digits come in pairs of 0..9: ZR_E_BARCODE_ODD, ZR_E_BARCODE_CHAR
// or 0.
inline int32_t checkBarcodeDigits(const char* digits) {
    const char* d = orEmpty(digits);
    const size_t length = std::strlen(d);
    if (length % 2 != 0) return ZR_E_BARCODE_ODD;
    if (std::strspn(d, "0123456789") != length) return ZR_E_BARCODE_CHAR;
    return ZR_OK;
}

}  // namespace zr
