// Identity, header and directory accessors of a track record.
#include <gtest/gtest.h>

#include <string>

#include "zorlink32.h"

namespace {

class Identity : public ::testing::Test {
  protected:
    void SetUp() override {
        h = GetTrackHandle(-1, 0);
        // Every test needs a record handle of at least 16.
        ASSERT_GE(h, 16);
    }
    void TearDown() override { ZR_CloseHandle(h); }
    int32_t h = -1;
};

TEST_F(Identity, CheckDigits) {
    EXPECT_EQ(ZR_GetCheckDigit(h), ZR_E_SERIAL_ZERO);
    EXPECT_EQ(ZR_GetLuhnDigit(h), ZR_E_SERIAL_ZERO);
    // The low 32 bits of 7992739871 together with high word 1 rebuild the 64-bit serial.
    ASSERT_EQ(ZR_SetSerialNumber64(h, int32_t(7992739871ull & 0xFFFFFFFF), 1), 0);
    EXPECT_EQ(ZR_GetSerialNumber64(h), 7992739871ull);
    EXPECT_EQ(ZR_GetCheckDigit(h), 3);
    ASSERT_EQ(ZR_SetSerialNumber64(h, 12345678, 0), 0);
    ASSERT_EQ(ZR_SetChipID(h, 14), 0);
    EXPECT_EQ(ZR_GetLuhnDigit(h), 3);  // over 1412345678
    char text[21];
    ASSERT_EQ(ZR_GetSerialNumberString(h, text), 0);
    EXPECT_STREQ(text, "12345678");
    // The call before set the high word to 0, so -1 in the low word reads back as 0xFFFFFFFF.
    ASSERT_EQ(ZR_SetSerialNumber(h, -1), 0);  // only the low part changes
    EXPECT_EQ(ZR_GetSerialNumberHigh(h), 0);
    EXPECT_EQ(ZR_GetSerialNumber64(h), 0xFFFFFFFFull);
}

TEST_F(Identity, IsoChips) {
    struct {
        int chip, iso;
    } cases[] = {{0, 1}, {3, 1}, {4, 0}, {7, 1}, {8, 0}, {14, 0}, {19, 0}, {20, 1}, {25, 1}};
    for (auto c : cases) EXPECT_EQ(ZR_IsIsoChip(c.chip), c.iso) << c.chip;
}

TEST_F(Identity, ExpiryInTheHeader) {
    ZRTime t{};
    EXPECT_EQ(ZR_GetExpiry(h, &t), ZR_E_HANDLE);  // no track data yet
    EXPECT_EQ(ZR_GetNullInfo(h), ZR_E_HANDLE);
    // Sets the image layout before the raw bytes, which are two header bytes and one image byte.
    ASSERT_EQ(ZR_SetImageLayout(h, 8, 0), 0);

    const uint8_t raw[3] = {0x40, 0x00, 0x00};
    ASSERT_EQ(ZR_SetRawDataBytes(h, raw, 3), 0);
    // 0x40 is 64, below 128, so counting it 256 higher as writeTrack does gives 320 = (122 - 96) *
    // 12 + 8.
    ASSERT_EQ(ZR_GetExpiry(h, &t), 0);
    EXPECT_EQ(t.year, 122);
    EXPECT_EQ(t.mon, 8);

    const ZRTime last{0, 0, 0, 31, 11, 127};
    // Year 127, month 11: (127 - 96) * 12 + 11 = 383, which reduced by 256 is the stored 127; the
    // day 31 goes into bits 3..7 of the second byte.
    ASSERT_EQ(ZR_SetExpiry(h, &last), 0);
    const uint8_t* header = ZR_GetRawData(h);
    EXPECT_EQ(header[0], 127);
    EXPECT_EQ(header[1], 31 << 3);
    ASSERT_EQ(ZR_GetExpirence(h, &t), 0);
    EXPECT_EQ(t.mday, 31);
    EXPECT_EQ(t.mon, 11);
    EXPECT_EQ(t.year, 127);

    // The track chip id has two bits, so 4 is refused.
    EXPECT_EQ(ZR_SetTrackChipID(h, 4), ZR_E_VALUE);
    ASSERT_EQ(ZR_SetTrackChipID(h, 2), 0);
    ASSERT_EQ(ZR_SetNullInfo(h, 1), 0);
    char hex[256];
    // The second header byte becomes 248 | 4 (null info) | 2 (track chip id) = 254, 0xFE; the
    // third byte is the image byte.
    EXPECT_EQ(ZR_GetDataString(h, hex), 3);
    EXPECT_STREQ(hex, "7FFE00");
}

TEST_F(Identity, DirectoryLookupsWithoutEntries) {
    for (int layer : {0, 1, 7, 8}) {
        // With no directory entries, every layer asked for is refused, including 1 and 7.
        EXPECT_EQ(ZR_GetLayerAPID(h, layer), ZR_E_LAYER);
        EXPECT_EQ(ZR_GetLayerCOID(h, layer), ZR_E_LAYER);
        EXPECT_EQ(ZR_GetTrackIndex(h, layer), ZR_E_LAYER);
    }
    int32_t layer = -1, apid = -1, coid = -1;
    // Entry index 0 is still accepted and reports layer 0; index 8 is past the eight entries.
    EXPECT_EQ(ZR_GetTrackInfo(h, 0, &layer, &apid, &coid), 0);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(ZR_GetTrackInfo(h, 8, &layer, &apid, &coid), ZR_E_LAYER);
    EXPECT_EQ(ZR_FindTrackIndex(h, 0, 0), ZR_E_LAYER);
    EXPECT_EQ(ZR_GetChipInfo(h, 0), ZR_E_UNEXPECTED);
    EXPECT_EQ(ZR_GetChipID(9999), ZR_E_HANDLE);
}

}  // namespace
