// The picture of a picture object or of a loaded photo, ready to draw: a
// Windows bitmap file image, either the stored bytes themselves or one made
// by decoding, turning and scaling them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vendrix/mask_file.h"

class VX_CLASS_API CPicture {
  public:
    CPicture() = default;
    // Decodes `data` for an object with `flags` (bit 4 scale to width x
    // height, bits 5-6 turn by 90, 180 or 270 degrees). Bitmap files that
    // need neither are used in place: `data` must then outlive the picture.
    CPicture(std::span<const uint8_t> data, int32_t flags, int32_t width, int32_t height);
    // The same for a picture or photo object: its flags and the size of its
    // rectangle (a rectangle wider than 32 bits, from a hostile file, is
    // taken as too large to scale to).
    CPicture(std::span<const uint8_t> data, const OBJ_PROPERTY& object);
    CPicture(CPicture&&) noexcept = default;
    CPicture& operator=(CPicture&&) noexcept = default;
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    bool empty() const { return size_ == 0; }
    const uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool owned() const { return !owned_.empty(); }

  private:
    const uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::vector<uint8_t> owned_;
};
