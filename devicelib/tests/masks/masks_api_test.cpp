// Track images and variables through the exported functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tdf_builder.h"
#include "zorlink32.h"

namespace {

constexpr int kApid = 300;  // an application no other test registers

// Mask 40: one variable of every type; mask 41: a narrow check field.
std::vector<uint8_t>& table() {
    // Built once and kept in a static, so the pointer given to ZR_SetTDFImage stays valid for all
    // tests. Each variable is {number, dimension, type}. Mask 40 covers types 1 to 7, 42 appears
    // twice to test duplicate numbers, and 43 uses type 9.
    static std::vector<uint8_t> t = buildTdf({
        {"all types",
         40,
         {{1, 4, 1},
          {2, 16, 2},
          {3, 13, 3},
          {4, 11, 4},
          {5, 24, 5},
          {6, 24, 6},
          {7, 36, 7},
          {8, 8, 1},
          {9, 3, 1}}},
        {"narrow", 41, {{1, 8, 1}, {2, 4, 1}}},
        {"twin first", 42, {{1, 8, 1}}},
        {"twin second", 42, {{1, 16, 1}}},
        {"odd type", 43, {{1, 8, 9}}},
    });
    return t;
}

class Track : public ::testing::Test {
  protected:
    // Company bounds 0, 0 put the table in the application list, which matches any company, as the
    // registry tests show. Every test then starts on a track holding mask 40.
    void SetUp() override {
        SetZRConstants(kApid, 1);
        ASSERT_EQ(ZR_SetTDFImage(table().data(), kApid, 0, 0), 0);
        h = GetTrackHandle(kApid, 40);
        ASSERT_GE(h, 16);
    }
    void TearDown() override { ZR_CloseHandle(h); }
    // The buffer starts as "junk" so a failed read shows whether the library empties it. On
    // failure the string holds the code and whatever text the buffer has.
    std::string var(int number) {
        char buf[256] = "junk";
        const int rc = ZR_GetVariable(h, number, buf);
        return rc == 0 ? std::string(buf) : "error " + std::to_string(rc) + " '" + buf + "'";
    }
    int32_t h = -1;
};

TEST_F(Track, MaskSelectionAndVariableLists) {
    EXPECT_EQ(GetCurMaskNumber(h), 40);
    EXPECT_EQ(ZR_GetTrackMaskNumber(h), 40);
    EXPECT_EQ(GetNumOfVars(h), 9);
    EXPECT_EQ(GetVarType(h, 4), 5);
    EXPECT_EQ(GetVarDimension(h, 1), 16);
    // Index -1 and index 9 (one past the nine variables) fail with different codes.
    EXPECT_EQ(GetVarNumber(h, -1), ZR_E_UNEXPECTED);
    EXPECT_EQ(GetVarNumber(h, 9), ZR_E_NO_VARIABLE);
    EXPECT_EQ(GetVarNumber(9999, 0), ZR_E_NO_VARIABLE);
    EXPECT_EQ(FindVarDimension(h, 7), 36);
    EXPECT_EQ(FindVarDimension(h, 77), ZR_E_NO_VARIABLE);
    EXPECT_EQ(FindVarDimension(9999, 7), ZR_E_HANDLE);
    // 6 + 4 + 16 + 13 + 11 + 24 + 24 + 36 + 8 + 3 bits
    EXPECT_EQ(ZR_GetFixbits(h), 145);
    // 145 bits round up to 19 bytes.
    EXPECT_EQ(ZR_GetImageSize(h), 19);

    EXPECT_EQ(SelectMask(h, kApid, 99), ZR_E_NO_MASK);
    // An unregistered application gives ZR_E_NO_TABLE rather than ZR_E_NO_MASK.
    EXPECT_EQ(SelectMask(h, 301, 40), ZR_E_NO_TABLE);
    EXPECT_EQ(SelectMask(9999, kApid, 40), ZR_E_HANDLE);
    EXPECT_EQ(GetTrackHandle(kApid, 99), ZR_E_NO_MASK);
    EXPECT_EQ(GetTrackHandle(301, 40), ZR_E_NO_TABLE);

    // Two masks with one number: the first is taken.
    ASSERT_EQ(SelectMask(h, kApid, 42), 0);
    EXPECT_EQ(GetVarDimension(h, 0), 8);

    // Application -1 opens a track with no mask, so every call that needs one fails.
    const int32_t bare = GetTrackHandle(-1, 0);
    ASSERT_GE(bare, 16);
    EXPECT_EQ(GetCurMaskNumber(bare), ZR_E_NO_MASK);
    EXPECT_EQ(GetNumOfVars(bare), ZR_E_NO_MASK);
    EXPECT_EQ(SetIData(bare, 1, 1), ZR_E_NO_VARIABLE);
    EXPECT_EQ(ZR_GetImagePtr(bare, 0, 0, 0), nullptr);
    EXPECT_EQ(GetZRError(), ZR_E_NO_MASK);
    ZR_CloseHandle(bare);
}

TEST_F(Track, SelectingAMaskClearsTheImage) {
    ASSERT_EQ(SetIData(h, 8, 0xFF), 0);
    // Reselecting even the current mask zeroes the image, so variable 8's 0xFF is gone.
    ASSERT_EQ(SelectMask(h, kApid, 40), 0);
    EXPECT_EQ(*GetIData(h, 8), 0);
}

TEST_F(Track, TypedSettersAndGetters) {
    // Variable 1 is 4 bits wide, so only 0 to 15 are accepted.
    EXPECT_EQ(SetIData(h, 1, 16), ZR_E_VALUE);
    EXPECT_EQ(SetIData(h, 1, -1), ZR_E_VALUE);
    ASSERT_EQ(SetIData(h, 1, 15), 0);
    ASSERT_NE(GetIData(h, 1), nullptr);
    EXPECT_EQ(*GetIData(h, 1), 15);
    EXPECT_EQ(GetZRError(), 0);
    EXPECT_EQ(SetIData(h, 2, 5), ZR_E_VAR_TYPE);  // raw variable, integer request
    EXPECT_EQ(SetIData(h, 77, 5), ZR_E_NO_VARIABLE);

    const ZRTime jan24{0, 5, 14, 24, 0, 118};
    ASSERT_EQ(SetTData(h, 3, &jan24), 0);
    ASSERT_EQ(SetTData(h, 5, &jan24), 0);
    const ZRTime* t = GetTData(h, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->year, 118);
    EXPECT_EQ(t->mon, 0);
    EXPECT_EQ(t->mday, 24);
    // Integer variable 1 refuses a time with ZR_E_VAR_TYPE. The time getter then returns null and
    // records the same code.
    EXPECT_EQ(SetTData(h, 1, &jan24), ZR_E_VAR_TYPE);
    EXPECT_EQ(GetTData(h, 1), nullptr);
    EXPECT_EQ(GetZRError(), ZR_E_VAR_TYPE);

    // Type 7 text is upper-cased, including the Latin-1 umlaut, and a character such as '@' fails
    // with ZR_E_CHECK.
    ASSERT_EQ(SetCData(h, 7, "\xE4pfel"), 0);
    EXPECT_STREQ(GetCData(h, 7), "\xC4PFEL ");  // unused places read as blanks
    EXPECT_EQ(SetCData(h, 7, "a@b"), ZR_E_CHECK);
    // Variable 6 is 24 bits wide: three characters fit, and a fourth gives ZR_E_VALUE.
    ASSERT_EQ(SetCData(h, 6, "abc"), 0);
    EXPECT_STREQ(GetCData(h, 6), "abc");
    EXPECT_EQ(SetCData(h, 6, "abcd"), ZR_E_VALUE);
    EXPECT_EQ(GetCData(h, 77), nullptr);
    EXPECT_EQ(GetZRError(), ZR_E_NO_VARIABLE);
}

TEST_F(Track, TextForms) {
    // Each case sets a variable from text and reads it back, showing what the type keeps. Type 3
    // keeps only the date, type 4 only the time (with 01012000 as date), and type 5 both.
    struct Case {
        int var;
        const char* text;
        const char* back;
    } cases[] = {
        {1, "9", "9"},
        {8, "200", "200"},
        {3, "24012018 1405", "24012018 0000"},
        {4, "24012018 1405", "01012000 1405"},
        {5, "31122027 2359", "31122027 2359"},
        {5, "24012018", "24012018 0000"},  // fields the text is too short for are 0
        {6, "xyz", "xyz"},
        {7, "M\xFCller", "M\xDCLLER"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZR_SetVariable(h, c.var, c.text), 0) << c.text;
        EXPECT_EQ(var(c.var), c.back) << c.var;
    }
    // Variable 2 has the raw type. As text it reads as a marker string, and setting it from text
    // fails with ZR_E_NO_VARIABLE rather than a type error.
    EXPECT_EQ(var(2), "<< unsuported type >>");
    EXPECT_EQ(ZR_SetVariable(h, 2, "1"), ZR_E_NO_VARIABLE);
    EXPECT_EQ(ZR_SetVariable(h, 1, "16"), ZR_E_VALUE);
    // The '' in the expected string shows that a failed read empties the buffer.
    EXPECT_EQ(var(77), "error -52 ''");
    char buf[16];
    // GetZRVariable gives the same reading as ZR_GetVariable.
    EXPECT_EQ(GetZRVariable(h, 1, buf), 0);
    EXPECT_STREQ(buf, "9");

    // Variable -1 reads the expiry date of the header.
    EXPECT_EQ(var(-1), "error -62 ''");
    ASSERT_NE(ZR_GetImagePtr(h, 0x40 << 8 | 15 << 3, 0, 0), nullptr);  // index 64, day 15
    EXPECT_EQ(var(-1), "15092022 0000");

    ASSERT_EQ(SelectMask(h, kApid, 43), 0);  // a type the library does not know
    EXPECT_EQ(var(1), "<< unsuported type >>");
}

TEST_F(Track, CheckFieldAndImagePointer) {
    // ZR_DefineLCR refuses the type-6 variable and the 3-bit variable 9, and returns 0 for a
    // number the mask lacks.
    EXPECT_EQ(ZR_DefineLCR(h, 6), ZR_E_VAR_TYPE);
    EXPECT_EQ(ZR_DefineLCR(h, 9), ZR_E_CHECK_FIELD);
    EXPECT_EQ(ZR_DefineLCR(h, 77), 0);

    ASSERT_EQ(SetIData(h, 1, 9), 0);
    // With 8 as the last argument, this writes the header word and serial number, puts the mask
    // number in the first six bits and computes the check into variable 8. The pointer it returns
    // is the raw data from offset 2.
    uint8_t* image = ZR_GetImagePtr(h, 0x1234, 0x01020304, 8);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image, ZR_GetRawData(h) + 2);
    EXPECT_EQ(image[0] >> 2, 40);  // mask number in the first 6 bits
    EXPECT_EQ(ZR_GetSerialNumber(h), 0x01020304);
    const int check = *GetIData(h, 8);
    EXPECT_EQ(ZR_DefineLCR(h, 8), check);
    // Recomputes the check by hand: the XOR of the serial bytes, the header word bytes and every
    // image byte, taken with the check field at 0. The value is written back afterwards.
    ASSERT_EQ(SetIData(h, 8, 0), 0);
    uint8_t x = 0x01 ^ 0x02 ^ 0x03 ^ 0x04 ^ 0x12 ^ 0x30;  // flag bits of the header left out
    for (int i = 0; i < ZR_GetImageSize(h); ++i) x ^= image[i];
    EXPECT_EQ(x, check);
    ASSERT_EQ(SetIData(h, 8, check), 0);

