/*
 * Checks that TdfTable parses a built table exactly to its end and rejects damaged ones. It also
 * checks how locateVar and maskTotalBits place a parsed mask's variables. Variables are packed in
 * order from bit 0 and step over the bits of the mask number field wherever it sits. maskTotalBits
 * returns their sum, or ZR_E_TABLE_RANGE when a mask does not fit.
 */
#include "masks/tdf_table.h"

#include <gtest/gtest.h>

#include "masks/mask_layout.h"
#include "tdf_builder.h"

using namespace zorlink32::masks;

namespace {

std::vector<uint8_t> sample() {
    return buildTdf({{"03_Punktek", 3, {{12, 4, 1}, {28, 3, 1}, {32767, 10, 1}, {36, 6, 1}}},
                     {"0123456789ABCDEF", 9, {{1, 13, 3}, {2, 11, 4}, {3, 24, 5}, {4, 8, 1}}},
                     {"second 9", 9, {}}});
}

TEST(TdfTable, ParsesRecordsAndNames) {
    auto bytes = sample();
    TdfTable t;
    ASSERT_TRUE(t.parse(bytes.data(), bytes.size()));
    EXPECT_EQ(t.parsedSize(), bytes.size());
    EXPECT_EQ(t.maskCount(), 3);
    EXPECT_EQ(t.fieldWidth(), 6);
    EXPECT_EQ(t.mask(0).name(), "03_Punktek");
    EXPECT_EQ(t.mask(1).name(), "0123456789ABCDEF");  // all 16 bytes used
    EXPECT_EQ(t.mask(1).var(2).type, 5);
    // findMask returns the first index with that number, or -1 when there is none.
    EXPECT_EQ(t.findMask(9), 1);  // the first of two masks numbered 9
    EXPECT_EQ(t.findMask(4), -1);
}

TEST(TdfTable, RefusesEveryTruncationAndBadCount) {
    auto bytes = sample();
    TdfTable t;
    // Every prefix shorter than the whole table, down to 0 bytes, is rejected.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(t.parse(bytes.data(), n)) << "accepted " << n << " bytes";

    auto negativeMasks = bytes;
    // Byte 7 is the high byte of the mask count, so 0x80 makes the count negative.
    negativeMasks[7] = 0x80;
    EXPECT_FALSE(t.parse(negativeMasks.data(), negativeMasks.size()));
    auto negativeVars = bytes;
    // Just past the 88-byte header, offset 19 of the first record is the high byte of its variable
    // count.
    negativeVars[88 + 19] = 0xFF;
    EXPECT_FALSE(t.parse(negativeVars.data(), negativeVars.size()));
    // A field 17 bits wide is rejected even when there are no masks.
    auto wideField = buildTdf({}, 0, 17);
    EXPECT_FALSE(t.parse(wideField.data(), wideField.size()));
}

TEST(MaskLayout, VariablesFollowTheMaskNumberField) {
    auto bytes = sample();
    TdfTable t;
    ASSERT_TRUE(t.parse(bytes.data(), bytes.size()));
    VarPlace p{};
    ASSERT_EQ(locateVar(t, 0, 12, &p), 0);
    // The 6-bit field fills bits 0 to 5, so variable 12 starts at 6, 28 at 6 + 4 = 10, 32767 at 13
    // and 36 at 13 + 10 = 23.
    EXPECT_EQ(p.position, 6);
    EXPECT_EQ(p.width, 4);
    ASSERT_EQ(locateVar(t, 0, 28, &p), 0);
    EXPECT_EQ(p.position, 10);
    ASSERT_EQ(locateVar(t, 0, 36, &p), 0);
    EXPECT_EQ(p.position, 23);
    ASSERT_EQ(locateVar(t, 0, kMaskNumberVar, &p), 0);
    EXPECT_EQ(p.position, 0);
    EXPECT_EQ(p.width, 6);
    EXPECT_EQ(locateVar(t, 0, 99, &p), ZR_E_NO_VARIABLE);
    EXPECT_EQ(maskTotalBits(t, 0), 6 + 4 + 3 + 10 + 6);
    // Date types take their fixed widths whatever the dimension says.
    ASSERT_EQ(locateVar(t, 1, 4, &p), 0);
    EXPECT_EQ(p.position, 6 + 13 + 11 + 24);
}

TEST(MaskLayout, FieldInTheMiddlePushesLaterVariables) {
    // The field sits at bit 8. Variables 1 and 2 fill bits 0 to 7, and variable 3 lands after the
    // field, at 8 + 6 = 14.
    auto bytes = buildTdf({{"m", 1, {{1, 4, 1}, {2, 4, 1}, {3, 4, 1}}}}, 8, 6);
    TdfTable t;
    ASSERT_TRUE(t.parse(bytes.data(), bytes.size()));
    VarPlace p{};
    locateVar(t, 0, 2, &p);
    EXPECT_EQ(p.position, 4);
    locateVar(t, 0, 3, &p);
    EXPECT_EQ(p.position, 14);
}

TEST(MaskLayout, RefusesMasksBeyondTheImage) {
    // Mask 1 needs over 2000 bits and mask 2 has a negative width. Both fail with ZR_E_TABLE_RANGE
    // although the table itself parses.
    auto big = buildTdf({{"big", 1, {{1, 2000, 6}, {2, 50, 1}}}, {"neg", 2, {{1, -3, 1}}}});
    TdfTable t;
    ASSERT_TRUE(t.parse(big.data(), big.size()));
    EXPECT_EQ(maskTotalBits(t, 0), ZR_E_TABLE_RANGE);
    EXPECT_EQ(maskTotalBits(t, 1), ZR_E_TABLE_RANGE);
    // A 6-bit field at bit 2045 would end at bit 2051.
    auto farField = buildTdf({{"m", 1, {{1, 4, 1}}}}, 2045, 6);
    ASSERT_TRUE(t.parse(farField.data(), farField.size()));
    EXPECT_EQ(maskTotalBits(t, 0), ZR_E_TABLE_RANGE);
}

}  // namespace
