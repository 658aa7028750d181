/*
 * Folds the serial, the header (flag bits cleared) and the image bytes into one XOR byte, halved
 * for check fields under 8 bits.
 */
#include "masks/check_field.h"

namespace zorlink32::masks {

int checkValue(uint32_t serialLow, const uint8_t header[2], const uint8_t* image, size_t length,
               int dimension) {
    uint8_t x = uint8_t(serialLow >> 24) ^ uint8_t(serialLow >> 16) ^ uint8_t(serialLow >> 8) ^
                uint8_t(serialLow);
    x ^= header[0] ^ uint8_t(header[1] & 0xF8);
    for (size_t i = 0; i < length; ++i) x ^= image[i];
    if (dimension >= 8) return x;
    // 0xA7 gives 0xA ^ 0x7 = 0xD.
    return (x >> 4) ^ (x & 0x0F);
}

}  // namespace zorlink32::masks
