// The bytes a station writes onto a data carrier for one ticket, as the
// produce reply carries them in "imrf" (two hexadecimal digits per byte):
//
//   byte 0       byte 1       byte 2 ...
//   +------------+------------+--------------------------------------+
//   | expiry: month index (8) | day (5) | 3 flag bits (0) | image    |
//   +------------+------------+--------------------------------------+
//
// The month index is ((year since 1900 - 96) * 12 + month 0..11) mod 256,
// years below 96 counting from 2000. The image follows the data mask of the
// layout: the mask-number field at its position and width, the variables
// in mask order around it, every value most significant bit first, bit 0
// of the image being the top bit of its first byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profile.h"

namespace serversim {

// What a ticket contributes to the variables of the carrier image.
struct TicketFacts {
    int serial = 0, running = 0, tznr = 0, tpnr = 0, days = 0, gesc = 0, qlid = 0;
    bool deposit = false;
    DateTime from, to;
    long long priceTenths = 0;
};

class BitImage {
  public:
    explicit BitImage(size_t bits) : bytes_((bits + 7) / 8, 0) {}
    // Stores the low `width` bits of `value` at bit `position`, MSB first.
    void put(size_t position, int width, uint64_t value);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// Header and image bytes for the ticket; values too wide for their
// variable keep their low bits.
std::vector<uint8_t> buildCarrierBytes(const ImrfLayout& layout, const TicketFacts& facts);

std::string toHex(const std::vector<uint8_t>& bytes);

// Bit position of each variable of the layout, in mask order.
std::vector<size_t> variablePositions(const ImrfLayout& layout);

}  // namespace serversim
