// The imaging layer: file headers written, pictures read back, damage
// refused, dithering and the compression-factor scale.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>

#include "lenscape/imaging.h"
#include "testsupport/pictures.h"
#include "testsupport/test_paths.h"

using namespace imaging;

namespace {

// Reads a four-byte header field by copying it into a host-order integer, which matches the file's
// little-endian fields on little-endian machines; the caller must keep at + 4 within the vector,
// as the size check before the first read does.
uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The two-byte counterpart of Le32, used for the bit-count field at offset 28.
uint16_t Le16(const std::vector<uint8_t>& b, std::size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// Returns the fraction of pixels in `part` whose grey level is below 128; QRect's bottom() and
// right() are inclusive, so the loops visit exactly width times height pixels, and an empty
// rectangle would divide by zero.
double BlackShare(const QImage& image, QRect part) {
    int black = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) black += qGray(image.pixel(x, y)) < 128;
    return double(black) / (part.width() * part.height());
}

}  // namespace

TEST(Imaging, BitmapFilesAtEachDepth) {
    const Bitmap photo = testsupport::Photo(37, 21);
    for (int bits : {1, 4, 8, 16, 24}) {
        SCOPED_TRACE(bits);
        const std::vector<uint8_t> file = Encode(photo, kFormatBmp, bits, 75);
        // 54 bytes is the 14-byte file header plus the 40-byte info header, and every field read
        // below lies inside them.
        ASSERT_GE(file.size(), 54u);
        // Offset 46 holds the palette entry count and is read only for palette depths; above 8
        // bits the test expects no palette, so pixels start straight after the headers.
        const uint32_t colours = bits <= 8 ? Le32(file, 46) : 0;
        // Rows are padded to whole four-byte words: at 24 bits, 37 pixels take 111 bytes and (888
        // + 31) / 32 * 4 gives 112; at 1 bit, (37 + 31) / 32 * 4 gives 8.
        const std::size_t rowBytes = (37 * bits + 31) / 32 * 4;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Le32(file, 2), file.size());
        // Pixel data starts after the headers and four bytes per palette entry.
        EXPECT_EQ(Le32(file, 10), 54 + 4 * colours);
        EXPECT_EQ(Le32(file, 18), 37u);
        EXPECT_EQ(Le32(file, 22), 21u);
        EXPECT_EQ(Le16(file, 28), bits);
        // Ties the three parts together: headers, palette and 21 padded rows, with no gap or
        // trailer.
        EXPECT_EQ(file.size(), 54 + 4 * colours + rowBytes * 21);
        if (bits <= 8) {
            // The palette may be shorter than the depth allows, but never longer.
            EXPECT_LE(colours, 1u << bits);
        }

        const Bitmap back = Decode(file);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.bitsPerPixel(), bits);
        EXPECT_EQ(back.image().size(), QSize(37, 21));
    }
}

TEST(Imaging, TrueColourAndFewColoursComeBackExactly) {
    // Only three colours, few enough for an 8-bit palette, so both depths must give back every
    // pixel unchanged.
    QImage three(9, 5, QImage::Format_RGB32);
    three.fill(qRgb(200, 30, 40));
    for (int x = 0; x < 9; ++x) three.setPixel(x, 2, qRgb(10, 220, 90));
    three.setPixel(4, 4, qRgb(0, 0, 250));
    for (int bits : {8, 24}) {
        const Bitmap back = Decode(Encode(Bitmap(three), kFormatBmp, bits, 75));
        ASSERT_FALSE(back.isNull());
        // The result is converted to RGB32 before comparing, since at 8 bits it may come back
        // palette-indexed.
        EXPECT_EQ(back.image().convertToFormat(QImage::Format_RGB32), three) << bits;
    }
}

