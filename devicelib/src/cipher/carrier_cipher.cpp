/*
 * XORs a keystream into the image bytes of track data, so applying it twice gives back the
 * original. The chip ID picks SNOW 2.0 for chip 1, RC4 for other ISO chips, and a serial-derived
 * mask for other chips of applications 1 and 2. Each keystream is keyed from the serial halves
 * and, for the stream ciphers, from the tables of the group that groupOf picks. Every byte goes
 * through xorImage, which shifts past the two header bytes and clips at the data length.
 */
#include "cipher/carrier_cipher.h"

#include "cipher/rc4.h"
#include "cipher/snow2.h"

namespace zorlink32::cipher {

namespace {

// Group 0: applications 1 and 2; group 1: applications 19 and 21.
int groupOf(int apid) {
    // Any application other than 19 or 21 falls into group 0; applyCarrierCipher reaches this only
    // for 1, 2, 19 and 21.
    return apid == 19 || apid == 21 ? 1 : 0;
}

// SNOW 2.0 key words, 8 per group.
constexpr uint32_t kSnowTable[16] = {
    0x6A3F1C27, 0xD4915E0B, 0x38C7A2F1, 0x91E4065D, 0x5B2D8FC3, 0xE7106A94, 0x0FC35B78, 0xA28E41D6,
    0xC15A7E39, 0x4E82D60F, 0x97B3210C, 0x2D6FE885, 0x7340B9DA, 0xB8E5137E, 0x16D94C62, 0xF02A87B1,
};
constexpr uint32_t kSnowIv[4] = {0x5A17C3E9, 0x2B84F061, 0xC9D25A3E, 0x71E6B80D};

// RC4 key constants, 4 per group.
constexpr uint32_t kRc4Table[2][4] = {
    {0x3E9A51C7, 0x8D27F40B, 0x61B8E29D, 0xF4053C6A},
    {0xA7C2185E, 0x1F6B9D34, 0xD83E47A1, 0x5C90E2F8},
};

// Mask bytes of the simple chips.
constexpr uint8_t kMaskTable[19] = {0x9C, 0x35, 0xE1, 0x4A, 0x7F, 0x02, 0xB6, 0x58, 0xD3, 0x2E,
                                    0x81, 0x6D, 0xF7, 0x1B, 0xC4, 0x90, 0x3A, 0x65, 0xEB};

constexpr size_t kImageOffset = 2;   // image byte 0 in the track data
constexpr size_t kStreamBytes = 11;  // image bytes 0..10

// Positions at or past length are skipped, so short data gets only part of the stream. The two
// header bytes before the image are never changed.
void xorImage(uint8_t* data, size_t length, size_t imageByte, uint8_t value) {
    const size_t at = kImageOffset + imageByte;
    if (at < length) data[at] ^= value;
}

void snowCipher(int group, uint32_t low, uint32_t high, uint8_t* data, size_t length) {
    uint32_t key[8];
    // three and five hold 3^i and 5^i modulo 2^32; at i = 2 the key words use high*9 and low*25.
    uint32_t three = 1, five = 1;
    for (size_t i = 0; i < 4; ++i) {
        key[2 * i] = kSnowTable[8 * group + 2 * i] ^ (high * three);
        key[2 * i + 1] = kSnowTable[8 * group + 2 * i + 1] ^ (low * five);
        three *= 3;
        five *= 5;
    }
    Snow2 snow(key, 8, kSnowIv);
    uint32_t word = 0;
    // One keystream word covers four image bytes, most significant byte first; byte 10 takes the
    // third byte of the third word.
    for (size_t i = 0; i < kStreamBytes; ++i) {
        if (i % 4 == 0) word = snow.next();
        xorImage(data, length, i, uint8_t(word >> (24 - 8 * (i % 4))));
    }
}

void rc4Cipher(int group, uint32_t low, uint32_t high, uint8_t* data, size_t length) {
    // The table words are XORed with low, high, low, high, and each is then stored least
    // significant byte first.
    const uint32_t serial[4] = {low, high, low, high};
    uint8_t key[16];
    for (size_t w = 0; w < 4; ++w) {
        const uint32_t v = kRc4Table[group][w] ^ serial[w];
        for (size_t b = 0; b < 4; ++b) key[4 * w + b] = uint8_t(v >> (8 * b));
    }
    Rc4 rc4(key, sizeof key);
    for (size_t i = 0; i < kStreamBytes; ++i) xorImage(data, length, i, rc4.next());
}

void maskCipher(uint32_t low, uint8_t* data, size_t length) {
    const int32_t s = int32_t(low);
    // The arithmetic shifts copy the sign into the sum for negative values, and the sum wraps.
    // index is the XOR of x's two low nibbles, 0..15, so index+3 never goes past table entry 18.
    // For low 0x12: x is 0x12, index is 1^2 = 3, and entries 3..6 are taken.
    const int32_t x =
        int32_t(uint32_t(s) + uint32_t(s >> 8) + uint32_t(s >> 16) + uint32_t(s >> 24));
    const int index = ((x >> 4) & 15) ^ (x & 15);
    const uint32_t picked = uint32_t(kMaskTable[index]) | uint32_t(kMaskTable[index + 1]) << 8 |
                            uint32_t(kMaskTable[index + 2]) << 16 |
                            uint32_t(kMaskTable[index + 3]) << 24;
    const uint32_t mask = picked ^ low;
    // Mask bits 16..23 go to image byte 0, bits 0..7 to byte 11, bits 24..31 to byte 12 and bits
    // 8..15 to byte 13.
    xorImage(data, length, 0, uint8_t(mask >> 16));
    xorImage(data, length, 11, uint8_t(mask));
    xorImage(data, length, 12, uint8_t(mask >> 24));
    xorImage(data, length, 13, uint8_t(mask >> 8));
}

}  // namespace

void applyCarrierCipher(int apid, int chipId, uint32_t serialLow, uint32_t serialHigh,
                        uint8_t* trackData, size_t length) {
    if (!cipherApplies(apid) || trackData == nullptr) return;
    const int group = groupOf(apid);
    // Chip 1 must be tested first: isIsoChip(1) is true because 1 is below 4, so otherwise it
    // would take the RC4 branch.
    if (chipId == 1)
        snowCipher(group, serialLow, serialHigh, trackData, length);
    else if (isIsoChip(chipId))
        rc4Cipher(group, serialLow, serialHigh, trackData, length);
    else if (apid == 1 || apid == 2)
        maskCipher(serialLow, trackData, length);
}

}  // namespace zorlink32::cipher
