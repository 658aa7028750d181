// The GIF decoder of the update status animation with arbitrary bytes:
// decoding, the red transparency rule and drawing the frames must hold
// together whatever the data says.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gif_decoder.h"

using namespace mirandol::gif;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = Decode(std::span(data, size));
    if (!image) return 0;
    ApplyRedTransparency(*image);
    for (const Frame& f : image->frames) {
        if (f.indices.size() != size_t(f.width) * size_t(f.height)) std::abort();
        if (f.disposal != kRestoreBackground) std::abort();
    }
    const auto frames = Compose(*image);
    if (frames.size() != image->frames.size()) std::abort();
    for (const auto& canvas : frames)
        if (canvas.size() != size_t(image->width) * size_t(image->height)) std::abort();
    return 0;
}
