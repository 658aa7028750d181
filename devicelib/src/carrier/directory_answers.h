// Directory answers of the readers, parsed into a track record.
//
// All numbers most significant byte first.
//
// Plain "L" message (sent by the reader when a carrier arrives):
//   0 chip ID | 1..4 serial low | then per entry i: layer, COID (2), APID (2)
//   entries = (length - 5) / 5, at most 8
//
// BLL4 answer to the enabling command:
//   0..1 directory word | 2 - | 3 chip ID | 4..7 serial high | 8..11 serial low
//   12 entries n | 13 + 5i: layer, COID (2), APID (2)
//   extended directory: 3, m, m chip-information bytes (up to 4 kept)
//
// Free-space answer:
//   5 entries n (length 6 + 6n) | 6 + 6i: layer, flag byte, entry word (4):
//   bits 0..12 COID, 13..21 APID, 22..31 vendor ID; flag bit 0 clear: unused
//
// Identification answer (status 0xF3):
//   1..2 directory word | 4 chip ID | 5..8 serial high | 9..12 serial low
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace zorlink32::carrier {

// Each returns 0 or -10/-55/-60 and fills the record's identity and
// directory (the caller has cleared the directory before).
int parsePlainDirectory(zr::ZRTrack& t, const uint8_t* d, int n);
int parseBll4Directory(zr::ZRTrack& t, const uint8_t* d, int n, bool extended);
int parseFreeSpaceDirectory(zr::ZRTrack& t, const uint8_t* d, int n);
void parseIdentification(zr::ZRTrack& t, const uint8_t* d, int n);

inline uint32_t be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
inline uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace zorlink32::carrier
