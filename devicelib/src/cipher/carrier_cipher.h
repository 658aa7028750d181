// The carrier cipher of track data.
//
// Applies to the applications 1, 2, 19 and 21 only, on the first 16 bytes
// of the track data (2 header bytes, image bytes 0..13); enciphering and
// deciphering are the same XOR with a keystream built from the carrier's
// serial number:
//
//   chip ID 1           SNOW 2.0, 256-bit key, fixed IV   image bytes 0..10
//                       key word 2i   = T[2i]   ^ serialHigh * 3^i
//                       key word 2i+1 = T[2i+1] ^ serialLow  * 5^i  (i 0..3)
//   other ISO chips     RC4, 16-byte key: four words (least significant
//                       byte first) C[k] ^ serial low/high/low/high
//                                                         image bytes 0..10
//   other chips, only   32-bit mask from the serial low part and a 19-byte
//   applications 1, 2   table              image bytes 0, 11, 12, 13
//
// The constant tables and the IV are this library's own. Carriers written
// by another system with other constants cannot be read, nor can that
// system read ours: the constants belong to the access system whose
// carriers are encoded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorlink32::cipher {

// ISO chips: chip ID 20 or more, 7, or below 4.
inline bool isIsoChip(int chipId) {
    return chipId >= 20 || chipId == 7 || chipId < 4;
}

// True when the cipher touches track data of this application.
inline bool cipherApplies(int apid) {
    return apid == 1 || apid == 2 || apid == 19 || apid == 21;
}

// Enciphers or deciphers `length` bytes of track data (header first) in
// place. Bytes beyond `length` are not touched; nothing happens for other
// applications.
void applyCarrierCipher(int apid, int chipId, uint32_t serialLow, uint32_t serialHigh,
                        uint8_t* trackData, size_t length);

}  // namespace zorlink32::cipher