TEST(Imaging, OneBitIsBlackAndWhiteDithered) {
    QImage grey(200, 100, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    const Bitmap mono = ReduceColours(Bitmap(grey), 1);
    ASSERT_EQ(mono.image().format(), QImage::Format_Mono);
    EXPECT_EQ(mono.image().colorTable(), QList<QRgb>({qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    // Mid grey becomes about as many black dots as white ones, spread out:
    // every 10x10 block holds both.
    EXPECT_NEAR(BlackShare(mono.image(), mono.image().rect()), 0.5, 0.03);
    // Twenty by ten blocks of 10 x 10 pixels; each must be between 20% and 80% black, so the dots
    // are spread out rather than gathered in bands.
    for (int y = 0; y < 100; y += 10)
        for (int x = 0; x < 200; x += 10) {
            const double share = BlackShare(mono.image(), QRect(x, y, 10, 10));
            EXPECT_GT(share, 0.2);
            EXPECT_LT(share, 0.8);
        }

    // A ramp from black to white darkens less and less; pure white stays clean.
    QImage ramp(256, 32, QImage::Format_Grayscale8);
    // Each column's grey value equals its x, from 0 to 255.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) ramp.scanLine(y)[x] = static_cast<uchar>(x);
    const QImage dithered = ReduceColours(Bitmap(ramp), 1).image();
    // The darkest quarter (values 0..63) must be mostly black and the brightest quarter (192..255)
    // mostly white.
    EXPECT_GT(BlackShare(dithered, QRect(0, 0, 64, 32)), 0.7);
    EXPECT_LT(BlackShare(dithered, QRect(192, 0, 64, 32)), 0.3);
    QImage white(40, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    // Pure white leaves no error to spread, so not a single black dot may appear.
    EXPECT_EQ(BlackShare(ReduceColours(Bitmap(white), 1).image(), white.rect()), 0.0);
}

TEST(Imaging, DamagedAndForeignDataIsRefused) {
    const std::vector<uint8_t> bmp = Encode(testsupport::Photo(64, 48), kFormatBmp, 24, 75);
    const std::vector<uint8_t> jpeg = Encode(testsupport::Photo(64, 48), kFormatJpeg, 24, 75);
    // Both intact files must decode, so each refusal below comes from the damage and not from the
    // encoder.
    ASSERT_FALSE(Decode(bmp).isNull());
    ASSERT_FALSE(Decode(jpeg).isNull());

    std::vector<uint8_t> huge = bmp;
    std::memcpy(huge.data() + 18, "\xA0\x86\x01\x00\xA0\x86\x01\x00", 8);  // 100000 x 100000
    std::vector<uint8_t> uncountable = bmp;  // rows x row size beyond 64 bits
    // Overwrites width, height, plane count and bit count together.
    std::memcpy(uncountable.data() + 18, "\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F\x01\x00\xFF\xFF", 12);
    std::vector<uint8_t> badOffset = bmp;
    // Overwrites the pixel-data offset at byte 10 so that it points beyond the file.
    std::memcpy(badOffset.data() + 10, "\xFF\xFF\xFF\x7F", 4);
    // A GIF signature with a tiny header: a format the decoder must refuse.
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"two bytes", {'B', 'M'}},
        {"bitmap cut in its pixels", {bmp.begin(), bmp.end() - 100}},
        {"bitmap cut in its header", {bmp.begin(), bmp.begin() + 30}},
        {"bitmap of 100000 x 100000", huge},
        {"bitmap of uncountable rows", uncountable},
        {"pixels past the end", badOffset},
        {"jpeg cut in half", {jpeg.begin(), jpeg.begin() + jpeg.size() / 2}},
        {"jpeg without its end", {jpeg.begin(), jpeg.end() - 2}},
        {"gif", gif},
    };
    // Each case must be refused both by the full decode and by the header-only ReadInfo.
    for (const auto& c : cases) {
        EXPECT_TRUE(Decode(c.bytes).isNull()) << c.name;
        EXPECT_FALSE(ReadInfo(c.bytes)) << c.name;
    }
}

TEST(Imaging, FilesAndTheirDescription) {
    testsupport::TempDir dir;
    ASSERT_TRUE(Save(dir / "a.jpg", testsupport::Photo(120, 90), kFormatJpeg, 24, 40));
    const auto info = ReadFileInfo(dir / "a.jpg");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, kFormatJpeg);
    EXPECT_EQ(info->width, 120);
    EXPECT_EQ(info->height, 90);
    EXPECT_EQ(info->bitsPerPixel, 24);
    EXPECT_EQ(Load(dir / "a.jpg").image().size(), QSize(120, 90));
    // A missing file gives a null bitmap, and saving into a folder that does not exist reports
    // failure.
    EXPECT_TRUE(Load(dir / "missing.jpg").isNull());
    EXPECT_FALSE(
        Save(dir / "no-such-folder" / "a.bmp", testsupport::Photo(4, 4), kFormatBmp, 24, 0));
}

TEST(Imaging, TurningMovesCornersClockwise) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));  // top left red
    image.setPixel(2, 1, qRgb(0, 0, 255));  // bottom right blue
    // A quarter turn is clockwise: the 3 x 2 picture becomes 2 x 3, the top-left red moves to the
    // top right (1, 0) and the bottom-right blue to the bottom left (0, 2).
    const QImage quarter = Turn(Bitmap(image), 90).image();
    ASSERT_EQ(quarter.size(), QSize(2, 3));
    EXPECT_EQ(quarter.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(quarter.pixel(0, 2), qRgb(0, 0, 255));
    const QImage half = Turn(Bitmap(image), 180).image();
    // Half a turn sends the top-left corner to the bottom right (2, 1); three quarters send it to
    // the bottom left (0, 2).
    EXPECT_EQ(half.pixel(2, 1), qRgb(255, 0, 0));
    const QImage threeQuarters = Turn(Bitmap(image), 270).image();
    EXPECT_EQ(threeQuarters.pixel(0, 2), qRgb(255, 0, 0));

    // A black-and-white picture stays one bit deep with its palette.
    const Bitmap mono = ReduceColours(Bitmap(image), 1);
    const Bitmap turned = Turn(mono, 90);
    EXPECT_EQ(turned.image().format(), QImage::Format_Mono);
    EXPECT_EQ(turned.bitsPerPixel(), 1);
    // Encoding the turned picture at one bit writes a bit count of 1 at offset 28.
    EXPECT_EQ(Le16(Encode(turned, kFormatBmp, 1, 0), 28), 1);
}

