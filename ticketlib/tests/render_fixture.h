// Objects and small checks for the rendering tests.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "mask_fixture.h"
#include "vendrix.h"
#include "vendrix/image_driver.h"

namespace fixture {

// Colours are in 0x00BBGGRR order, so kRed keeps its red in the low byte.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;

// All fields not set here stay zero from value initialisation; the default flag puts the print
// lines along the width.
inline MASK_HEADER Header(int32_t width, int32_t height, int32_t flags = kMaskAlongWidth) {
    MASK_HEADER h{};
    h.magic = kMaskMagic;
    h.width = width;
    h.height = height;
    h.flags = flags;
    return h;
}

// Returns a changed copy, so a Prop call can be wrapped in place.
inline OBJ_PROPERTY Coloured(OBJ_PROPERTY p, uint32_t line, uint32_t fill, int32_t pen = 1) {
    p.lineColour = line;
    p.fillColour = fill;
    p.penWidth = pen;
    return p;
}

// The weight is always 700, and strncpy copies at most one byte less than the buffer, so the
// zeroed last byte keeps faceName terminated even for long names.
inline FONT_RECORD Font(int32_t height, const char* face = "Arial", int32_t escapement = 0) {
    FONT_RECORD f{};
    f.height = height;
    f.weight = 700;
    f.escapement = escapement;
    std::strncpy(f.faceName, face, sizeof f.faceName - 1);
    return f;
}

// DotOffset hides whether print lines are rows or columns; a result of 0 means no ink, any other
// value is ink.
inline uint8_t Dot(const CImageDriver& d, int32_t x, int32_t y) {
    return d.GetImage()[static_cast<std::size_t>(d.DotOffset(x, y))];
}

// The smallest rectangle (right, bottom excluded) holding every dot with ink.
struct InkBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t dots = 0;
};
inline InkBox Ink(const CImageDriver& d) {
    // Starts with left and top at the ticket size and right and bottom at 0, so an empty layer
    // gives dots 0 and a box with left > right; a single dot at (5, 7) gives 5, 7, 6, 8.
    InkBox box{d.GetTicketSize().cx, d.GetTicketSize().cy, 0, 0, 0};
    for (int32_t y = 0; y < d.GetTicketSize().cy; ++y)
        for (int32_t x = 0; x < d.GetTicketSize().cx; ++x) {
            if (!Dot(d, x, y)) continue;
            ++box.dots;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

// A 24-bit bitmap file, one row, dots given as 0x00BBGGRR.
inline std::vector<uint8_t> Dib24Row(const std::vector<uint32_t>& dots) {
    const auto width = static_cast<uint32_t>(dots.size());
    // Rows are padded to 4 bytes: 2 dots take 6 bytes and a stride of 8.
    const uint32_t stride = (width * 3 + 3) / 4 * 4;
    // 54 bytes of headers and no palette come before the single row; zero filling covers the
    // padding and unset header fields.
    std::vector<uint8_t> f(54 + stride, 0);
    auto put32 = [&](std::size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<uint32_t>(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A height of 1 stores the one row; f[26] sets one plane and f[28] 24 bits per dot.
    put32(22, 1);
    f[26] = 1, f[28] = 24;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        f[54 + 3 * i] = static_cast<uint8_t>(dots[i] >> 16);     // blue
        f[54 + 3 * i + 1] = static_cast<uint8_t>(dots[i] >> 8);  // green
        f[54 + 3 * i + 2] = static_cast<uint8_t>(dots[i]);       // red
    }
    return f;
}

// The span only views the vector, so it stays valid only as long as v lives unchanged.
inline std::span<const uint8_t> Bytes(const std::vector<uint8_t>& v) {
    return {v.data(), v.size()};
}

}  // namespace fixture
