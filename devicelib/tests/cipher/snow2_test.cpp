/*
 * Checks the Snow2 keystream generator against six published vectors, with 128- and 256-bit keys
 * and zero and nonzero IVs. Each vector is compared on the first five words the generator
 * produces.
 */
#include "cipher/snow2.h"

#include <gtest/gtest.h>

using zorlink32::cipher::Snow2;

namespace {

// The test vectors published with the cipher (first five keystream words).
struct Vector {
    uint32_t keyWord;   // every key word
    bool firstBitOnly;  // key 80 00 .. 00 instead
    size_t keyWords;
    uint32_t iv[4];
    uint32_t stream[5];
};
const Vector kVectors[] = {
    {0, true, 4, {0, 0, 0, 0}, {0x8D590AE9, 0xA74A7D05, 0x6DC9CA74, 0xB72D1A45, 0x99B0A083}},
    {0xAAAAAAAA,
     false,
     4,
     {0, 0, 0, 0},
     {0xE00982F5, 0x25F02054, 0x214992D8, 0x706F2B20, 0xDA585E5B}},
    {0, true, 8, {0, 0, 0, 0}, {0x0B5BCCE2, 0x0323E28E, 0x0FC20380, 0x9C66AB73, 0xCA35A680}},
    {0xAAAAAAAA,
     false,
     8,
     {0, 0, 0, 0},
     {0xD9CC22FD, 0x861492D0, 0xAE6F43FB, 0x0F072012, 0x078C5AEE}},
    {0, true, 8, {1, 2, 3, 4}, {0x7861080D, 0x5755E90B, 0x736F1091, 0x6ED519B1, 0x2C1A3A42}},
    {0xAAAAAAAA,
     false,
     8,
     {1, 2, 3, 4},
     {0x29261FCE, 0x5ED03820, 0x1D6AFAF8, 0xB87E74FE, 0xD49ECB10}},
};

TEST(Snow2, PublishedTestVectors) {
    for (const auto& v : kVectors) {
        uint32_t key[8];
        for (auto& k : key) k = v.keyWord;
        // With firstBitOnly the key is 0x80000000 followed by zero words, so only the top bit of
        // the first word is set. Only the first keyWords words of the array are passed on.
        if (v.firstBitOnly) key[0] = 0x80000000u;
        Snow2 snow(key, v.keyWords, v.iv);
        for (uint32_t expected : v.stream) EXPECT_EQ(snow.next(), expected);
    }
}

}  // namespace
