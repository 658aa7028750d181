// JPEG compression factors of the photo writers (2 finest ... 255 coarsest).
#pragma once

#include <algorithm>
#include <cstdint>

namespace vendrix {

constexpr int32_t kDefaultPhotoQuality = 80;

// VX_SaveAcquiredJpg: the level (0..100, above 90 counting as 90) times 2.55,
// truncated, kept within 2..255.
constexpr int32_t SaveJpgFactor(int32_t level) {
    return std::clamp(std::min(level, 90) * 255 / 100, 2, 255);
}

// The photo dialog: 255 - quality * 2.55, truncated, kept within 2..255;
// a quality of 0 or less counts as 80.
constexpr int32_t PhotoDialogFactor(int32_t quality) {
    if (quality <= 0) quality = kDefaultPhotoQuality;
    return std::clamp((25500 - quality * 255) / 100, 2, 255);
}

}  // namespace vendrix
