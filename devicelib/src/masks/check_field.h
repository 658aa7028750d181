// Check value of a track (longitudinal XOR).
//
//   serial low (4 bytes, most significant first)
//   ^ header byte 0 ^ (header byte 1 without its three flag bits)
//   ^ every image byte
//
// A check field of 8 bits or more takes that byte; a narrower one (4..7
// bits) takes the XOR of its two halves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorlink32::masks {

int checkValue(uint32_t serialLow, const uint8_t header[2], const uint8_t* image, size_t length,
               int dimension);

}  // namespace zorlink32::masks