    uint8_t copy[256] = {};
    // Copies the 19 image bytes and returns that count.
    EXPECT_EQ(ZR_GetDataImage(h, copy, 0, 0, 0), 19);
    EXPECT_EQ(std::memcmp(copy, image, 19), 0);
    EXPECT_EQ(ZR_GetDataImage(9999, copy, 0, 0, 0), ZR_E_HANDLE);

    // A 4-bit check field folds the byte.
    ASSERT_EQ(SelectMask(h, kApid, 41), 0);
    // 0xA5 needs all 8 bits of variable 1, while the check field, variable 2, has only 4.
    ASSERT_EQ(SetIData(h, 1, 0xA5), 0);
    ASSERT_NE(ZR_GetImagePtr(h, 0, 0, 2), nullptr);
}

TEST_F(Track, VariableBitArea) {
    // Variable 7 starts at bit 98 (6 + 4 + 16 + 13 + 11 + 24 + 24). The variable-bit area from
    // there holds 145 - 98 = 47 bits, and the fixed part shrinks to 98.
    EXPECT_EQ(ZR_SetVarbitBegin(h, 7), 145 - 98);
    EXPECT_EQ(ZR_GetVarbits(h), 47);
    EXPECT_EQ(ZR_GetFixbits(h), 98);
    EXPECT_EQ(ZR_GetImageSize(h), 19);  // stays
    // Offsets past the mask's 145 bits or below 0 are refused.
    EXPECT_EQ(ZR_SetVarbitOffset(h, 146), ZR_E_PRINTER_VALUE);
    EXPECT_EQ(ZR_SetVarbitOffset(h, -1), ZR_E_PRINTER_VALUE);
    EXPECT_EQ(ZR_SetVarbitBegin(h, 77), ZR_E_NO_VARIABLE);
    // 100 bits need 13 bytes and 20 bits need 3, so 16 bytes in all.
    EXPECT_EQ(ZR_SetImageLayout(h, 100, 20), 0);
    EXPECT_EQ(ZR_GetImageSize(h), 13 + 3);
    EXPECT_EQ(ZR_SetImageLayout(h, 2048, 8), ZR_E_PRINTER_VALUE);
    EXPECT_EQ(ZR_SetImageLayout(9999, 1, 1), ZR_E_HANDLE);
}

