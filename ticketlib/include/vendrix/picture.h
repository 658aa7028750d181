// The picture of a picture object or of a photo, ready to draw: a Windows
// bitmap file image, either the stored bytes themselves or one made by
// decoding, turning and scaling them (at the picture's own colour depth).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vendrix/mask_file.h"

// Brightness and contrast applied to photos, each -100..100.
struct PictureTone {
    int32_t intensity = 0;
    int32_t contrast = 0;
    bool none() const { return intensity == 0 && contrast == 0; }
};

class VX_CLASS_API CPicture {
  public:
    CPicture() = default;
    // Decodes `data` for an object with `flags` (bit 4 scale to width x
    // height, bits 5-6 turn clockwise by 90, 180 or 270 degrees) and the
    // tone. Bitmap files that need none of it are used in place: `data` must
    // then outlive the picture. Data that does not decode gives no picture.
    CPicture(std::span<const uint8_t> data, int32_t flags, int32_t width, int32_t height,
             PictureTone tone = {});
    CPicture(CPicture&&) noexcept = default;
    CPicture& operator=(CPicture&&) noexcept = default;
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    bool empty() const { return size_ == 0; }
    const uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool owned() const { return !owned_.empty(); }
    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    // Bits per pixel of the bitmap file (1, 4, 8, 16 or 24); 0 when empty.
    int32_t bitsPerPixel() const;

  private:
    const uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::vector<uint8_t> owned_;
};
