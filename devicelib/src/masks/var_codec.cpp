/*
 * Converts mask variables between typed values and bit fields of a track image. Writers first run
 * commonChecks on type and dimension. They then either store fixed-width fields with writeField or
 * build the value in a zeroed byte buffer and move it with copyBits. readValue reverses the coding
 * by the variable's own type. Dates pass through monthIndex and fromMonthIndex, six-bit text
 * through sixBitCode and sixBitChar, and the text form through parseTimeText and formatTimeText;
 * no function keeps state between calls.
 */
#include "masks/var_codec.h"

#include <cstdio>
#include <cstring>

#include "masks/bits.h"
#include "zorlink32.h"

namespace zorlink32::masks {

namespace {

constexpr int kMaxDimension = 255 * 8;  // a value buffer holds 255 bytes

// Latin-1 letters with a 6-bit code of their own (they take the places of
// "@", "[", "\" and "]", which have none).
struct SpecialLetter {
    uint8_t upper, lower;
    int code;
};
constexpr SpecialLetter kSpecialLetters[] = {
    {0xC4, 0xE4, 32},  // Ä ä
    {0xD6, 0xF6, 59},  // Ö ö
    {0xDC, 0xFC, 60},  // Ü ü
    {0xDF, 0xDF, 61},  // ß
};

// Used by the writers; the type test runs first, so a mismatched type yields ZR_E_VAR_TYPE even
// when the dimension is also out of range.
int commonChecks(const VarPlace& v, int requested) {
    if (!typesAgree(requested, v.type)) return ZR_E_VAR_TYPE;
    if (v.dimension < 0 || v.dimension > kMaxDimension) return ZR_E_VALUE;
    return 0;
}

}  // namespace

bool typesAgree(int requested, int actual) {
    if (requested == actual) return true;
    // Example: a type 3 request may write a type 5 variable, but a type 1 request never reaches a
    // type 2 variable.
    if (requested >= 3 && requested <= 5 && actual >= 3 && actual <= 5) return true;
    return requested >= 6 && requested <= 7 && actual >= 6 && actual <= 7;
}

int monthIndex(int year, int mon) {
    const int y = year < 96 ? year + 100 : year;
    // The double modulo keeps the result in 0..255 even when the product is negative. Example:
    // year 124, month 2 gives (28 * 12) % 256 = 80, plus 2 = 82.
    const int base = (((y - 96) * 12) % 256 + 256) % 256;
    return ((base + mon) % 256 + 256) % 256;
}

void fromMonthIndex(int index, int32_t* year, int32_t* mon) {
    // Read back, 82 becomes 338: year 338 / 12 + 96 = 124, month 338 % 12 = 2. Indices from 128
    // stay as they are, e.g. 200 gives year 112, month 8.
    if (index < 128) index += 256;
    *year = index / 12 + 96;
    *mon = index % 12;
}

int sixBitCode(uint8_t c) {
    // The special letters are tried before case folding, since their lower-case bytes lie outside
    // 'a'..'z'.
    for (const auto& s : kSpecialLetters)
        if (c == s.upper || c == s.lower) return s.code;
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    // Code 32, which '@' would get from the offset below, belongs to the first special letter.
    // Example: 'k' folds to 'K' (0x4B) and gives 43.
    if (c == '@') return -1;
    if (c >= 0x20 && c <= 'Z') return c - 0x20;
    if (c == '^') return 62;
    if (c == '_') return 63;
    return -1;
}

uint8_t sixBitChar(int code) {
    // Only the low six bits count, and the four special slots return the upper-case byte, so
    // six-bit text always reads back in upper case.
    const uint8_t c = uint8_t((code & 63) + 0x20);
    switch (c) {
        case '@':
            return 0xC4;
        case '[':
            return 0xD6;
        case '\\':
            return 0xDC;
        case ']':
            return 0xDF;
        default:
            return c;
    }
}

int writeInt(uint8_t* image, const VarPlace& v, int32_t value, int requestedType) {
    if (int rc = commonChecks(v, requestedType)) return rc;
    const uint32_t u = uint32_t(value);
    if (v.type == 2) {
        // The value's bytes go low byte first into a buffer as wide as the largest dimension, so a
        // dimension beyond 32 bits gets zeros after the fourth byte.
        uint8_t buf[kMaxDimension / 8] = {};
        for (int i = 0; i < 4; ++i) buf[i] = uint8_t(u >> (8 * i));
        copyBits(buf, 0, image, size_t(v.position), size_t(v.dimension));
        return 0;
    }
    // A type 1 value must fit its bits; from 32 bits on the check is skipped, where the shift
    // would be undefined. Example: dimension 4 rejects 16 (16 >> 4 = 1), and a negative value
    // fails unless the field has 32 bits.
    if (v.dimension < 32 && (u >> v.dimension) != 0) return ZR_E_VALUE;
    writeField(image, size_t(v.position), size_t(v.dimension), u);
    return 0;
}

int writeTime(uint8_t* image, const VarPlace& v, const DateTime& t) {
    if (int rc = commonChecks(v, 3)) return rc;
    if (v.dimension != imageWidth(v.type, v.dimension)) return ZR_E_TABLE_RANGE;
    const uint64_t idx = uint64_t(monthIndex(t.year, t.mon));
    // Out-of-range fields wrap through the masks, e.g. hour 33 is stored as 1; seconds are not
    // stored.
    const uint64_t day = uint64_t(t.mday) & 31, hour = uint64_t(t.hour) & 31,
                   min = uint64_t(t.min) & 63;
    uint64_t bits = 0;
    switch (v.type) {
        case 3:
            bits = (idx << 5) | day;
            break;
        case 4:
            bits = (hour << 6) | min;
            break;
        default:
            // Example: index 82, day 15, hour 10, minute 30 give (82 << 16) | (15 << 11) | (10 <<
            // 6) | 30.
            bits = (idx << 16) | (day << 11) | (hour << 6) | min;
            break;
    }
    writeField(image, size_t(v.position), size_t(v.width), bits);
    return 0;
}

int writeText(uint8_t* image, const VarPlace& v, const char* text) {
    if (int rc = commonChecks(v, 6)) return rc;
    const size_t len = strlen(text);
    // Coding into a zeroed buffer first means a rejected character leaves the image untouched, and
    // copying the whole dimension clears old characters past the new text.
    uint8_t buf[kMaxDimension / 8] = {};
    if (v.type == 6) {
        if (len > size_t(v.dimension / 8)) return ZR_E_VALUE;
        memcpy(buf, text, len);
    } else {
        if (len > size_t(v.dimension / 6)) return ZR_E_VALUE;
        for (size_t i = 0; i < len; ++i) {
            const int code = sixBitCode(uint8_t(text[i]));
            if (code < 0) return ZR_E_CHECK;
            writeField(buf, i * 6, 6, uint64_t(code));
        }
    }
    copyBits(buf, 0, image, size_t(v.position), size_t(v.dimension));
    return 0;
}

int readValue(const uint8_t* image, const VarPlace& v, VarValue* out) {
    if (v.dimension < 0 || v.dimension > kMaxDimension) return ZR_E_VALUE;
    // Every output is cleared first, so fields a type does not carry read as 0.
    out->integer = 0;
    out->time = DateTime{};
    out->text[0] = 0;
    const size_t pos = size_t(v.position);
    switch (v.type) {
        case 1:
            out->integer = int32_t(uint32_t(readField(image, pos, size_t(v.dimension))));
            return 0;
        case 2: {
            uint8_t buf[4] = {};
            copyBits(image, pos, buf, 0, size_t(v.dimension < 32 ? v.dimension : 32));
            out->integer = int32_t(uint32_t(buf[0]) | uint32_t(buf[1]) << 8 |
                                   uint32_t(buf[2]) << 16 | uint32_t(buf[3]) << 24);
            return 0;
        }
        case 3:
        case 4:
        case 5: {
            if (v.dimension != imageWidth(v.type, v.dimension)) return ZR_E_TABLE_RANGE;
            const uint64_t bits = readField(image, pos, size_t(v.width));
            DateTime& t = out->time;
            if (v.type == 4) {
                t.hour = int32_t(bits >> 6) & 31;
                t.min = int32_t(bits) & 63;
                return 0;
            }
            // Type 5 keeps its date above the 11 time bits; the shift leaves the same
            // index-and-day layout as type 3.
            const uint64_t date = v.type == 3 ? bits : bits >> 11;
            fromMonthIndex(int(date >> 5) & 255, &t.year, &t.mon);
            t.mday = int32_t(date) & 31;
            if (v.type == 5) {
                t.hour = int32_t(bits >> 6) & 31;
                t.min = int32_t(bits) & 63;
            }
            return 0;
        }
        case 6: {
            const int n = v.dimension / 8;
            // The limit leaves room for the terminator in the 256-byte text, so a type 6 field of
            // the full 2040 bits is refused.
            if (n > 254) return ZR_E_VALUE;
            copyBits(image, pos, reinterpret_cast<uint8_t*>(out->text), 0, size_t(n) * 8);
            out->text[n] = 0;
            return 0;
        }
        case 7: {
            const int n = v.dimension / 6;
            if (n > 254) return ZR_E_VALUE;
            for (int i = 0; i < n; ++i)
                out->text[i] = char(sixBitChar(int(readField(image, pos + size_t(i) * 6, 6))));
            out->text[n] = 0;
            return 0;
        }
        default:
            return ZR_E_VAR_TYPE;
    }
}

DateTime parseTimeText(const char* text) {
    const size_t len = strlen(text);
    auto field = [&](size_t from, size_t count) {
        // A field the text does not fully reach reads as 0.
        if (len < from + count) return 0;
        int v = 0;
        for (size_t i = from; i < from + count; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9') break;  // like atoi: digits up to the first other
            v = v * 10 + (c - '0');
        }
        return v;
    };
    DateTime t{};
    t.mday = field(0, 2);
    const bool hasMonth = len >= 4;
    // Checking the length keeps short text at month 0 instead of the -1 that field's 0 would give.
    t.mon = hasMonth ? field(2, 2) - 1 : 0;
    t.year = len >= 8 ? field(4, 4) - 1900 : 0;
    // Example: "15032024 1030" gives day 15, month 2, year 124, hour 10, minute 30; position 8 is
    // never read.
    t.hour = field(9, 2);
    t.min = field(11, 2);
    return t;
}

void formatTimeText(const DateTime& t, char* out) {
    // Fields outside their ranges would widen the text; the full text is
    // formed first and cut to the 13 characters of the form.
    char text[80];
    snprintf(text, sizeof text, "%02i%02i%04i %02i%02i", int(t.mday), int(t.mon + 1),
             int(t.year + 1900), int(t.hour), int(t.min));
    memcpy(out, text, 13);
    out[13] = 0;
}

}  // namespace zorlink32::masks
