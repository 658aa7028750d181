/*
 * Builds the bytes a carrier receives for one ticket: a 16-bit expiry header followed by the
 * layout's data mask. buildCarrierBytes sizes a BitImage from the mask-number field and the
 * variables. It places each variable at the bit position that variablePositions gives it and fills
 * in values drawn from the TicketFacts through sourceValue. toHex then turns the bytes into the
 * text of "imrf".
 */
#include "track_image.h"

namespace serversim {

namespace {

// Example: March 2025 gives year 125, then (125 - 96) * 12 + 2 = 350, and 350 mod 256 = 94.
int monthIndex(const DateTime& d) {
    int year = d.year - 1900;
    if (year < 96) year += 100;
    return ((year - 96) * 12 + (d.month - 1)) % 256;
}

// A negative fact becomes its two's-complement bits, of which buildCarrierBytes keeps only as many
// low bits as the variable has room for. Years keep only their last two digits.
uint64_t sourceValue(const VariableSource& s, const TicketFacts& f) {
    using K = VariableSource::Kind;
    switch (s.kind) {
        case K::Constant:
            return static_cast<uint64_t>(s.constant);
        case K::Serial:
            return static_cast<uint64_t>(f.serial);
        case K::Running:
            return static_cast<uint64_t>(f.running);
        case K::CardType:
            return static_cast<uint64_t>(f.tznr);
        case K::Category:
            return static_cast<uint64_t>(f.tpnr);
        case K::Days:
            return static_cast<uint64_t>(f.days);
        case K::Gender:
            return static_cast<uint64_t>(f.gesc);
        case K::Deposit:
            return f.deposit ? 1 : 0;
        case K::Member:
            return static_cast<uint64_t>(f.qlid);
        case K::FromDay:
            return static_cast<uint64_t>(f.from.day);
        case K::FromMonth:
            return static_cast<uint64_t>(f.from.month);
        case K::FromYear:
            return static_cast<uint64_t>(f.from.year % 100);
        case K::ToDay:
            return static_cast<uint64_t>(f.to.day);
        case K::ToMonth:
            return static_cast<uint64_t>(f.to.month);
        case K::ToYear:
            return static_cast<uint64_t>(f.to.year % 100);
        case K::PriceTenths:
            return static_cast<uint64_t>(f.priceTenths);
    }
    return 0;
}

}  // namespace

// Bit k of the field takes bit width-1-k of `value`, so the most significant bit lands first.
// Example: put(3, 5, 0b10110) into a zero byte gives 0x16.
void BitImage::put(size_t position, int width, uint64_t value) {
    for (int k = 0; k < width; ++k) {
        bool bit = (value >> (width - 1 - k)) & 1U;
        size_t p = position + static_cast<size_t>(k);
        auto mask = static_cast<uint8_t>(0x80U >> (p % 8));
        if (bit)
            bytes_[p / 8] |= mask;
        else
            bytes_[p / 8] &= static_cast<uint8_t>(~mask);
    }
}

std::vector<size_t> variablePositions(const ImrfLayout& layout) {
    std::vector<size_t> positions;
    size_t sum = 0;
    // Variables follow one another in mask order, and one whose start reaches the mask-number
    // field is pushed past it. Example: a field at 8 with width 4 and variables of 8 and 6 bits
    // give positions 0 and 12.
    for (const auto& [number, width] : layout.variables) {
        size_t position = sum;
        if (sum >= static_cast<size_t>(layout.fieldPosition)) position += layout.fieldWidth;
        positions.push_back(position);
        sum += static_cast<size_t>(width);
    }
    return positions;
}

std::vector<uint8_t> buildCarrierBytes(const ImrfLayout& layout, const TicketFacts& facts) {
    size_t bits = static_cast<size_t>(layout.fieldWidth);
    for (const auto& v : layout.variables) bits += static_cast<size_t>(v.second);
    BitImage image(bits);
    image.put(static_cast<size_t>(layout.fieldPosition), layout.fieldWidth,
              static_cast<uint64_t>(layout.maskNumber));
    auto positions = variablePositions(layout);
    for (size_t i = 0; i < layout.variables.size(); ++i) {
        auto [number, width] = layout.variables[i];
        auto it = layout.values.find(number);
        // A variable with no value source stays all zero bits.
        if (it == layout.values.end()) continue;
        uint64_t value = sourceValue(it->second, facts);
        // A width of 64 or more keeps the whole value, since shifting a 64-bit value by 64 is
        // undefined.
        if (width < 64) value &= (uint64_t{1} << width) - 1;
        image.put(positions[i], width, value);
    }
    BitImage header(16);
    // Without an end date the header stays all zero.
    if (!facts.to.empty()) {
        header.put(0, 8, static_cast<uint64_t>(monthIndex(facts.to)));
        header.put(8, 5, static_cast<uint64_t>(facts.to.day));
    }
    std::vector<uint8_t> out;
    out.reserve(2 + image.bytes().size());
    out.push_back(header.bytes()[0]);
    out.push_back(header.bytes()[1]);
    out.insert(out.end(), image.bytes().begin(), image.bytes().end());
    return out;
}

// Example: bytes 0x0A and 0xFF give "0AFF".
std::string toHex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

}  // namespace serversim
