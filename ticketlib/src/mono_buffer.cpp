// Packing the black layer for the output devices, in place (the packed
// forms are drawn in image_driver.h).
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
    if (image_.empty()) {
        bounds_ = {0, 0, -8, -1};
        return 1;
    }
    if (mask_.flags & kMaskBlackInverted) {
        PackWholeInverted();
    } else {
        if (mask_.flags & kMaskBlackTurned) std::reverse(image_.begin(), image_.end());
        PackInkedBox();
    }
    const std::size_t packed =
        static_cast<std::size_t>(GetPackedLines()) * static_cast<std::size_t>(GetPackedLineBytes());
    const auto nonZero = std::count_if(image_.begin(), image_.begin() + packed,
                                       [](uint8_t b) { return b != 0; });
    return static_cast<int32_t>(nonZero) + 1;
}

void CImageDriver::PackWholeInverted() {
    const std::size_t bytes = image_.size() / 8;
    for (std::size_t i = 0; i < bytes; ++i) {
        uint8_t b = 0xFF;
        for (int j = 0; j < 8; ++j)
            if (image_[8 * i + j]) b &= static_cast<uint8_t>(~(0x80 >> j));
        image_[i] = b;
    }
    bounds_ = {0, 0, GetLineLength() - 8, GetLineCount() - 1};
}

void CImageDriver::PackInkedBox() {
    const auto lineDots = static_cast<std::size_t>(GetLineLength());
    const std::size_t lineBytes = lineDots / 8;
    const auto lines = static_cast<std::size_t>(GetLineCount());
    std::size_t firstLine = lines, lastLine = 0, firstByte = lineBytes, lastByte = 0;
    // Packed bytes never overtake the dots still to be read, so one buffer
    // serves for both.
    for (std::size_t line = 0; line < lines; ++line) {
        const uint8_t* dots = image_.data() + line * lineDots;
        uint8_t* out = image_.data() + line * lineBytes;
        for (std::size_t i = 0; i < lineBytes; ++i) {
            out[i] = PackEight(dots + 8 * i);
            if (!out[i]) continue;
            firstLine = std::min(firstLine, line);
            lastLine = line;
            firstByte = std::min(firstByte, i);
            lastByte = std::max(lastByte, i);
        }
    }
    if (firstLine == lines) {
        bounds_ = {0, 0, -8, -1};
        return;
    }
    const std::size_t boxBytes = lastByte + 1 - firstByte;
    for (std::size_t line = firstLine; line <= lastLine; ++line)
        std::memmove(image_.data() + (line - firstLine) * boxBytes,
                     image_.data() + line * lineBytes + firstByte, boxBytes);
    bounds_ = {static_cast<int32_t>(firstByte * 8), static_cast<int32_t>(firstLine),
               static_cast<int32_t>(lastByte * 8), static_cast<int32_t>(lastLine)};
}
