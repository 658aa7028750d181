// Packing the black layer for the printers (CImageDriver::CreateMonochromBuffer).
//
// A dot of full ink (255) always prints; lighter dots print where they
// pass a fixed 4 x 4 pattern of thresholds, so grey areas come out as an
// even screen.
#include <algorithm>
#include <cstring>

#include "vendrix/image_driver.h"

namespace {

// Thresholds of the 4 x 4 ordered pattern, 8 .. 248.
constexpr uint8_t kPattern[4][4] = {
    {8, 136, 40, 168},
    {200, 72, 232, 104},
    {56, 184, 24, 152},
    {248, 120, 216, 88},
};

bool Prints(uint8_t ink, int32_t line, int32_t dot) {
    return ink == 255 || ink > kPattern[line & 3][dot & 3];
}

}  // namespace

int32_t CImageDriver::CreateMonochromBuffer() {
    const bool alongWidth = (mask_.flags & kMaskAlongWidth) != 0;
    const int32_t lineLength = alongWidth ? width_ : height_;
    const int32_t lines = alongWidth ? height_ : width_;
    const int32_t lineBytes = lineLength / 8;
    uint8_t* image = image_.data();
    bounds_ = {0, 0, 0, 0};
    if (image_.empty()) return 1;

    if (mask_.flags & kMaskBlackInverted) {
        const std::size_t bytes = image_.size() / 8;
        for (std::size_t i = 0; i < bytes; ++i) {
            uint8_t packed = 0xFF;
            for (int bit = 0; bit < 8; ++bit)
                if (image[i * 8 + static_cast<std::size_t>(bit)]) packed &= ~(0x80 >> bit);
            image[i] = packed;
        }
        bounds_ = {0, 0, lineLength, lines};
        return static_cast<int32_t>(std::count_if(image, image + bytes, [](uint8_t b) { return b; })) + 1;
    }

    if (mask_.flags & kMaskBlackTurned) std::reverse(image_.begin(), image_.end());
    int32_t firstLine = lines, lastLine = -1, firstByte = lineBytes, lastByte = -1;
    int32_t inked = 0;
    for (int32_t line = 0; line < lines; ++line) {
        const uint8_t* dots = image + static_cast<std::size_t>(line) * lineLength;
        uint8_t* packed = image + static_cast<std::size_t>(line) * lineBytes;
        for (int32_t b = 0; b < lineBytes; ++b) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (Prints(dots[b * 8 + bit], line, b * 8 + bit)) byte |= 0x80 >> bit;
            packed[b] = byte;
            if (!byte) continue;
            ++inked;
            firstLine = std::min(firstLine, line);
            lastLine = line;
            firstByte = std::min(firstByte, b);
            lastByte = std::max(lastByte, b);
        }
    }
    if (lastLine < 0) return 1;

    // The box, line after line, to the start of the image.
    const int32_t boxBytes = lastByte + 1 - firstByte;
    for (int32_t line = firstLine; line <= lastLine; ++line)
        std::memmove(image + static_cast<std::size_t>(line - firstLine) * boxBytes,
                     image + static_cast<std::size_t>(line) * lineBytes + firstByte,
                     static_cast<std::size_t>(boxBytes));
    bounds_ = {firstByte * 8, firstLine, (lastByte + 1) * 8, lastLine + 1};
    return inked + 1;
}
