// Packing the black layer for the printers (CImageDriver::CreateMonochromBuffer),
// in place. The rendering code owns this packing; the transfer needs it to
// exist, and this follows the same rules and box convention.
#include <algorithm>
#include <cstring>

#include "vendrix/image_driver.h"

namespace {

// Eight dots to one byte: dot j gives bit 7 - j of its own value, so full
// ink (255) always prints and lower amounts print as a fixed pattern.
uint8_t PackEight(const uint8_t* dots) {
    return static_cast<uint8_t>((dots[0] & 0x80) | (dots[1] & 0x40) | (dots[2] & 0x20) |
                                (dots[3] & 0x10) | (dots[4] & 0x08) | (dots[5] & 0x04) |
                                (dots[6] & 0x02) | (dots[7] & 0x01));
}

}  // namespace

int32_t CImageDriver::CreateMonochromBuffer() {
    const bool alongWidth = (mask_.flags & kMaskAlongWidth) != 0;
    const std::size_t lineDots = static_cast<std::size_t>(alongWidth ? width_ : height_);
    const std::size_t lines = static_cast<std::size_t>(alongWidth ? height_ : width_);
    const std::size_t lineBytes = lineDots / 8;
    uint8_t* image = image_.data();
    bounds_ = {0, 0, -8, -1};
    if (image_.empty()) return 1;

    if (mask_.flags & kMaskBlackInverted) {
        const std::size_t bytes = image_.size() / 8;
        for (std::size_t i = 0; i < bytes; ++i) {
            uint8_t packed = 0xFF;
            for (int bit = 0; bit < 8; ++bit)
                if (image[i * 8 + static_cast<std::size_t>(bit)]) packed &= ~(0x80 >> bit);
            image[i] = packed;
        }
        bounds_ = {0, 0, static_cast<int32_t>(lineDots) - 8, static_cast<int32_t>(lines) - 1};
        return static_cast<int32_t>(std::count_if(image, image + bytes, [](uint8_t b) { return b; })) + 1;
    }

    if (mask_.flags & kMaskBlackTurned) std::reverse(image_.begin(), image_.end());
    std::size_t firstLine = lines, lastLine = 0, firstByte = lineBytes, lastByte = 0;
    int32_t inked = 0;
    // Packed bytes never overtake the dots still to be read.
    for (std::size_t line = 0; line < lines; ++line) {
        const uint8_t* dots = image + line * lineDots;
        uint8_t* packed = image + line * lineBytes;
        for (std::size_t b = 0; b < lineBytes; ++b) {
            packed[b] = PackEight(dots + 8 * b);
            if (!packed[b]) continue;
            ++inked;
            firstLine = std::min(firstLine, line);
            lastLine = line;
            firstByte = std::min(firstByte, b);
            lastByte = std::max(lastByte, b);
        }
    }
    if (firstLine == lines) return 1;

    const std::size_t boxBytes = lastByte + 1 - firstByte;
    for (std::size_t line = firstLine; line <= lastLine; ++line)
        std::memmove(image + (line - firstLine) * boxBytes, image + line * lineBytes + firstByte,
                     boxBytes);
    bounds_ = {static_cast<int32_t>(firstByte * 8), static_cast<int32_t>(firstLine),
               static_cast<int32_t>(lastByte * 8), static_cast<int32_t>(lastLine)};
    return inked + 1;
}