TEST_F(Track, RawDataAndTheCarrierCipher) {
    uint8_t bytes[21];
    for (int i = 0; i < 21; ++i) bytes[i] = uint8_t(i + 1);
    // 21 bytes, the 2 raw header bytes plus the 19 image bytes, are accepted, while 1 and 259 both
    // fail with ZR_E_HANDLE.
    EXPECT_EQ(ZR_SetRawDataBytes(h, bytes, 1), ZR_E_HANDLE);
    EXPECT_EQ(ZR_SetRawDataBytes(h, bytes, 259), ZR_E_HANDLE);
    ASSERT_EQ(ZR_SetRawDataBytes(h, bytes, 21), 0);
    EXPECT_EQ(ZR_GetImageSize(h), 19);  // stays
    EXPECT_EQ(std::memcmp(ZR_GetRawData(h), bytes, 21), 0);

    uint8_t out[32];
    EXPECT_EQ(ZR_GetRawDataBytes(h, out, 32), 21);
    EXPECT_EQ(std::memcmp(out, bytes, 21), 0);  // application 300: no cipher

    // Application 1 with chip ID 1 switches the cipher on for the output, and the first 2 bytes
    // pass unchanged.
    SetZRConstants(1, 1);
    ZR_SetChipID(h, 1);
    EXPECT_EQ(ZR_GetRawDataBytes(h, out, 10), 10);
    EXPECT_EQ(std::memcmp(out, bytes, 2), 0);  // the header stays
    EXPECT_NE(std::memcmp(out + 2, bytes + 2, 8), 0);
    // With a null buffer the cipher is applied to the track's own raw data. Applying it a second
    // time restores the original bytes.
    EXPECT_EQ(ZR_GetRawDataBytes(h, nullptr, 0), 21);  // in place
    EXPECT_EQ(std::memcmp(ZR_GetRawData(h), out, 10), 0);
    EXPECT_EQ(ZR_GetRawDataBytes(h, nullptr, 0), 21);
    EXPECT_EQ(std::memcmp(ZR_GetRawData(h), bytes, 21), 0);
    EXPECT_EQ(ZR_GetRawDataBytes(9999, nullptr, 0), ZR_E_HANDLE);
    EXPECT_EQ(ZR_GetRawData(9999), nullptr);
    EXPECT_EQ(GetZRError(), ZR_E_HANDLE);
}

