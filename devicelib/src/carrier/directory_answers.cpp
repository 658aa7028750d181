/*
 * Parses four kinds of reader directory answers into a track record: chip identity, serial number
 * and up to 8 directory entries. Every length is checked before any field is written, so a
 * rejected answer leaves the record unchanged.
 */
#include "carrier/directory_answers.h"

namespace zorlink32::carrier {

namespace {
constexpr int kEntries = 8;

// Keeps the split and combined serial in step, e.g. high 1, low 2 gives serial64 0x100000002.
void setSerial(zr::ZRTrack& t, uint32_t high, uint32_t low) {
    t.serialHigh = high;
    t.serialLow = low;
    t.serial64 = uint64_t(high) << 32 | low;
}
}  // namespace

int parsePlainDirectory(zr::ZRTrack& t, const uint8_t* d, int n) {
    if (n < 5) return ZR_E_SHORT;
    t.chipId = d[0];
    setSerial(t, 0, be32(d + 1));
    // Clamps to 8 entries and ignores a trailing partial entry, e.g. n = 17 gives 2.
    const int count = (n - 5) / 5 < kEntries ? (n - 5) / 5 : kEntries;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = d + 5 + 5 * i;
        t.dirLayers[i] = e[0];
        t.dirCoids[i] = uint16_t(be16(e + 1));
        t.dirApids[i] = uint16_t(be16(e + 3));
    }
    return 0;
}

int parseBll4Directory(zr::ZRTrack& t, const uint8_t* d, int n, bool extended) {
    if (n < 13) return ZR_E_SHORT;
    const int count = d[12];
    const int entriesEnd = 13 + 5 * count;
    // A plain answer must end right after its entries; an extended one needs marker 3, length m,
    // then exactly m bytes.
    if (!extended && n != entriesEnd) return ZR_E_TOO_LONG;
    if (extended) {
        if (n < entriesEnd + 2) return ZR_E_TOO_LONG;
        if (d[entriesEnd] != 3) return ZR_E_CHECK;
        const int m = d[entriesEnd + 1];
        if (n != entriesEnd + 2 + m) return ZR_E_TOO_LONG;
        // Chip-information bytes beyond m are zeroed when m is below 4.
        for (int i = 0; i < 4; ++i) t.chipInfo[i] = i < m ? d[entriesEnd + 2 + i] : 0;
        t.chipInfoValid = 1;
    }
    t.directoryWord = int32_t(be16(d));
    t.chipId = d[3];
    setSerial(t, be32(d + 4), be32(d + 8));
    for (int i = 0; i < count && i < kEntries; ++i) {
        const uint8_t* e = d + 13 + 5 * i;
        t.dirLayers[i] = e[0];
        t.dirCoids[i] = uint16_t(be16(e + 1));
        t.dirApids[i] = uint16_t(be16(e + 3));
    }
    return 0;
}

int parseFreeSpaceDirectory(zr::ZRTrack& t, const uint8_t* d, int n) {
    if (n < 6) return ZR_E_SHORT;
    const int count = d[5];
    if (n != 6 + 6 * count) return ZR_E_CHECK;
    // Entries past 8 count toward the length check but are not stored.
    for (int i = 0; i < count && i < kEntries; ++i) {
        const uint8_t* e = d + 6 + 6 * i;
        const uint32_t word = be32(e + 2);
        t.dirLayers[i] = e[0];
        t.dirFlags[i] = e[1];
        t.dirVendorIds[i] = uint16_t(word >> 22);
        const bool used = e[1] & 1;
        // Word 0x00402003 gives COID 3, APID 1, vendor 1; an unused entry keeps only its vendor
        // ID.
        t.dirCoids[i] = used ? uint16_t(word & 0x1FFF) : 0;
        t.dirApids[i] = used ? uint16_t((word >> 13) & 0x1FF) : 0;
    }
    return 0;
}

void parseIdentification(zr::ZRTrack& t, const uint8_t* d, int n) {
    // Cleared even when the answer is too short to change the identity.
    t.chipInfoValid = 0;
    if (n < 13) return;
    t.directoryWord = int32_t(be16(d + 1));
    t.chipId = d[4];
    setSerial(t, be32(d + 5), be32(d + 9));
}

}  // namespace zorlink32::carrier
