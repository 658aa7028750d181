// Colour reduction with Floyd-Steinberg error diffusion.
//
// Each pixel takes the nearest palette colour; what it misses by is passed
// on to the pixels not yet visited, 7/16 to the right and 3/16, 5/16, 1/16
// to the lower left, lower and lower right neighbours. Errors are kept in
// sixteenths, two rows at a time.
#include <algorithm>

#include "lenscape/imaging.h"
#include "palette.h"

namespace imaging {
namespace {

// Keeps a channel within 0..255 after diffused error or the tone table is added.
int Clamp(int v) {
    return std::clamp(v, 0, 255);
}

// Spreads one channel's error (in whole levels) over the two error rows;
// `x` is the pixel's column, the rows have one guard cell at either end.
void Spread(std::vector<int>& current, std::vector<int>& next, std::size_t x, std::size_t stride,
            std::size_t channel, int error) {
    // Pixel x sits in cell x + 1 after the guard; e.g. x = 0, stride 3, green: at = 4, right at 7,
    // lower left at 1, a guard.
    const std::size_t at = (x + 1) * stride + channel;
    // The four weights total 16, matching the >> 4 when the error is read back.
    current[at + stride] += error * 7;
    next[at - stride] += error * 3;
    next[at] += error * 5;
    next[at + stride] += error;
}

// The one-bit case is the hot one (monochrome card printers): plain
// pointers, and the dots of a byte gathered in a register.
QImage DitherMono(const QImage& grey) {
    const int w = grey.width(), h = grey.height();
    QImage out(w, h, QImage::Format_Mono);
    if (out.isNull()) return {};
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Both error rows share one buffer, each w + 2 ints with a guard at either end.
    std::vector<int> rows(2 * (static_cast<std::size_t>(w) + 2), 0);
    int* current = rows.data() + 1;  // current[-1] and current[w] are guards
    // Points one past the second row's left guard, so next[-1] is that guard.
    int* next = current + w + 2;
    for (int y = 0; y < h; ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* bits = out.scanLine(y);
        // The row below must start from zero; it still holds the row just finished.
        std::fill(next - 1, next + w + 1, 0);
        unsigned byte = 0;
        for (int x = 0; x < w; ++x) {
            // Only this pixel's error in sixteenths is added; v is not clamped here.
            const int v = in[x] + (current[x] >> 4);
            const bool white = v >= 128;
            const int error = v - (white ? 255 : 0);
            current[x + 1] += error * 7;
            next[x - 1] += error * 3;
            next[x] += error * 5;
            next[x + 1] += error;
            // Dots gather most significant bit first, leftmost pixel highest, with 1 meaning white
            // as index 1 of the table.
            byte = byte << 1 | unsigned(white);
            if ((x & 7) == 7) bits[x >> 3] = static_cast<uchar>(byte), byte = 0;
        }
        // A partial last byte is moved to the top bits; e.g. w = 10 leaves 2 dots, shifted left by
        // 6 into byte 1.
        if (w & 7) bits[w >> 3] = static_cast<uchar>(byte << (8 - (w & 7)));
        // The row below, with its gathered error, becomes the current row.
        std::swap(current, next);
    }
    return out;
}

QImage DitherIndexed(const QImage& rgb32, const QList<QRgb>& palette) {
    const int w = rgb32.width(), h = rgb32.height();
    QImage out(w, h, QImage::Format_Indexed8);
    if (out.isNull()) return {};
    out.setColorTable(palette);
    detail::NearestColour nearest(palette);
    // Three ints per cell, one per channel.
    constexpr std::size_t kStride = 3;
    std::vector<int> current((static_cast<std::size_t>(w) + 2) * kStride, 0),
        next(current.size(), 0);
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
        uchar* indices = out.scanLine(y);
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < w; ++x) {
            const std::size_t ux = static_cast<std::size_t>(x), at = (ux + 1) * kStride;
            // Error is added and clamped before the search, so the cache index stays within 15
            // bits.
            const int r = Clamp(qRed(in[x]) + (current[at] >> 4));
            const int g = Clamp(qGreen(in[x]) + (current[at + 1] >> 4));
            const int b = Clamp(qBlue(in[x]) + (current[at + 2] >> 4));
            const uint8_t index = nearest(r, g, b);
            indices[x] = index;
            const QRgb chosen = palette[index];
            // Each channel's error is the clamped value minus the chosen entry's channel.
            Spread(current, next, ux, kStride, 0, r - qRed(chosen));
            Spread(current, next, ux, kStride, 1, g - qGreen(chosen));
            Spread(current, next, ux, kStride, 2, b - qBlue(chosen));
        }
        std::swap(current, next);
    }
    return out;
}