TEST_F(Track, ShadowArea) {
    EXPECT_EQ(ZR_SetShadowOffset(h, 1, 4), ZR_E_NO_AREA);  // no variable-bit area yet
    ASSERT_EQ(SetIData(h, 8, 0xA5), 0);
    // Variable 8 starts at bit 134 (98 + 36), which leaves 145 - 134 = 11 bits in the area.
    ASSERT_EQ(ZR_SetVarbitBegin(h, 8), 11);
    EXPECT_EQ(ZR_SetShadowOffset(h, 6, 4), ZR_E_VAR_TYPE);
    EXPECT_EQ(ZR_SetShadowOffset(h, 1, 33), ZR_E_PRINTER_VALUE);
    // The shadow offset of 4 moves the area's start from bit 134 to 138, and the area keeps its 11
    // bits.
    ASSERT_EQ(ZR_SetShadowOffset(h, 1, 4), 0);
    EXPECT_EQ(ZR_GetFixbits(h), 138);
    EXPECT_EQ(ZR_GetVarbits(h), 11);
    const uint8_t* img = ZR_GetRawData(h) + 2;
    // Variable 8 (0xA5) moved from bit 134 to bit 138.
    const int at = 138;
    int v = 0;
    // Reads 8 bits from the top down: bit n lies in byte n / 8 at position 7 - n % 8.
    for (int i = 0; i < 8; ++i) v = v << 1 | ((img[(at + i) / 8] >> (7 - (at + i) % 8)) & 1);
    EXPECT_EQ(v, 0xA5);

    ASSERT_EQ(ZR_SetChipID(h, 14), 0);
    ASSERT_EQ(SetIData(h, 1, 0xB), 0);
    ASSERT_EQ(ZR_SetShadowData(h, 1, 0, 4), 0);
    // Bit 202 lies in byte 25, 2 bits from the top. Shifting right by 8 - 2 - 4 = 2 and masking
    // with 0xF yields the 4 bits written.
    EXPECT_EQ(img[202 / 8] >> (8 - 202 % 8 - 4) & 0xF, 0xB);
    // An offset of 2000 is refused.
    EXPECT_EQ(ZR_SetShadowData(h, 1, 2000, 4), ZR_E_PRINTER_VALUE);
}

}  // namespace
