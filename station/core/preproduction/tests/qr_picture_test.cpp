// The QR picture read back as the ticket library and an outside decoder see
// it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "preproduction/qr_picture.h"
#include "testsupport/print_server.h"
#include "testsupport/test_paths.h"

namespace mirandol::preproduction {
namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// Whether the pixel (x, y), counted from the top left, is black.
bool black(const std::vector<std::uint8_t>& b, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t side = le32(b, 18);
    const std::size_t at = le32(b, 10) + (std::size_t(side - 1 - y) * side + x) * 4;
    return b[at] == 0 && b[at + 1] == 0 && b[at + 2] == 0;
}

TEST(QrPicture, ThirtyTwoBitBitmapWithoutMarginSevenPixelsPerModule) {
    const auto b = QrBitmapFile("W1234");
    ASSERT_GT(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(b[28], 32) << "bits per pixel";
    const std::uint32_t side = le32(b, 18);
    EXPECT_EQ(le32(b, 22), side);
    EXPECT_EQ(side, 21u * 7) << "a version 1 symbol, 21 modules";
    // The finder pattern in the top left corner starts at the very first
    // pixel: a black ring of one module, a white ring, a black core.
    EXPECT_TRUE(black(b, 0, 0));
    EXPECT_TRUE(black(b, 6, 6));
    EXPECT_FALSE(black(b, 7, 7));
    EXPECT_FALSE(black(b, 13, 13));
    EXPECT_TRUE(black(b, 14, 14));
    EXPECT_TRUE(black(b, side - 1, 0)) << "top right finder";
    EXPECT_FALSE(black(b, 7 * 7, 7 * 7 + 3)) << "the separator after the finder";
}

TEST(QrPicture, DecodesToItsText) {
    testsupport::TempDir dir;
    for (const char* text : {"W---", "W1234", "W2147483647"}) {
        const auto path = dir / "bc2d.bmp";
        ASSERT_TRUE(SaveQrBitmap(path, text));
        EXPECT_EQ(testsupport::DecodeBarcodes(path), std::vector<std::string>{text}) << text;
    }
}

TEST(QrPicture, ReplacesAnOldFile) {
    testsupport::TempDir dir;
    const auto path = dir / "bc2d.bmp";
    std::ofstream(path) << std::string(100000, 'x');
    ASSERT_TRUE(SaveQrBitmap(path, "W1"));
    EXPECT_EQ(std::filesystem::file_size(path), QrBitmapFile("W1").size());
}

}  // namespace
}  // namespace mirandol::preproduction