// A grey picture as palette indices: the grey level is the index.
QImage GreyIndexed(const QImage& grey) {
    // The table maps index v to grey v, so the bytes copy across unchanged.
    QImage out(grey.size(), QImage::Format_Indexed8);
    if (out.isNull()) return {};
    QList<QRgb> table;
    for (int v = 0; v < 256; ++v) table.push_back(qRgb(v, v, v));
    out.setColorTable(table);
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), out.scanLine(y));
    return out;
}

bool IsBlackAndWhite(const QImage& image) {
    if (image.format() != QImage::Format_Mono || image.colorCount() != 2) return false;
    // Alpha is masked off, and either order of black and white is accepted.
    const QRgb a = image.color(0) & 0xFFFFFF, b = image.color(1) & 0xFFFFFF;
    return (a == 0 && b == 0xFFFFFF) || (a == 0xFFFFFF && b == 0);
}

}  // namespace

Bitmap ReduceColours(const Bitmap& bitmap, int32_t bits, Palette palette) {
    if (bitmap.isNull()) return {};
    const QImage& image = bitmap.image();
    switch (bits) {
        case 24:
            // 24 bits are held as RGB32, one byte per pixel left unused.
            return Bitmap(image.convertToFormat(QImage::Format_RGB32), 24);
        case 16:
            return Bitmap(image.convertToFormat(QImage::Format_RGB555), 16);
        case 1:
            // A picture already pure black and white is kept without dithering.
            if (IsBlackAndWhite(image)) return Bitmap(image, 1);
            return Bitmap(DitherMono(image.convertToFormat(QImage::Format_Grayscale8)), 1);
        case 4:
        case 8: {
            const int colours = 1 << bits;
            // An indexed picture whose palette already fits is kept with its own table.
            if (palette == Palette::Optimised && image.format() == QImage::Format_Indexed8 &&
                image.colorCount() <= colours)
                return Bitmap(image, bits);
            // Eight-bit grey maps straight to 256 grey indices with no dithering.
            if (palette == Palette::Optimised && bits == 8 &&
                image.format() == QImage::Format_Grayscale8)
                return Bitmap(GreyIndexed(image), 8);
            const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
            // Optimised gives up to 16 or 256 entries from the picture; fixed gives the same table
            // for every picture.
            const QList<QRgb> table = palette == Palette::Optimised
                                          ? detail::OptimisedPalette(rgb, colours)
                                          : detail::FixedPalette(bits);
            return Bitmap(DitherIndexed(rgb, table), bits);
        }
        default:
            return {};
    }
}

Bitmap AdjustIntensityContrast(const Bitmap& bitmap, int32_t intensity, int32_t contrast) {
    // Zero for both returns the input untouched, format included.
    if (bitmap.isNull() || (intensity == 0 && contrast == 0)) return bitmap;
    intensity = std::clamp(intensity, -100, 100);
    contrast = std::clamp(contrast, -100, 100);
    uchar table[256];
    // One curve for all three channels; e.g. contrast 50, intensity 10: 100 -> -28 * 150 / 100 +
    // 128 + 25 = 111, and 200 -> 261, clamped to 255.
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<uchar>(
            Clamp((v - 128) * (100 + contrast) / 100 + 128 + intensity * 255 / 100));
    QImage image = bitmap.image().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(table[qRed(line[x])], table[qGreen(line[x])], table[qBlue(line[x])]);
    }
    // The pixels stay RGB32 whatever depth the bitmap records.
    return Bitmap(std::move(image), bitmap.bitsPerPixel());
}

}  // namespace imaging
