// Bit fields on a byte image, most significant bit first.
//
//   byte:     0                 1
//   bit:      0 1 2 3 4 5 6 7   8 9 ...
//             ^ 0x80        ^ 0x01
//
// Bit p of an image is bit (7 - p % 8) of byte p / 8. A field of width w
// at position p holds a value most significant bit first. Callers keep
// p + w inside the image; these helpers do no range checks of their own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorlink32::masks {

inline bool getBit(const uint8_t* image, size_t pos) {
    return (image[pos >> 3] >> (7 - (pos & 7))) & 1;
}

inline void putBit(uint8_t* image, size_t pos, bool on) {
    const uint8_t m = uint8_t(0x80u >> (pos & 7));
    if (on)
        image[pos >> 3] |= m;
    else
        image[pos >> 3] &= uint8_t(~m);
}

// Copies `width` bits from src at srcPos to dst at dstPos; other dst bits stay.
void copyBits(const uint8_t* src, size_t srcPos, uint8_t* dst, size_t dstPos, size_t width);

// Reads a field of up to 64 bits as an unsigned number.
uint64_t readField(const uint8_t* image, size_t pos, size_t width);

// Writes the low `width` (up to 64) bits of value into the field.
void writeField(uint8_t* image, size_t pos, size_t width, uint64_t value);

}  // namespace zorlink32::masks
