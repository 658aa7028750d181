// Packing the black layer for the output devices.
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using namespace fixture;

struct Dots {
    int32_t x, y;
    uint8_t ink;
};

std::vector<uint8_t> Packed(CImageDriver& d, std::initializer_list<Dots> dots, int32_t& result) {
    for (const Dots& p : dots) d.GetImage()[static_cast<std::size_t>(d.DotOffset(p.x, p.y))] = p.ink;
    result = d.CreateMonochromBuffer();
    const auto bytes = static_cast<std::size_t>(d.GetPackedLines() * d.GetPackedLineBytes());
    return std::vector<uint8_t>(d.GetImage(), d.GetImage() + bytes);
}

TEST(MonoBuffer, BlankFaceHasAnEmptyBoxAndPacksToOne) {
    CImageDriver d(Header(64, 16));
    int32_t result = 0;
    EXPECT_TRUE(Packed(d, {}, result).empty());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(d.GetPackedLines(), 0);
    EXPECT_EQ(d.GetPackedLineBytes(), 0);
}

TEST(MonoBuffer, OnlyTheInkedBoxIsKeptLineAfterLine) {
    CImageDriver d(Header(64, 16));
    int32_t result = 0;
    const auto bytes = Packed(d,
                              {{8, 3, 255}, {9, 3, 255}, {15, 3, 255},  // first line of the box
                               {40, 5, 255},                            // last line, last byte
                               {16, 4, 170}, {17, 4, 170}, {18, 4, 170}, {19, 4, 170},
                               {20, 4, 170}, {21, 4, 170}, {22, 4, 170}, {23, 4, 170}},
                              result);
    EXPECT_EQ(d.GetRealRect().left, 8);
    EXPECT_EQ(d.GetRealRect().right, 40);
    EXPECT_EQ(d.GetRealRect().top, 3);
    EXPECT_EQ(d.GetRealRect().bottom, 5);
    ASSERT_EQ(d.GetPackedLineBytes(), 5);
    ASSERT_EQ(d.GetPackedLines(), 3);
    // Ink 170 (1010 1010) prints in its own bit pattern.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xC1, 0, 0, 0, 0,  //
                                           0, 0xAA, 0, 0, 0,  //
                                           0, 0, 0, 0, 0x80}));
    EXPECT_EQ(result, 4);
}

TEST(MonoBuffer, MaskFlagsTurnOrInvertThePacking) {
    // Bit 5: turned by 180 degrees, the first dot becomes the last.
    CImageDriver turned(Header(64, 16, kMaskAlongWidth | kMaskBlackTurned));
    int32_t result = 0;
    EXPECT_EQ(Packed(turned, {{0, 0, 255}}, result), std::vector<uint8_t>{0x01});
    EXPECT_EQ(turned.GetRealRect().left, 56);
    EXPECT_EQ(turned.GetRealRect().top, 15);

    // Bit 2: everything, a clear bit for ink, no box.
    CImageDriver inverted(Header(16, 2, kMaskAlongWidth | kMaskBlackInverted));
    EXPECT_EQ(Packed(inverted, {{1, 0, 255}, {15, 1, 3}}, result),
              (std::vector<uint8_t>{0xBF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(result, 5);

    // Lines across the ticket: dot (x, y) is on line width - 1 - x.
    CImageDriver across(Header(10, 16, 0));
    EXPECT_EQ(Packed(across, {{9, 12, 255}}, result), std::vector<uint8_t>{0x08});
    EXPECT_EQ(across.GetRealRect().top, 0);
    EXPECT_EQ(across.GetRealRect().left, 8);
}

}  // namespace