TEST(Imaging, CuttingIsClippedToThePicture) {
    const Bitmap photo = testsupport::Photo(100, 80);
    // Cuts are clipped to the 100 x 80 picture: from (90, 70) only 10 x 10 remain, and from x =
    // -10 with width 20 only columns 0..9 remain.
    EXPECT_EQ(CopyRect(photo, 90, 70, 50, 50).image().size(), QSize(10, 10));
    EXPECT_EQ(CopyRect(photo, -10, 0, 20, 80).image().size(), QSize(10, 80));
    // An unclipped cut holds exactly the pixels QImage::copy gives.
    EXPECT_EQ(CopyRect(photo, 10, 20, 30, 40).image(), photo.image().copy(10, 20, 30, 40));
    // A rectangle starting at the right edge, or one of zero width, leaves nothing and gives a
    // null bitmap.
    EXPECT_TRUE(CopyRect(photo, 100, 0, 10, 10).isNull());
    EXPECT_TRUE(CopyRect(photo, 0, 0, 0, 10).isNull());
    // Corner plus size overflows 32 bits here; the cut must still come out null.
    EXPECT_TRUE(CopyRect(photo, INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX).isNull());
    EXPECT_EQ(Resample(photo, 307, 390).image().size(), QSize(307, 390));
    EXPECT_EQ(Resample(photo, 307, 390).bitsPerPixel(), 24);
    EXPECT_TRUE(Resample(photo, 0, 390).isNull());
    // A zero side and a very large target are both refused with a null bitmap.
    EXPECT_TRUE(Resample(photo, 100000, 100000).isNull());
}

TEST(Imaging, CompressionFactorScale) {
    const struct {
        int factor, quality;
    } table[] = {{0, 100}, {2, 100}, {51, 81}, {75, 71}, {229, 11}, {255, 1}, {300, 1}};
    for (const auto& row : table) EXPECT_EQ(JpegQuality(row.factor), row.quality) << row.factor;
    // Over the whole range a higher factor never gives a higher quality.
    for (int f = 3; f <= 255; ++f) EXPECT_LE(JpegQuality(f), JpegQuality(f - 1));

    const Bitmap photo = testsupport::Photo(160, 120);
    const auto fine = Encode(photo, kFormatJpeg, 24, 2);
    const auto coarse = Encode(photo, kFormatJpeg, 24, 255);
    // The lower factor must give the larger file.
    EXPECT_GT(fine.size(), coarse.size());
    EXPECT_EQ(Decode(coarse).image().size(), QSize(160, 120));
    EXPECT_EQ(Decode(Encode(photo, kFormatJpeg, 8, 75)).bitsPerPixel(), 8);  // grey
}

TEST(Imaging, IntensityAndContrast) {
    QImage grey(4, 4, QImage::Format_RGB32);
    grey.fill(qRgb(100, 100, 100));
    const Bitmap plain(grey);
    // Zero intensity and zero contrast return the picture unchanged.
    EXPECT_EQ(AdjustIntensityContrast(plain, 0, 0).image(), grey);
    EXPECT_EQ(AdjustIntensityContrast(plain, 50, 0).image().pixel(0, 0), qRgb(227, 227, 227));
    // Contrast -100 flattens grey 100 to mid grey 128, while +100 pushes it further below the
    // middle, to 72.
    EXPECT_EQ(AdjustIntensityContrast(plain, 0, -100).image().pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(AdjustIntensityContrast(plain, 0, 100).image().pixel(0, 0), qRgb(72, 72, 72));
}
