// Packing and unpacking of mask variables on a track image.
//
// A variable takes `width` bits at `position` of the image. By type:
//
//   1 unsigned integer   dimension bits, most significant bit first
//   2 raw 32-bit value   the value's four bytes, least significant first,
//                        cut to the first dimension bits
//   3 date        13     month index (8) | day (5)
//   4 time        11     hour (5) | minute (6)
//   5 date+time   24     month index (8) | day (5) | hour (5) | minute (6)
//   6 text        dim    one byte per character, zero-padded
//   7 text        dim    six bits per character (sixBitCode), no gaps
//
// Month index = (year - 96) * 12 + month, modulo 256, with the year counted
// from 1900 and years below 96 taken as 2000 onwards; read back, an index
// below 128 is taken as index + 256 (September 2006 .. December 2027).
#pragma once

#include <cstddef>
#include <cstdint>

#include "masks/tdf_table.h"

namespace zorlink32::masks {

// Broken-down time with the field order and meaning of the library's
// ZRTime record: month 0..11, year counted from 1900.
struct DateTime {
    int32_t sec, min, hour, mday, mon, year;
};

// Where a variable lives and how it is coded.
struct VarPlace {
    int position;   // first image bit
    int width;      // bits in the image
    int dimension;  // as stored in the table
    int type;
};

// Image bits a variable of this type and dimension takes.
inline int imageWidth(int type, int dimension) {
    switch (type) {
        case 3:
            return 13;
        case 4:
            return 11;
        case 5:
            return 24;
        default:
            return dimension;
    }
}

// True when a request for `requested` may touch a variable of `actual`:
// equal, both dates/times (3..5) or both texts (6..7).
bool typesAgree(int requested, int actual);

// 8-bit month index of a date, and the date back from one.
int monthIndex(int year, int mon);
void fromMonthIndex(int index, int32_t* year, int32_t* mon);

// 6-bit character code of a Latin-1 character, or -1 when it has none.
int sixBitCode(uint8_t c);
// Latin-1 character of a 6-bit code.
uint8_t sixBitChar(int code);

// Writers: encode the value and store it in the variable's bits; the
// other image bits stay. Results are 0 or -53/-54/-55/-56.
// writeInt serves type 1 requests, or type 2 with requestedType 2.
int writeInt(uint8_t* image, const VarPlace& v, int32_t value, int requestedType = 1);
int writeTime(uint8_t* image, const VarPlace& v, const DateTime& t);
int writeText(uint8_t* image, const VarPlace& v, const char* text);

// A decoded value: `integer` for types 1 and 2, `time` for 3..5 (fields
// the type does not carry are 0), `text` (zero-terminated) for 6 and 7.
struct VarValue {
    int32_t integer;
    DateTime time;
    char text[256];
};

// Decodes the variable's bits by its own type. 0 or -53/-54/-56.
int readValue(const uint8_t* image, const VarPlace& v, VarValue* out);

// Parses the "DDMMYYYY HHMM" text form; fields the text is too short for
// stay 0.
DateTime parseTimeText(const char* text);
// Formats "DDMMYYYY HHMM" (month 1..12, four-digit year) into out[14].
void formatTimeText(const DateTime& t, char* out);

}  // namespace zorlink32::masks
