// Directory answers of every form, including broken ones.
#include "carrier/directory_answers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zorlink32::carrier;

namespace {

// Builds a BLL4 directory answer: a 13-byte head ending in the entry count, then five bytes per
// entry (layer i + 1, company 0x0011, APID 1). With extended, a marker byte, a count and that many
// chip info bytes 0xA0, 0xA1 and so on follow.
std::vector<uint8_t> bll4(int entries, bool extended = false, int marker = 3, int info = 2) {
    std::vector<uint8_t> d = {0x12, 0x34, 0, 25, 0, 0, 0, 7, 0, 0x12, 0xD6, 0x87, uint8_t(entries)};
    for (int i = 0; i < entries; ++i) {
        const std::vector<uint8_t> e = {uint8_t(i + 1), 0x00, 0x11, 0x00, 0x01};
        d.insert(d.end(), e.begin(), e.end());
    }
    if (extended) {
        d.push_back(uint8_t(marker));
        d.push_back(uint8_t(info));
        for (int i = 0; i < info; ++i) d.push_back(uint8_t(0xA0 + i));
    }
    return d;
}

// Checks the fields taken from head and entries, then that only the exact length is accepted and
// that the extended form needs its block.
TEST(DirectoryAnswers, Bll4FormsAndLengthErrors) {
    zr::ZRTrack t;
    auto d = bll4(2);
    ASSERT_EQ(parseBll4Directory(t, d.data(), int(d.size()), false), 0);
    EXPECT_EQ(t.directoryWord, 0x1234);
    EXPECT_EQ(t.chipId, 25);
    EXPECT_EQ(t.serialHigh, 7u);
    EXPECT_EQ(t.serialLow, 1234567u);
    EXPECT_EQ(t.dirLayers[1], 2);
    EXPECT_EQ(t.dirCoids[1], 0x11);
    EXPECT_EQ(t.dirApids[1], 1);

    auto fourteen = bll4(0);
    fourteen.push_back(0);
    // Fourteen bytes for zero entries is one too many, and twelve is one short of the head, so the
    // length is checked in both directions.
    EXPECT_EQ(parseBll4Directory(t, fourteen.data(), 14, false), ZR_E_TOO_LONG);
    EXPECT_EQ(parseBll4Directory(t, d.data(), 12, false), ZR_E_SHORT);

    auto ext = bll4(1, true, 3, 6);
    ASSERT_EQ(parseBll4Directory(t, ext.data(), int(ext.size()), true), 0);
    EXPECT_EQ(t.chipInfoValid, 1);
    EXPECT_EQ(t.chipInfo[3], 0xA3);  // four of the six kept
    auto badMarker = bll4(1, true, 4);
    // A marker other than 3 fails the check.
    EXPECT_EQ(parseBll4Directory(t, badMarker.data(), int(badMarker.size()), true), ZR_E_CHECK);
    // An extended answer cut by one byte, and a non-extended answer parsed as extended, are both
    // reported as too long.
    EXPECT_EQ(parseBll4Directory(t, ext.data(), int(ext.size()) - 1, true), ZR_E_TOO_LONG);
    EXPECT_EQ(parseBll4Directory(t, d.data(), int(d.size()), true), ZR_E_TOO_LONG);
}

// Plain directory: chip id and serial come first, then six bytes per entry (layer, company, APID);
// trailing bytes beyond an entry are ignored.
TEST(DirectoryAnswers, PlainMessage) {
    zr::ZRTrack t;
    const uint8_t only[5] = {14, 0, 0xBC, 0x61, 0x4E};
    ASSERT_EQ(parsePlainDirectory(t, only, 5), 0);
    EXPECT_EQ(t.chipId, 14);
    EXPECT_EQ(t.serialLow, 12345678u);
    // A message with no entries leaves layer 0 in the first slot.
    EXPECT_EQ(t.dirLayers[0], 0);
    const uint8_t one[11] = {14, 0, 0, 0, 1, 3, 0x02, 0x58, 0x00, 0x05, 0xEE};  // a stray byte
    ASSERT_EQ(parsePlainDirectory(t, one, 11), 0);
    EXPECT_EQ(t.dirLayers[0], 3);
    EXPECT_EQ(t.dirCoids[0], 600);
    EXPECT_EQ(t.dirApids[0], 5);
    // Four bytes cannot hold the chip id and the serial.
    EXPECT_EQ(parsePlainDirectory(t, one, 4), ZR_E_SHORT);
}

// Free-space entries take six bytes each; an entry whose second byte is 0 keeps its layer but gets
// no APID or company.
TEST(DirectoryAnswers, FreeSpaceEntriesAndIdentification) {
    zr::ZRTrack t;
    // entry word: vendor 3, APID 7, COID 100; the second entry is not in use
    const uint32_t word = 3u << 22 | 7u << 13 | 100u;
    const uint8_t w[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8),
                          uint8_t(word)};
    const uint8_t d[18] = {'L',  0,    0x80, 0, 0, 2,    1,    1,    w[0],
                           w[1], w[2], w[3], 2, 0, w[0], w[1], w[2], w[3]};
    ASSERT_EQ(parseFreeSpaceDirectory(t, d, 18), 0);
    EXPECT_EQ(t.dirApids[0], 7);
    EXPECT_EQ(t.dirCoids[0], 100);
    EXPECT_EQ(t.dirVendorIds[0], 3);
    EXPECT_EQ(t.dirLayers[1], 2);  // kept, but no owner
    EXPECT_EQ(t.dirApids[1], 0);
    EXPECT_EQ(t.dirCoids[1], 0);
    // 17 bytes leave an incomplete entry, which is a check error; 5 bytes are short of the head.
    EXPECT_EQ(parseFreeSpaceDirectory(t, d, 17), ZR_E_CHECK);
    EXPECT_EQ(parseFreeSpaceDirectory(t, d, 5), ZR_E_SHORT);

    zr::ZRTrack id;
    id.chipInfoValid = 1;
    const uint8_t ident[13] = {0, 0xAB, 0xCD, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3};
    // Parsing an identification answer clears chipInfoValid, so chip info from an earlier
    // directory no longer counts.
    parseIdentification(id, ident, 13);
    EXPECT_EQ(id.directoryWord, 0xABCD);
    EXPECT_EQ(id.chipId, 1);
    EXPECT_EQ(id.serialHigh, 2u);
    EXPECT_EQ(id.serialLow, 3u);
    EXPECT_EQ(id.chipInfoValid, 0);
}

}  // namespace
