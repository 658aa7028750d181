// Track data on a record: resolving the data mask from the mask-number
// field (with the subtype rule of ISO chips), building a record from raw
// bytes, copying and comparing records.
//
// Track data = 2 header bytes + image. The image starts with the mask-number
// field (position and width from the mask table). For the applications 1,
// 19 and 21, ISO chips carry a 3-bit subtype right after a 6-bit field:
//
//   image bits  0..5 mask number m   6..8 subtype s
//
//   s = 1, m < 50 and m != 25  ->  m + 200
//   s = 1, m >= 50 or m == 25  ->  m + 100
//   s = 2, m == 25             ->  225
//   s = 3, m == 35             ->  435
//   otherwise                  ->  m + 100
#pragma once

#include <cstdint>

#include "frame/records.h"
#include "masks/tdf_table.h"

namespace zorlink32::track {

// The mask used for a stored number and subtype.
int subtypeMask(int stored, int subtype);

// True for the applications whose ISO carriers use subtypes.
inline bool usesSubtype(int apid) {
    return apid == 1 || apid == 19 || apid == 21;
}

// Stored and resolved mask numbers of deciphered track data.
struct MaskNumbers {
    int stored;
    int resolved;
};

// Reads the mask number from deciphered track data (header first) laid
// out by `table`. `zeroIsOne` makes a stored 0 count as 1. -56 when the
// table's field is out of range or beyond the data.
int maskNumbersOf(const masks::TdfTable& table, const uint8_t* trackData, int length, int apid,
                  int chipId, bool zeroIsOne, MaskNumbers* out);

// ZR_InitTrackData.
int initTrackData(zr::ZRTrack& t, int chipId, int apid, int coid, const uint8_t* bytes, int length);
// ZR_CopyTrack.
int copyTrack(const zr::ZRTrack& source, zr::ZRTrack& target);
// ZR_VerifyTrack: 0 equal, 1 headers differ, 2 images differ.
int verifyTracks(const zr::ZRTrack& a, const zr::ZRTrack& b);

}  // namespace zorlink32::track
