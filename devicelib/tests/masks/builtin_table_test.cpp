// The station's built-in mask table, as the station registers it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "zorlink32.h"

namespace {

// Reads the whole file named by BUILTIN_TDF. A missing file yields an empty vector, which the
// first size assertion catches.
std::vector<uint8_t> loadBuiltin() {
    std::ifstream in(BUILTIN_TDF, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

class BuiltinTable : public ::testing::Test {
  protected:
    // Registers one image for applications 1, 10 and 19, each over companies 1 to 8000. This
    // happens once for the suite, before any test selects a mask.
    static void SetUpTestSuite() {
        table = new std::vector<uint8_t>(loadBuiltin());
        for (int apid : {1, 10, 19}) ASSERT_EQ(ZR_SetTDFImage(table->data(), apid, 1, 8000), 0);
    }
    // Each test starts as application 1, company 17, inside the registered range.
    void SetUp() override { SetZRConstants(1, 17); }
    static std::vector<uint8_t>* table;  // lives for the process, as in the station
};
std::vector<uint8_t>* BuiltinTable::table = nullptr;

TEST_F(BuiltinTable, ParsesToItsEndWithOnlyUnsignedVariables) {
    ASSERT_EQ(table->size(), 11502u);
    ASSERT_EQ(GetNumOfMasks(1), 71);
    size_t vars = 0;
    // A track with no mask; SelectMask loads each of the 71 masks into it in turn.
    const int32_t track = GetTrackHandle(-1, 0);
    ASSERT_GE(track, 16);
    for (int i = 0; i < 71; ++i) {
        // The first of two masks with one number is the one selected.
        const int number = GetMaskNumber(1, i);
        // GetMaskName points at the start of the mask record. Past the 16-byte name and 2-byte
        // number, bytes 18 and 19 hold the little-endian variable count, as tdf_builder.h lays
        // records out.
        const auto* record = reinterpret_cast<const uint8_t*>(GetMaskName(1, i));
        vars += size_t(record[18] | record[19] << 8);
        ASSERT_EQ(SelectMask(track, 1, number), 0);
        ASSERT_EQ(GetCurMaskNumber(track), number);
        const int n = GetNumOfVars(track);
        for (int v = 0; v < n; ++v) EXPECT_EQ(GetVarType(track, v), 1) << number;
        EXPECT_LE(ZR_GetImageSize(track), 27);  // at most 216 bits
    }
    EXPECT_EQ(vars, 1642u);
    // Worked: 88 header bytes, plus 71 records of 22 bytes, plus 1642 variables of 6 bytes: 88 +
    // 1562 + 9852 = 11502.
    EXPECT_EQ(88 + 71 * 22 + vars * 6, table->size());  // the records fill the file exactly
    EXPECT_EQ(ZR_CloseHandle(track), 0);
}

TEST_F(BuiltinTable, NamedMasksAndNumbers) {
    struct Named {
        const char* name;
        int number;
    } named[] = {{"03_Punktek", 3},        {"06_Wahlabo", 6},        {"10_Wahlabo", 10},
                 {"12_Wahlabo", 12},       {"21_Gebietswahla", 21},  {"07_Zeitkarten", 7},
                 {"01_Skipass_ISO1", 101}, {"01_Skipass_ISO2", 201}, {"35_MegaPkt ISO4", 435},
                 {"09_Saison_ISO1", 109},  {"09_Skipass_ISO1", 109}};
    for (const auto& m : named) {
        bool found = false;
        // Names are compared over at most 16 bytes, because a name using all 16 has no terminating
        // zero.
        for (int i = 0; i < 71 && !found; ++i)
            found =
                std::strncmp(GetMaskName(1, i), m.name, 16) == 0 && GetMaskNumber(1, i) == m.number;
        EXPECT_TRUE(found) << m.name;
    }
    // The first six entries of named sit at indices 0 to 5 in this order.
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(GetMaskName(1, i), named[i].name);
    for (int i = 6; i < 71; ++i) {
        const int n = GetMaskNumber(1, i);
        EXPECT_TRUE((n >= 101 && n <= 237) || n == 435) << n;
    }
    // Index 71 is one past the last mask. The name lookup returns null and records ZR_E_NO_MASK,
    // while the number lookup returns ZR_E_HANDLE.
    EXPECT_EQ(GetMaskName(1, 71), nullptr);
    EXPECT_EQ(GetZRError(), ZR_E_NO_MASK);
    EXPECT_EQ(GetMaskNumber(1, 71), ZR_E_HANDLE);
    // Outside the registered company range there is no table.
    SetZRConstants(1, 8001);
    EXPECT_EQ(GetNumOfMasks(1), ZR_E_HANDLE);
}

TEST_F(BuiltinTable, PointCardLayout) {
    const int32_t track = GetTrackHandle(1, 3);
    ASSERT_GE(track, 16);
    EXPECT_EQ(GetNumOfVars(track), 16);
    const int numbers[] = {12, 28, 32767, 36, 11, 18, 86, 30, 16, 13, 23, 27, 14, 15, 29, 6};
    const int dims[] = {4, 3, 10, 6, 12, 4, 6, 12, 18, 8, 2, 4, 8, 8, 2, 6};
    int bits = 0;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(GetVarNumber(track, i), numbers[i]);
        EXPECT_EQ(GetVarDimension(track, i), dims[i]);
        bits += dims[i];
    }
    EXPECT_EQ(bits, 113);
    // The 6-bit mask number field comes first, so 113 variable bits make 119 fixed bits, which
    // round up to 15 bytes.
    EXPECT_EQ(ZR_GetFixbits(track), 113 + 6);
    EXPECT_EQ(ZR_GetImageSize(track), 15);

    // Variable 12 at image bits 6..9, variable 28 at 10..12.
    ASSERT_EQ(SetIData(track, 12, 15), 0);
    ASSERT_EQ(SetIData(track, 28, 7), 0);
    const uint8_t* raw = ZR_GetRawData(track);
    // The image starts at raw[2] and bits count from the top of each byte. Bits 6 and 7 set give
    // 0x03 (the first six bits are still 0), bits 8 to 12 set give 0xF8, and nothing reaches
    // raw[4].
    EXPECT_EQ(raw[2], 0x03);
    EXPECT_EQ(raw[3], 0xF8);
    EXPECT_EQ(raw[4], 0x00);
    EXPECT_EQ(ZR_CloseHandle(track), 0);
}

}  // namespace
