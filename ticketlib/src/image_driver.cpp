// The printer layer of a selected mask: sizes, offsets and image buffer.
#include "vendrix/image_driver.h"

#include <algorithm>

namespace {

int32_t roundUp16(int32_t v) {
    return (v + 15) & ~15;
}

}  // namespace

CImageDriver::CImageDriver(const MASK_HEADER& mask) : mask_(mask) {
    const bool alongWidth = (mask.flags & kMaskAlongWidth) != 0;
    // A print line runs along the rounded dimension: it must fill whole
    // 16-dot words, and the offset moves the face in the same steps.
    if (mask.width < 0 || mask.height < 0 || mask.width > kMaxSide || mask.height > kMaxSide)
        return;
    width_ = alongWidth ? roundUp16(mask.width) : mask.width;
    height_ = alongWidth ? mask.height : roundUp16(mask.height);
    const int32_t x = std::clamp(mask.xOffset, -kMaxSide, kMaxSide);
    const int32_t y = std::clamp(mask.yOffset, -kMaxSide, kMaxSide);
    xOffset_ = alongWidth ? roundUp16(x) : x;
    yOffset_ = alongWidth ? y : roundUp16(y);
    image_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    valid_ = true;
}

CImageDriver::~CImageDriver() = default;

void CImageDriver::DeleteImage() {
    std::fill(image_.begin(), image_.end(), uint8_t{0});
    dirty_ = false;
}

int64_t CImageDriver::DotOffset(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    if (mask_.flags & kMaskAlongWidth) return int64_t{y} * width_ + x;
    return int64_t{width_ - 1 - x} * height_ + y;
}
