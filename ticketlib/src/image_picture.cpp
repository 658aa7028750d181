// Pictures and photos of a mask, copied dot by dot into the layer.
//
// The picture sits at the object's top-left corner at its own size, cut to
// the object's rectangle and to the image: a negative left or top edge
// skips that many picture dots. Which layers take a picture depends on its
// depth: one bit only the black layer (every layer with black suppressed),
// more bits every layer (in mono mode the black and varnish layers).
#include "dib.h"
#include "vendrix/image_driver.h"

bool CImageDriver::WritesBitmapInto(int bitsPerDot) const {
    if (bitsPerDot == 1) return layer_ == kLayerBlack || blackSuppressed_;
    if (monoMode_) return layer_ == kLayerBlack || layer_ == kLayerVarnish;
    return layer_ >= kLayerYellow && layer_ <= kLayerVarnish;
}

uint8_t CImageDriver::PictureInk(uint8_t red, uint8_t green, uint8_t blue) const {
    switch (layer_) {
        case kLayerYellow:
            return static_cast<uint8_t>((255 - blue) >> 3);
        case kLayerMagenta:
            return static_cast<uint8_t>((255 - green) >> 3);
        case kLayerCyan:
            return static_cast<uint8_t>((255 - red) >> 3);
        case kLayerBlack:
            return (uint32_t{red} << 16 | uint32_t{green} << 8 | blue) < 0x808080 ? 255 : 0;
        default:  // varnish wherever the picture is not white
            return red == 255 && green == 255 && blue == 255 ? 0 : 255;
    }
}

template <typename DotValue>
int32_t CImageDriver::MovePicture(const vendrix::DibView& dib, const VxRect& area, VxPoint skip,
                                  DotValue dotValue) {
    int32_t written = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* row = dib.Row(skip.y + (y - area.top));
        for (int32_t x = area.left; x < area.right; ++x) {
            image_[static_cast<std::size_t>(DotOffset(x, y))] =
                dotValue(row, skip.x + (x - area.left));
            ++written;
        }
    }
    if (written) dirty_ = true;
    return written;
}

int32_t CImageDriver::Move1Bits(const vendrix::DibView& dib, const VxRect& area, VxPoint skip) {
    // Black is assumed to be the first palette colour: a clear bit prints.
    return MovePicture(dib, area, skip, [](const uint8_t* row, int32_t x) -> uint8_t {
        return (row[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
    });
}

int32_t CImageDriver::Move4Bits(const vendrix::DibView& dib, const VxRect& area, VxPoint skip) {
    return MovePicture(dib, area, skip, [&](const uint8_t* row, int32_t x) {
        const uint8_t index = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        const vendrix::DibColour c = dib.PaletteColour(index);
        return PictureInk(c.red, c.green, c.blue);
    });
}

int32_t CImageDriver::Move8Bits(const vendrix::DibView& dib, const VxRect& area, VxPoint skip) {
    return MovePicture(dib, area, skip, [&](const uint8_t* row, int32_t x) {
        const vendrix::DibColour c = dib.PaletteColour(row[x]);
        return PictureInk(c.red, c.green, c.blue);
    });
}

int32_t CImageDriver::Move24Bits(const vendrix::DibView& dib, const VxRect& area, VxPoint skip) {
    return MovePicture(dib, area, skip, [&](const uint8_t* row, int32_t x) {
        const uint8_t* dot = row + 3 * static_cast<std::size_t>(x);  // blue, green, red
        return PictureInk(dot[2], dot[1], dot[0]);
    });
}

int32_t CImageDriver::ConvertBitmap(const OBJ_PROPERTY& object, std::span<const uint8_t> bitmap) {
    if (bitmap.empty()) return 0;
    const auto dib = vendrix::ParseDib(bitmap);
    if (!dib) {
        errorText_ = vendrix::kTextPicture;
        return 0;
    }
    if (!WritesBitmapInto(dib->bitsPerDot)) return 0;
    // The picture's own extent, cut to the object's rectangle and the image.
    const int64_t right = std::min<int64_t>(int64_t{object.left} + dib->width, object.right);
    const int64_t bottom = std::min<int64_t>(int64_t{object.top} + dib->height, object.bottom);
    const VxRect area{
        static_cast<int32_t>(std::max<int64_t>(object.left, 0)),
        static_cast<int32_t>(std::max<int64_t>(object.top, 0)),
        static_cast<int32_t>(std::min<int64_t>(right, width_)),
        static_cast<int32_t>(std::min<int64_t>(bottom, height_)),
    };
    if (area.right <= area.left || area.bottom <= area.top) return 0;
    const VxPoint skip{area.left - object.left, area.top - object.top};
    switch (dib->bitsPerDot) {
        case 1:
            return Move1Bits(*dib, area, skip);
        case 4:
            return Move4Bits(*dib, area, skip);
        case 8:
            return Move8Bits(*dib, area, skip);
        case 24:
            return Move24Bits(*dib, area, skip);
        default:  // other depths draw nothing
            return 0;
    }
}
