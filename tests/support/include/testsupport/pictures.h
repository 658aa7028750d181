// Pictures for the tests: smooth colour with edges, like a photo. Header
// only; the test links the capture library.
#pragma once

#include <QImage>
#include <QPainter>
#include <vector>

#include "lenscape/imaging.h"

namespace testsupport {

inline imaging::Bitmap Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, QColor(240, 200, 160));
    return imaging::Bitmap(image);
}

// The same picture as the bytes of an image file.
inline std::vector<uint8_t> PhotoFile(int width, int height,
                                      int32_t format = imaging::kFormatJpeg) {
    return imaging::Encode(Photo(width, height), format, 24, 30);
}

}  // namespace testsupport
