// Track records built from raw bytes, copied and compared.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tdf_builder.h"
#include "zorlink32.h"

namespace {

// ISO masks for application 1 as the subtype rule picks them.
std::vector<uint8_t>& table() {
    // Built once and kept, so the buffer given to ZR_SetTDFImage stays valid for every test. Mask
    // 8 is mask 7 without variable 41.
    static std::vector<uint8_t> t = buildTdf({
        {"plain 6", 6, {{28, 3, 1}, {11, 12, 1}, {6, 8, 1}}},
        {"iso 106", 106, {{28, 3, 1}, {11, 12, 1}, {6, 8, 1}}},
        {"iso 206", 206, {{28, 3, 1}, {11, 12, 1}, {6, 8, 1}}},
        {"iso 225", 225, {{28, 3, 1}, {11, 12, 1}}},
        {"iso 125", 125, {{28, 3, 1}, {11, 12, 1}}},
        {"iso 435", 435, {{28, 3, 1}, {11, 12, 1}}},
        {"iso 101", 101, {{28, 3, 1}, {11, 12, 1}}},
        {"other 7", 7, {{28, 3, 1}, {11, 12, 1}, {40, 13, 3}, {41, 24, 7}}},
        {"other 8", 8, {{28, 3, 1}, {11, 12, 1}, {40, 13, 3}}},
    });
    return t;
}

class TrackData : public ::testing::Test {
  protected:
    void SetUp() override {
        // One table for applications 1, 2 and 7, each load asserted.
        for (int apid : {1, 2, 7}) ASSERT_EQ(ZR_SetTDFImage(table().data(), apid, 1, 8000), 0);
        SetZRConstants(7, 1);
        h = GetTrackHandle(-1, 0);
        ASSERT_GE(h, 16);
        // The same serial that enciphered() uses, so `h` can decipher its bytes.
        ZR_SetSerialNumber64(h, 0x11223344, 0x55);
    }
    void TearDown() override { ZR_CloseHandle(h); }

