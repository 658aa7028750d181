// Pictures for the tests: smooth colour with edges, like a photo.
#pragma once

#include <QImage>
#include <QPainter>

#include "lenscape/imaging.h"

namespace fixture {

inline imaging::Bitmap Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, QColor(240, 200, 160));
    return imaging::Bitmap(image);
}

}  // namespace fixture
