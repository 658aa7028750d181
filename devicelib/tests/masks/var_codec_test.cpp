/*
 * Tests the bit-level codec that puts typed variables into a byte image and reads them back:
 * integers, raw byte copies, dates and clock times, six-bit and eight-bit text, the six-bit
 * character table, time text, and the check value. Each test writes through writeInt, writeTime or
 * writeText into a 256-byte Image. The Image starts zeroed or is filled with 0xFF first. The test
 * then checks raw bits with readField and decodes the whole place with readValue. The expected
 * bytes show that bit positions count from the most significant bit of byte 0, so a field may
 * start mid-byte and cross byte boundaries.
 */
#include "masks/var_codec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "masks/bits.h"
#include "masks/check_field.h"

using namespace zorlink32::masks;

namespace {

// Zero-initialised and larger than any place used here; tests that must see untouched neighbours
// fill it with 0xFF first.
struct Image {
    uint8_t bytes[256] = {};
};

// A 4-bit integer place accepts only 0..15. The value 16 needs a fifth bit and -1 is negative, so
// both return ZR_E_VALUE.
TEST(IntVariables, ValueMustFitTheDimension) {
    Image img;
    const VarPlace v4{6, 4, 4, 1};
    EXPECT_EQ(writeInt(img.bytes, v4, 16), ZR_E_VALUE);
    EXPECT_EQ(writeInt(img.bytes, v4, -1), ZR_E_VALUE);
    ASSERT_EQ(writeInt(img.bytes, v4, 15), 0);
    // 15 is 1111 starting at bit 6, so bits 6 and 7 are the low two bits of byte 0 (0x03) and bits
    // 8 and 9 are the top two bits of byte 1 (0xC0).
    EXPECT_EQ(img.bytes[0], 0x03);  // bits 6, 7
    EXPECT_EQ(img.bytes[1], 0xC0);  // bits 8, 9
    VarValue out{};
    ASSERT_EQ(readValue(img.bytes, v4, &out), 0);
    EXPECT_EQ(out.integer, 15);

    // Neighbours stay untouched.
    std::memset(img.bytes, 0xFF, 4);
    // On an all-ones byte, a 3-bit field at bit 5 replaces only the lowest three bits with 010.
    // The five bits above and the next byte keep their ones.
    ASSERT_EQ(writeInt(img.bytes, {5, 3, 3, 1}, 2), 0);
    EXPECT_EQ(img.bytes[0], 0xFA);  // 11111 010
    EXPECT_EQ(img.bytes[1], 0xFF);

    // 32 bits and wider take any value, stored unsigned.
    Image wide;
    // From 32 bits on there is no range check, so -2 is stored as its 32-bit unsigned pattern. The
    // top 8 of the 40 bits read zero, meaning no sign extension into the wider field, yet
    // readValue still returns -2.
    ASSERT_EQ(writeInt(wide.bytes, {3, 40, 40, 1}, -2), 0);
    ASSERT_EQ(readValue(wide.bytes, {3, 40, 40, 1}, &out), 0);
    EXPECT_EQ(out.integer, -2);
    EXPECT_EQ(readField(wide.bytes, 3, 8), 0u);
}

TEST(RawVariables, KeepTheMemoryOrderOfTheValue) {
    Image img;
    const VarPlace v{0, 16, 16, 2};
    // Type 2 copies the value's bytes in memory order rather than shifting the number. The
    // expected 0x44, 0x33 assume a little-endian host, and the 16-bit field reads back as 0x3344.
    ASSERT_EQ(writeInt(img.bytes, v, 0x11223344, 2), 0);
    EXPECT_EQ(img.bytes[0], 0x44);
    EXPECT_EQ(img.bytes[1], 0x33);
    VarValue out{};
    ASSERT_EQ(readValue(img.bytes, v, &out), 0);
    EXPECT_EQ(out.integer, 0x3344);
    // The same place refuses the call without the trailing argument, so type 2 accepts only the
    // raw form.
    EXPECT_EQ(writeInt(img.bytes, v, 1), ZR_E_VAR_TYPE);  // an integer request
}

TEST(DateVariables, MonthIndexAndRoundTrip) {
    Image img;
    const VarPlace date{6, 13, 13, 3};
    const DateTime jan24_2018{0, 0, 0, 24, 0, 118};
    // A date place holds 13 bits: an 8-bit month index at the start, followed by a 5-bit day of
    // month at bit 14.
    ASSERT_EQ(writeTime(img.bytes, date, jan24_2018), 0);
    EXPECT_EQ(readField(img.bytes, 6, 8), 8u);    // 264 mod 256
    EXPECT_EQ(readField(img.bytes, 14, 5), 24u);  // day
    VarValue out{};
    ASSERT_EQ(readValue(img.bytes, date, &out), 0);
    // A date-only place returns no clock, so hour stays 0.
    EXPECT_EQ(out.time.year, 118);
    EXPECT_EQ(out.time.mon, 0);
    EXPECT_EQ(out.time.mday, 24);
    EXPECT_EQ(out.time.hour, 0);

    // Two-digit years count from 2000; December 2027 is the last date.
    EXPECT_EQ(monthIndex(18, 0), monthIndex(118, 0));
    EXPECT_EQ(monthIndex(127, 11), 127);
    int32_t y = 0, m = 0;
    // 64 decodes as 64+256 = 320 = (122-96)*12+8, which is September 2022. Decoding picks the
    // 256-month window that ends with December 2027.
    fromMonthIndex(64, &y, &m);
    EXPECT_EQ(y, 122);
    EXPECT_EQ(m, 8);

    // Type 5 packs date and clock into 24 bits. The round trip keeps day, month, year, hour and
    // minute of 31 December 2027, 14:05.
    const VarPlace both{0, 24, 24, 5};
    const DateTime t{0, 5, 14, 31, 11, 127};
    ASSERT_EQ(writeTime(img.bytes, both, t), 0);
    ASSERT_EQ(readValue(img.bytes, both, &out), 0);
    EXPECT_EQ(out.time.mday, 31);
    EXPECT_EQ(out.time.mon, 11);
    EXPECT_EQ(out.time.year, 127);
    EXPECT_EQ(out.time.hour, 14);
    EXPECT_EQ(out.time.min, 5);

    // Type 4 keeps only hour and minute in 11 bits. The date members come back as zero even though
    // the written DateTime had a date.
    const VarPlace clock{30, 11, 11, 4};
    ASSERT_EQ(writeTime(img.bytes, clock, t), 0);
    ASSERT_EQ(readValue(img.bytes, clock, &out), 0);
    EXPECT_EQ(out.time.hour, 14);
    EXPECT_EQ(out.time.min, 5);
    EXPECT_EQ(out.time.mday, 0);
    EXPECT_EQ(out.time.year, 0);
}

// Date and date-time places whose second and third members differ (13 vs 12, 24 vs 20) give
// ZR_E_TABLE_RANGE on both write and read. Calling a write function that does not match the
// place's type gives ZR_E_VAR_TYPE.
TEST(DateVariables, WrongDimensionsAndTypes) {
    Image img;
    VarValue out{};
    EXPECT_EQ(writeTime(img.bytes, {0, 13, 12, 3}, DateTime{}), ZR_E_TABLE_RANGE);
    EXPECT_EQ(readValue(img.bytes, {0, 24, 20, 5}, &out), ZR_E_TABLE_RANGE);
    EXPECT_EQ(writeTime(img.bytes, {0, 8, 8, 1}, DateTime{}), ZR_E_VAR_TYPE);
    EXPECT_EQ(writeText(img.bytes, {0, 13, 13, 3}, "x"), ZR_E_VAR_TYPE);
    EXPECT_EQ(writeInt(img.bytes, {0, 13, 13, 3}, 1), ZR_E_VAR_TYPE);
}

// Codes follow ASCII minus 0x20: space is 0, '0' is 16, 'A' is 33. The slots of '@', '[', '\\' and
// ']' (32, 59, 60, 61) go to Ä, Ö, Ü and ß. Lowercase letters and umlauts fold to their uppercase
// codes, and characters outside the set give -1.
TEST(SixBitCode, LettersDigitsAndLatin1) {
    struct Case {
        uint8_t c;
        int code;
    } cases[] = {{' ', 0},   {'0', 16},  {'A', 33},  {'a', 33},  {'Z', 58},  {'z', 58},
                 {'^', 62},  {'_', 63},  {0xC4, 32}, {0xE4, 32}, {0xD6, 59}, {0xF6, 59},
                 {0xDC, 60}, {0xFC, 60}, {0xDF, 61}, {'@', -1},  {'[', -1},  {'\\', -1},
                 {']', -1},  {'`', -1},  {'{', -1},  {0x1F, -1}, {0xE9, -1}};
    for (const auto& c : cases) EXPECT_EQ(sixBitCode(c.c), c.code) << int(c.c);
    // Decoding always yields the uppercase form, so lowercase input does not round-trip.
    EXPECT_EQ(sixBitChar(32), 0xC4);
    EXPECT_EQ(sixBitChar(59), 0xD6);
    EXPECT_EQ(sixBitChar(60), 0xDC);
    EXPECT_EQ(sixBitChar(61), 0xDF);
    EXPECT_EQ(sixBitChar(33), 'A');
}

TEST(TextVariables, SixBitTextRoundTrip) {
    Image img;
    // 48 bits at 6 bits per character give room for eight characters; text type 7.
    const VarPlace v{6, 48, 48, 7};  // eight characters
    ASSERT_EQ(writeText(img.bytes, v, "\xC4pfel"), 0);
    // The first six bits hold 32, the code of Ä.
    EXPECT_EQ(readField(img.bytes, 6, 6), 32u);
    VarValue out{};
    ASSERT_EQ(readValue(img.bytes, v, &out), 0);
    EXPECT_STREQ(out.text, "\xC4PFEL   ");  // positions beyond the text are blanks
    // '@' has no six-bit code, so the write fails with ZR_E_CHECK. Nine characters exceed the
    // eight-character room and give ZR_E_VALUE.
    EXPECT_EQ(writeText(img.bytes, v, "a@b"), ZR_E_CHECK);
    EXPECT_EQ(writeText(img.bytes, v, "123456789"), ZR_E_VALUE);
}

TEST(TextVariables, EightBitTextIsZeroPadded) {
    Image img;
    std::memset(img.bytes, 0xFF, sizeof img.bytes);
    // Type 6 stores 8-bit characters: 40 bits hold five bytes, starting mid-byte at bit 4.
    const VarPlace v{4, 40, 40, 6};
    ASSERT_EQ(writeText(img.bytes, v, "AB"), 0);
    VarValue out{};
    ASSERT_EQ(readValue(img.bytes, v, &out), 0);
    EXPECT_EQ(std::memcmp(out.text, "AB\0\0\0", 6), 0);
    EXPECT_EQ(img.bytes[0] >> 4, 0xF);  // bits before the field stay
    // Six characters do not fit into five bytes, so the write returns ZR_E_VALUE.
    EXPECT_EQ(writeText(img.bytes, v, "ABCDEF"), ZR_E_VALUE);
}

TEST(TimeText, ParseAndFormat) {
    char buf[16];
    // The format is DDMMYYYY HHMM. Year 118 prints as 2018 and month 0 as 01.
    formatTimeText(DateTime{0, 5, 14, 24, 0, 118}, buf);
    EXPECT_STREQ(buf, "24012018 1405");
    const DateTime t = parseTimeText("24012018 1405");
    EXPECT_EQ(t.mday, 24);
    EXPECT_EQ(t.mon, 0);
    EXPECT_EQ(t.year, 118);
    EXPECT_EQ(t.hour, 14);
    EXPECT_EQ(t.min, 5);
    // A four-digit text sets only day and month (31, December). Year and hour stay 0.
    const DateTime dateOnly = parseTimeText("3112");
    EXPECT_EQ(dateOnly.mday, 31);
    EXPECT_EQ(dateOnly.mon, 11);
    EXPECT_EQ(dateOnly.year, 0);
    EXPECT_EQ(dateOnly.hour, 0);
}

TEST(CheckField, XorOfSerialHeaderAndImage) {
    // Worked value: the XOR of all nine bytes is 0x25. Folding to 4 bits XORs the nibbles, 2^5 =
    // 7. Byte 0x37 counts as 0x30 once its low three bits are dropped.
    const uint8_t header[2] = {0x12, 0x37};  // low three bits of byte 1 do not count
    const uint8_t image[3] = {0x01, 0x02, 0x40};
    const int x = 0x11 ^ 0x22 ^ 0x33 ^ 0x44 ^ 0x12 ^ 0x30 ^ 0x01 ^ 0x02 ^ 0x40;
    EXPECT_EQ(checkValue(0x11223344, header, image, 3, 8), x);
    EXPECT_EQ(checkValue(0x11223344, header, image, 3, 4), (x >> 4) ^ (x & 15));
}

}  // namespace
