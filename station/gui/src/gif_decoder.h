// A small GIF decoder for the update status animation, apart from any
// window toolkit: it keeps each frame's palette and indices, so that the
// station's transparency rule can be applied before the frames are drawn.
//
//   "GIF87a"/"GIF89a"  logical screen: width, height (LE16), flags, background, aspect
//   [global palette]   3 bytes per entry, 2^(n+1) entries
//   blocks:  0x21 0xF9 graphic control: flags (disposal bits 2-4, transparent bit 0),
//                      delay in 1/100 s (LE16), transparent index
//            0x21 xx   other extensions (skipped sub-blocks)
//            0x2C      image: left, top, width, height (LE16), flags (local palette,
//                      interlace), [local palette], LZW code size, data sub-blocks
//            0x3B      end
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mirandol::gif {

enum Disposal : int { kNone = 0, kKeep = 1, kRestoreBackground = 2, kRestorePrevious = 3 };

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint32_t> palette;  // 0xAARRGGBB, alpha 0xFF
    std::vector<uint8_t> indices;   // width * height, rows top to bottom
    int transparent = -1;           // palette index drawn as nothing, -1: none
    int delayCs = 0;                // hundredths of a second
    int disposal = kNone;
};

struct Image {
    int width = 0, height = 0;
    std::vector<Frame> frames;
};

// Decodes every frame; none when the data is no GIF or holds no frame.
// A frame whose picture data ends early keeps what arrived (the rest is
// index 0). Sizes are bounded, so hostile data cannot exhaust memory.
std::optional<Image> Decode(std::span<const uint8_t> data);

// The station's rule for its animation: every frame gets as transparent
// colour the first palette entry that is pure red (255, 0, 0) and that at
// least one pixel of the frame uses, and the disposal "restore to
// background".
void ApplyRedTransparency(Image& image);

// The frames as the viewer sees them, one 0xAARRGGBB canvas of
// width * height per frame, each frame drawn over what the disposal of the
// one before left (cleared parts are transparent).
std::vector<std::vector<uint32_t>> Compose(const Image& image);

}  // namespace mirandol::gif
