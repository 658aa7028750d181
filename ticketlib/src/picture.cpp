// Picture decoding for picture objects and loaded photos.
#include "vendrix/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTransform>
#include <algorithm>

#include "vendrix/image_driver.h"

namespace {

// Turned and scaled pictures are bounded like the ticket image itself.
bool sensibleSize(int32_t width, int32_t height) {
    constexpr int64_t kMaxDots = int64_t{1} << 24;
    return width > 0 && height > 0 && width <= CImageDriver::kMaxSide &&
           height <= CImageDriver::kMaxSide && int64_t{width} * height <= kMaxDots;
}

// `to - from` without overflow: spans beyond 32 bits become the largest.
int32_t span(int32_t from, int32_t to) {
    const int64_t d = int64_t{to} - from;
    return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

}  // namespace

CPicture::CPicture(std::span<const uint8_t> data, const OBJ_PROPERTY& object)
    : CPicture(data, object.flags, span(object.left, object.right),
               span(object.top, object.bottom)) {}

CPicture::CPicture(std::span<const uint8_t> data, int32_t flags, int32_t width, int32_t height) {
    if (data.empty()) return;
    const int turn = (flags >> kObjRotationShift) & 3;
    const bool scale = (flags & kObjScale) != 0;
    if (!scale && turn == 0 && data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        data_ = data.data();
        size_ = data.size();
        return;
    }
    QImage image;
    if (!image.loadFromData(data.data(),
                            static_cast<int>(std::min<std::size_t>(data.size(), INT32_MAX))))
        return;
    if (turn != 0) image = image.transformed(QTransform().rotate(90.0 * turn));
    if (scale) {
        if (!sensibleSize(width, height)) return;
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (image.isNull()) return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP") || bytes.isEmpty()) return;
    owned_.assign(bytes.begin(), bytes.end());
    data_ = owned_.data();
    size_ = owned_.size();
}
