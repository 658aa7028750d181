// Windows bitmap files in memory, as picture objects, photos and QR codes
// reach the renderer:
//
//   BITMAPFILEHEADER  14 bytes: "BM", file size, 2 reserved words, pixel offset
//   info header       40 bytes (or a later version: 52, 56, 108, 124 bytes);
//                     the old 12-byte core header is read too
//                     width, height (negative = rows top-down), planes 1,
//                     bits per dot, compression (only 0, uncompressed, is drawn)
//   palette           bits <= 8: up to 2^bits entries of blue, green, red
//                     (+ one reserved byte; 3 bytes with the core header)
//   pixels            rows padded to 4 bytes, bottom row first unless top-down
//
// Every field is checked against the data before a row is handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vendrix {

struct DibColour {
    uint8_t red, green, blue;
};

struct DibView {
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerDot = 0;
    std::size_t stride = 0;  // bytes per row
    bool topDown = false;
    std::span<const uint8_t> pixels;
    std::span<const uint8_t> palette;
    std::size_t paletteEntrySize = 4;

    // Row `y` counted from the top of the picture.
    const uint8_t* Row(int32_t y) const {
        const auto row = static_cast<std::size_t>(topDown ? y : height - 1 - y);
        return pixels.data() + row * stride;
    }
    std::size_t PaletteSize() const { return palette.size() / paletteEntrySize; }
    // Palette colour `index`; black for an index the palette lacks.
    DibColour PaletteColour(std::size_t index) const;
};

// Error text of a picture the renderer cannot read (windows-1252).
extern const char* const kTextPicture;

// Largest picture the renderer takes, in dots.
constexpr int64_t kMaxDibDots = int64_t{1} << 26;

// The picture in a bitmap file image; none when the data is not a complete
// uncompressed Windows bitmap of a sensible size.
std::optional<DibView> ParseDib(std::span<const uint8_t> file);

// A one-bit bitmap file with the 62-byte header (file header, info header,
// black-and-white palette: index 0 black, 1 white), bottom-up rows padded to
// 32 bits, 2834 dots per metre. `dark(x, y)` gives the dots that get index 0.
template <typename Dark>
std::vector<uint8_t> MonoDib(int32_t width, int32_t height, Dark dark);

constexpr std::size_t kMonoDibHeader = 62;
void WriteMonoDibHeader(std::vector<uint8_t>& out, int32_t width, int32_t height);

template <typename Dark>
std::vector<uint8_t> MonoDib(int32_t width, int32_t height, Dark dark) {
    std::vector<uint8_t> out;
    WriteMonoDibHeader(out, width, height);
    const std::size_t stride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    for (int32_t row = height - 1; row >= 0; --row) {
        const std::size_t start = out.size();
        out.resize(start + stride, 0);
        for (int32_t x = 0; x < width; ++x)
            if (!dark(x, row)) out[start + static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
    }
    return out;
}

}  // namespace vendrix
