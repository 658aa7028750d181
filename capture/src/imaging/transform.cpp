// Turning, scaling and cutting pictures.
#include <QTransform>
#include <algorithm>

#include "lenscape/imaging.h"

namespace imaging {
namespace {

bool SensibleSize(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           int64_t{width} * height <= kMaxPixels;
}

// Qt turns some palette pictures into true colour on the way; turning moves
// pixels without mixing them, so the source palette maps them back exactly.
QImage KeepFormat(const QImage& source, QImage result) {
    if (result.format() == source.format()) return result;
    if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_Indexed8)
        return result.convertToFormat(source.format(), source.colorTable(), Qt::ThresholdDither);
    return result.convertToFormat(source.format());
}

}  // namespace

Bitmap Turn(const Bitmap& bitmap, int32_t degrees) {
    if (bitmap.isNull()) return {};
    if (degrees != 90 && degrees != 180 && degrees != 270) return bitmap;
    const QImage& image = bitmap.image();
    return Bitmap(KeepFormat(image, image.transformed(QTransform().rotate(degrees))),
                  bitmap.bitsPerPixel());
}

Bitmap Resample(const Bitmap& bitmap, int32_t width, int32_t height) {
    if (bitmap.isNull() || !SensibleSize(width, height)) return {};
    QImage image = bitmap.image();
    // Smooth scaling mixes neighbours: palette pixels become true colour.
    if (image.format() != QImage::Format_Grayscale8 && image.format() != QImage::Format_RGB32 &&
        image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (image.size() != QSize(width, height))
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) return {};
    return Bitmap(std::move(image), bitmap.bitsPerPixel());
}

Bitmap CopyRect(const Bitmap& bitmap, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (bitmap.isNull() || width <= 0 || height <= 0) return {};
    // In 64 bits: the rectangle comes from outside and may reach past INT_MAX.
    const int64_t x0 = std::max<int64_t>(left, 0), y0 = std::max<int64_t>(top, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{left} + width, bitmap.width());
    const int64_t y1 = std::min<int64_t>(int64_t{top} + height, bitmap.height());
    if (x1 <= x0 || y1 <= y0) return {};
    const QRect part(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                     static_cast<int>(y1 - y0));
    return Bitmap(bitmap.image().copy(part), bitmap.bitsPerPixel());
}

}  // namespace imaging
