#include "track_image.h"

#include <gtest/gtest.h>

namespace serversim {
namespace {

// Reads `width` bits at `position`, most significant bit first.
uint64_t bitsAt(const std::vector<uint8_t>& bytes, size_t position, int width) {
    uint64_t v = 0;
    for (int k = 0; k < width; ++k) {
        size_t p = position + static_cast<size_t>(k);
        v = (v << 1) | ((bytes[p / 8] >> (7 - p % 8)) & 1U);
    }
    return v;
}

ImrfLayout punktekarte() {
    ImrfLayout l;
    l.maskNumber = 3;
    l.variables = {{12, 4},  {28, 3}, {32767, 10}, {36, 6}, {11, 12}, {18, 4}, {86, 6}, {30, 12},
                   {16, 18}, {13, 8}, {23, 2},     {27, 4}, {14, 8},  {15, 8}, {29, 2}, {6, 6}};
    return l;
}

TEST(TrackImage, VariablesFollowTheMaskNumberField) {
    auto positions = variablePositions(punktekarte());
    EXPECT_EQ(positions[0], 6u);   // variable 12 at bits 6..9
    EXPECT_EQ(positions[1], 10u);  // variable 28 at bits 10..12
    EXPECT_EQ(positions.back(), 113u);

    ImrfLayout middle = punktekarte();
    // A variable whose offset lies below the field position keeps it, the
    // first one at or beyond it moves behind the field.
    middle.fieldPosition = 13;
    positions = variablePositions(middle);
    EXPECT_EQ(positions[1], 4u);
    EXPECT_EQ(positions[2], 7u);
    EXPECT_EQ(positions[3], 17u + 6u);
}

TEST(TrackImage, CarrierBytesCarryHeaderMaskNumberAndValues) {
    ImrfLayout layout = punktekarte();
    layout.values[12] = {VariableSource::Kind::Category, 0};
    layout.values[16] = {VariableSource::Kind::Serial, 0};
    layout.values[13] = {VariableSource::Kind::FromDay, 0};
    layout.values[28] = {VariableSource::Kind::Constant, 0x1F};  // too wide: low bits stay
    TicketFacts facts;
    facts.tpnr = 15;
    facts.serial = 4700001;
    facts.from = DateTime{2018, 1, 24, 0, 0, 0};
    facts.to = DateTime{2018, 1, 24, 23, 59, 59};

    auto bytes = buildCarrierBytes(layout, facts);
    ASSERT_EQ(bytes.size(), 2u + 15u);  // header + (113 + 6 bits rounded up)
    // Expiry 24 January 2018: month index (118 - 96) * 12 + 0 = 264 mod 256 = 8.
    EXPECT_EQ(bitsAt(bytes, 0, 8), 8u);
    EXPECT_EQ(bitsAt(bytes, 8, 5), 24u);
    EXPECT_EQ(bitsAt(bytes, 13, 3), 0u);
    std::vector<uint8_t> image(bytes.begin() + 2, bytes.end());
    auto positions = variablePositions(layout);
    EXPECT_EQ(bitsAt(image, 0, 6), 3u);
    EXPECT_EQ(bitsAt(image, positions[0], 4), 15u);
    EXPECT_EQ(bitsAt(image, positions[1], 3), 7u);
    EXPECT_EQ(bitsAt(image, positions[8], 18), 4700001u % (1u << 18));
    EXPECT_EQ(bitsAt(image, positions[9], 8), 24u);
    EXPECT_EQ(bitsAt(image, positions[2], 10), 0u);  // filler untouched
    EXPECT_EQ(toHex({0x0A, 0xF0}), "0AF0");
}

}  // namespace
}  // namespace serversim