    // Plain track data: header, mask number (6 bits), subtype (3 bits), 12 bits.
    static std::vector<uint8_t> data(int mask, int subtype, int value) {
        std::vector<uint8_t> d(2 + 4, 0);
        d[0] = 0x12;
        d[1] = 0x38 | 0x04 | 0x02;  // day 7, null info, track chip ID 2
        const uint32_t bits =
            uint32_t(mask) << 26 | uint32_t(subtype) << 23 | uint32_t(value) << 11;
        for (int i = 0; i < 4; ++i) d[2 + size_t(i)] = uint8_t(bits >> (24 - 8 * i));
        return d;
    }
    // The same data as a carrier of this chip holds them under apid.
    std::vector<uint8_t> enciphered(int chipId, int apid, std::vector<uint8_t> d) {
        const int32_t tmp = GetTrackHandle(-1, 0);
        ZR_SetSerialNumber64(tmp, 0x11223344, 0x55);
        ZR_SetChipID(tmp, int16_t(chipId));
        // Six bytes less the two header bytes leave a 32-bit image.
        ZR_SetImageLayout(tmp, int32_t(d.size() - 2) * 8, 0);
        ZR_SetRawDataBytes(tmp, d.data(), int32_t(d.size()));
        // The constants are switched to `apid` before the bytes are read back, and they stay set
        // after return.
        SetZRConstants(apid, 1);
        ZR_GetRawDataBytes(tmp, d.data(), int32_t(d.size()));
        ZR_CloseHandle(tmp);
        return d;
    }
    int32_t h = -1;
};

TEST_F(TrackData, SubtypeRuleOnIsoChips) {
    // Fields are chip, stored mask, subtype and the mask used; the track mask number is the used
    // mask modulo 100, so 206 gives 6.
    struct Case {
        int chip, mask, subtype, used;
    } cases[] = {
        {25, 6, 1, 206},  {25, 6, 2, 106},  {25, 25, 2, 225},
        {25, 25, 1, 125}, {25, 35, 3, 435}, {25, 0, 0, 101},  // stored 0 counts as 1
        {14, 6, 1, 6},                                        // not an ISO chip: no subtype
    };
    for (const auto& c : cases) {
        const auto raw = enciphered(c.chip, 1, data(c.mask, c.subtype, 0x123));
        ASSERT_EQ(ZR_InitTrackData(h, c.chip, 1, 5, raw.data(), int32_t(raw.size())), 0)
            << c.mask << "/" << c.subtype;
        EXPECT_EQ(GetCurMaskNumber(h), c.used);
        EXPECT_EQ(ZR_GetTrackMaskNumber(h), c.used % 100);
        EXPECT_EQ(*GetIData(h, 11), 0x123) << "deciphered with chip " << c.chip;
        // Loading the data also sets the process-wide company and application to the values
        // passed, 5 and 1.
        EXPECT_EQ(GetGSNR(), 5);
        EXPECT_EQ(GetAPID(), 1);
    }
}

TEST_F(TrackData, HeaderFlagsAndErrors) {
    const auto raw = data(7, 0, 0x456);
    ASSERT_EQ(ZR_InitTrackData(h, 8, 7, 1, raw.data(), int32_t(raw.size())), 0);
    EXPECT_EQ(ZR_GetNullInfo(h), 1);
    EXPECT_EQ(ZR_GetTrackChipID(h), 2);
    EXPECT_EQ(ZR_GetChipID(h), 8);
    EXPECT_EQ(*GetIData(h, 11), 0x456);  // application 7: no cipher
    // Application 9 has no table, a one-byte record is too short, and mask 60 is not in the table.
    EXPECT_EQ(ZR_InitTrackData(h, 8, 9, 1, raw.data(), int32_t(raw.size())), ZR_E_NO_ENTRY);
    EXPECT_EQ(ZR_InitTrackData(h, 8, 7, 1, raw.data(), 1), ZR_E_VALUE);
    const auto unknown = data(60, 0, 0);
    EXPECT_EQ(ZR_InitTrackData(h, 8, 7, 1, unknown.data(), int32_t(unknown.size())), ZR_E_NO_MASK);

    ZR_SetNativeMode(h, 1);
    // In native mode, application 9 is accepted and the bytes are kept as they were: an image of 4
    // bytes, with the raw data still holding all 6, header included.
    ASSERT_EQ(ZR_InitTrackData(h, 8, 9, 1, raw.data(), int32_t(raw.size())), 0);
    EXPECT_EQ(ZR_GetImageSize(h), 4);
    EXPECT_EQ(std::memcmp(ZR_GetRawData(h), raw.data(), raw.size()), 0);
}

TEST_F(TrackData, CopyByVariableNumbers) {
    SetZRConstants(7, 1);
    const int32_t src = GetTrackHandle(7, 7);
    const int32_t dst = GetTrackHandle(7, 8);
    ASSERT_EQ(SetIData(src, 11, 99), 0);
    const ZRTime day{0, 0, 0, 3, 4, 120};
    ASSERT_EQ(SetTData(src, 40, &day), 0);
    ZR_SetSerialNumber64(src, 4242, 0);
    // Mask 8 lacks variable 41.
    EXPECT_EQ(ZR_CopyTrack(src, dst), ZR_E_NO_VARIABLE);
    // Both records are moved to mask 8 and the values are set again before the copy is retried.
    ASSERT_EQ(SelectMask(src, 7, 8), 0);
    ASSERT_EQ(SetIData(src, 11, 99), 0);
    ASSERT_EQ(SetTData(src, 40, &day), 0);
    ASSERT_EQ(SelectMask(dst, 7, 8), 0);
    ASSERT_EQ(ZR_CopyTrack(src, dst), 0);
    EXPECT_EQ(*GetIData(dst, 11), 99);
    EXPECT_EQ(GetTData(dst, 40)->mday, 3);
    EXPECT_EQ(ZR_GetSerialNumber(dst), 4242);
    EXPECT_EQ(ZR_VerifyTrack(src, dst), 0);

    const int32_t bare = GetTrackHandle(-1, 0);
    // A record with no mask cannot take a copy.
    EXPECT_EQ(ZR_CopyTrack(src, bare), ZR_E_NO_MASK);
    ZR_CloseHandle(bare);

    // Only the flag bits differ: equal. Header or image differ: 1, 2.
    ASSERT_NE(ZR_GetImagePtr(dst, 0x1203, 0, 0), nullptr);
    // 0x1203 and 0x1200 differ only in bits 0x03, the flag bits, so the records still compare
    // equal; 0x1208 differs in bit 0x08 and counts as a header difference.
    ASSERT_NE(ZR_GetImagePtr(src, 0x1200, 0, 0), nullptr);
    EXPECT_EQ(ZR_VerifyTrack(src, dst), 0);
    ASSERT_NE(ZR_GetImagePtr(dst, 0x1208, 0, 0), nullptr);
    EXPECT_EQ(ZR_VerifyTrack(src, dst), 1);
    ASSERT_NE(ZR_GetImagePtr(dst, 0x1200, 0, 0), nullptr);
    ASSERT_EQ(SetIData(dst, 11, 98), 0);
    EXPECT_EQ(ZR_VerifyTrack(src, dst), 2);
    // An unknown handle is reported rather than compared.
    EXPECT_EQ(ZR_VerifyTrack(src, 9999), ZR_E_HANDLE);
    ZR_CloseHandle(src);
    ZR_CloseHandle(dst);
}

}  // namespace
