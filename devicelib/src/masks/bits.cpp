#include "masks/bits.h"

namespace zorlink32::masks {

void copyBits(const uint8_t* src, size_t srcPos, uint8_t* dst, size_t dstPos, size_t width) {
    // Both sides byte-aligned: move whole bytes, then the tail bit by bit.
    if ((srcPos & 7) == 0 && (dstPos & 7) == 0) {
        const size_t bytes = width >> 3;
        for (size_t i = 0; i < bytes; ++i) dst[(dstPos >> 3) + i] = src[(srcPos >> 3) + i];
        srcPos += bytes * 8;
        dstPos += bytes * 8;
        width -= bytes * 8;
    }
    for (size_t i = 0; i < width; ++i) putBit(dst, dstPos + i, getBit(src, srcPos + i));
}

uint64_t readField(const uint8_t* image, size_t pos, size_t width) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 1) | (getBit(image, pos + i) ? 1u : 0u);
    return v;
}

void writeField(uint8_t* image, size_t pos, size_t width, uint64_t value) {
    // A field wider than the value (a table may declare up to 2048 bits)
    // gets zeros in front of it.
    for (size_t i = 0; i < width; ++i) {
        const size_t shift = width - 1 - i;
        putBit(image, pos + i, shift < 64 && ((value >> shift) & 1));
    }
}

}  // namespace zorlink32::masks
