/*
 * Tests the RC4 generator against a fixed keystream, and the carrier cipher on track data. The
 * cipher tests check which byte positions each APID and chip pair changes and that a second
 * application restores the data. They also check that the key depends on both serial words and on
 * the application group, and that no byte past the given length is touched.
 */
#include "cipher/carrier_cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cipher/rc4.h"

using namespace zorlink32::cipher;

namespace {

TEST(Rc4, PublishedKeystream) {
    const uint8_t key[] = {'K', 'e', 'y'};
    const uint8_t expected[] = {0xEB, 0x9F, 0x77, 0x81, 0xB7, 0x34, 0xCA, 0x72, 0xA7, 0x19};
    Rc4 rc4(key, sizeof key);
    for (uint8_t e : expected) EXPECT_EQ(rc4.next(), e);
}

// Which bytes of 20 bytes of track data each scheme changes.
struct Case {
    int apid, chipId;
    std::vector<size_t> changed;  // indexes into the track data
};

TEST(CarrierCipher, ChangesOnlyItsBytesAndRoundTrips) {
    // stream is the eleven bytes 2..12; simple is byte 2 and bytes 13..15.
    const std::vector<size_t> stream = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<size_t> simple = {2, 13, 14, 15};
    // APIDs 19 and 21 with chips 14 or 8, and APID 7, are expected to change nothing.
    const Case cases[] = {
        {1, 1, stream},  {2, 1, stream},  {19, 1, stream}, {21, 1, stream},
        {1, 25, stream}, {19, 7, stream}, {21, 3, stream}, {1, 14, simple},
        {2, 8, simple},  {19, 14, {}},    {21, 8, {}},     {7, 1, {}},
    };
    for (const auto& c : cases) {
        uint8_t data[20];
        for (int i = 0; i < 20; ++i) data[i] = uint8_t(i * 7);
        uint8_t orig[20];
        memcpy(orig, data, sizeof data);
        applyCarrierCipher(c.apid, c.chipId, 0x12345678, 0x9ABC, data, sizeof data);
        size_t differing = 0;
        for (size_t i = 0; i < 20; ++i) {
            const bool inSet = std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
            if (!inSet) {
                EXPECT_EQ(data[i], orig[i]) << c.apid << "/" << c.chipId << " byte " << i;
            }
            if (data[i] != orig[i]) ++differing;
        }
        if (!c.changed.empty()) {
            // Up to two bytes in the set may keep their value by chance. The guard on empty sets
            // also keeps the unsigned subtraction from wrapping.
            EXPECT_GE(differing, c.changed.size() - 2) << c.apid << "/" << c.chipId;
        }
        // Applying the cipher a second time with the same inputs must give back the original
        // bytes.
        applyCarrierCipher(c.apid, c.chipId, 0x12345678, 0x9ABC, data, sizeof data);
        EXPECT_EQ(memcmp(data, orig, sizeof data), 0) << c.apid << "/" << c.chipId;
    }
}

TEST(CarrierCipher, KeyDependsOnSerialAndApplicationGroup) {
    auto run = [](int apid, int chip, uint32_t low, uint32_t high) {
        std::vector<uint8_t> d(16, 0);
        applyCarrierCipher(apid, chip, low, high, d.data(), d.size());
        return d;
    };
    for (int chip : {1, 25}) {
        // APIDs 1 and 2 share a key, as do 19 and 21, while the two groups and each serial word
        // give different output.
        EXPECT_EQ(run(1, chip, 5, 6), run(2, chip, 5, 6));
        EXPECT_EQ(run(19, chip, 5, 6), run(21, chip, 5, 6));
        EXPECT_NE(run(1, chip, 5, 6), run(19, chip, 5, 6));
        EXPECT_NE(run(1, chip, 5, 6), run(1, chip, 5, 7));
        EXPECT_NE(run(1, chip, 5, 6), run(1, chip, 4, 6));
    }
}

TEST(CarrierCipher, ShortDataIsCutNotOverrun) {
    uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    // Only four bytes are passed, so bytes 4 and 5 must keep their values.
    applyCarrierCipher(1, 1, 1, 2, data, 4);
    EXPECT_EQ(data[4], 5);
    EXPECT_EQ(data[5], 6);
}

}  // namespace
