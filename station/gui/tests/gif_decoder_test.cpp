// The GIF decoder of the update animation: frames, the red transparency
// rule with its "first used red entry", disposal, interlacing and damage.
#include "gif_decoder.h"

#include <gtest/gtest.h>

namespace mirandol::gif {
namespace {

constexpr uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

struct TestFrame {
    std::vector<uint8_t> indices;
    int transparent = -1;
    bool interlaced = false;
};

// A GIF with a 4-entry palette, written the plain way: every index a
// literal 3-bit code, with a clear code before the code size would grow.
std::vector<uint8_t> gifOf(int w, int h, const std::vector<uint32_t>& palette,
                           const std::vector<TestFrame>& frames) {
    std::vector<uint8_t> out = {'G', 'I',        'F', '8',  '9', 'a', uint8_t(w),
                                0,   uint8_t(h), 0,   0x81, 0,   0};
    for (uint32_t c : palette) {
        out.push_back(uint8_t(c >> 16));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c));
    }
    for (const TestFrame& f : frames) {
        const uint8_t flags = uint8_t((kKeep << 2) | (f.transparent >= 0 ? 1 : 0));
        out.insert(out.end(),
                   {0x21, 0xF9, 4, flags, 10, 0, uint8_t(std::max(f.transparent, 0)), 0});
        out.insert(out.end(), {0x2C, 0, 0, 0, 0, uint8_t(w), 0, uint8_t(h), 0,
                               uint8_t(f.interlaced ? 0x40 : 0), 2});
        std::vector<int> codes;
        for (size_t i = 0; i < f.indices.size(); ++i) {
            if (i % 2 == 0) codes.push_back(4);  // clear
            codes.push_back(f.indices[i]);
        }
        codes.push_back(5);  // end
        std::vector<uint8_t> bytes((codes.size() * 3 + 7) / 8);
        for (size_t k = 0; k < codes.size(); ++k)
            for (int b = 0; b < 3; ++b)
                if (codes[k] >> b & 1) bytes[(k * 3 + b) / 8] |= uint8_t(1 << ((k * 3 + b) % 8));
        out.push_back(uint8_t(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

TEST(GifDecoder, RedBecomesTransparentWhereTheFrameUsesIt) {
    // Two red entries: the first one a frame uses is the one made transparent.
    const std::vector<uint32_t> palette = {kBlue, kRed, kRed, kGreen};
    auto image = Decode(gifOf(2, 2, palette,
                              {{{0, 2, 2, 0}},        // uses the second red only
                               {{1, 2, 3, 3}},        // both reds: the first wins
                               {{3, 0, 0, 3}, 0}}));  // no red: the file's own choice stays
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frames.size(), 3u);
    EXPECT_EQ(image->frames[0].delayCs, 10);
    ApplyRedTransparency(*image);
    EXPECT_EQ(image->frames[0].transparent, 2);
    EXPECT_EQ(image->frames[1].transparent, 1);
    EXPECT_EQ(image->frames[2].transparent, 0);
    for (const Frame& f : image->frames) EXPECT_EQ(f.disposal, kRestoreBackground);

    const auto shown = Compose(*image);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (std::vector<uint32_t>{kBlue, 0, 0, kBlue}));
    // Nothing of the frame before shows through: restored to background.
    EXPECT_EQ(shown[1], (std::vector<uint32_t>{0, kRed, kGreen, kGreen}));
    EXPECT_EQ(shown[2], (std::vector<uint32_t>{kGreen, 0, 0, kGreen}));
}

TEST(GifDecoder, KeptFramesBuildOnEachOtherAndInterlacedRowsFallIntoPlace) {
    const std::vector<uint32_t> palette = {kBlue, kRed, kGreen, kGreen};
    auto image = Decode(
        gifOf(1, 8, palette, {{{0, 0, 0, 0, 0, 0, 0, 0}}, {{1, 2, 1, 1, 1, 1, 1, 1}, 1, true}}));
    ASSERT_TRUE(image);
    const auto shown = Compose(*image);
    // Interlaced rows come as 0, 4, 2, 6, 1, 3, 5, 7 (the second one is
    // green); red is this file's transparent colour, so the blue of the kept
    // first frame shows through.
    EXPECT_EQ(shown[1],
              (std::vector<uint32_t>{kBlue, kBlue, kBlue, kBlue, kGreen, kBlue, kBlue, kBlue}));
}

TEST(GifDecoder, DamagedDataGivesWhatArrivedOrNothing) {
    const auto good = gifOf(2, 2, {kBlue, kRed, kRed, kGreen}, {{{3, 3, 3, 3}}});
    // Cut inside the picture data: the frame stands, the rest is index 0.
    auto cut = Decode(std::span(good).first(good.size() - 4));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->frames[0].indices[0], 3);
    EXPECT_EQ(cut->frames[0].indices.size(), 4u);

    auto damaged = good;
    damaged[0] = 'J';
    const std::vector<uint8_t> hugeScreen = {'G',  'I',  'F',  '8', '9', 'a', 0xFF,
                                             0xFF, 0xFF, 0xFF, 0,   0,   0,   0x3B};
    for (const auto& bad : {damaged, std::vector<uint8_t>(good.begin(), good.begin() + 20),
                            std::vector<uint8_t>(good.begin(), good.begin() + 12), hugeScreen})
        EXPECT_FALSE(Decode(bad));
}

}  // namespace
}  // namespace mirandol::gif
