// Palettes for colour reduction and the nearest-colour search behind the
// dithering.
#pragma once

#include <QImage>
#include <QList>
#include <array>
#include <cstdint>
#include <vector>

namespace imaging::detail {

// Up to `count` colours chosen by median cut from a histogram of the
// picture (5 bits per channel); each is the mean of the pixels it stands for.
QList<QRgb> OptimisedPalette(const QImage& rgb32, int count);
// Black and white (1 bit), the 16 VGA colours (4 bits), or a 6x6x6 cube
// and 40 greys (8 bits).
QList<QRgb> FixedPalette(int bits);

// Nearest palette entry of a colour, remembered per 5-bit-per-channel cell:
// pictures repeat their colours, so most look-ups are one array read.
class NearestColour {
  public:
    explicit NearestColour(const QList<QRgb>& palette);
    uint8_t operator()(int r, int g, int b) {
        const int cell = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        int16_t& hit = cache_[static_cast<std::size_t>(cell)];
        if (hit < 0) hit = Search(r, g, b);
        return static_cast<uint8_t>(hit);
    }

  private:
    int16_t Search(int r, int g, int b) const;

    std::vector<QRgb> palette_;
    std::array<int16_t, 1 << 15> cache_;
};

}  // namespace imaging::detail
