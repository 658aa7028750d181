// The one-bit drawing surface of one object. The object's bitmap sits at
// `origin` in the ticket image and is `size` dots large; only the part that
// lies inside the image is allocated and painted, so an object far off the
// ticket, or partly off it, costs nothing beyond what shows. Coordinates
// given to the painter are those of the whole bitmap.
//
// Set dots (palette index 1, painted white) mean ink; the surface starts
// clear. Rows are 32-bit aligned and most significant bit first, the form
// CImageDriver::OutImage takes.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "vendrix/image_driver.h"

namespace vendrix {

// Objects whose rectangle reaches beyond this many dots in any direction
// lie far outside any ticket and are not drawn.
constexpr int64_t kMaxCoordinate = int64_t{1} << 20;

bool SensibleRect(const OBJ_PROPERTY& object);

class MonoCanvas {
  public:
    MonoCanvas(int64_t originX, int64_t originY, int64_t width, int64_t height, VxSize image);

    bool empty() const { return image_.isNull(); }
    // A painter on the surface, translated to bitmap coordinates.
    void Begin(QPainter& painter);
    // Where the allocated part sits in the ticket image.
    const VxRect& Target() const { return target_; }
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }

    static QColor Ink() { return QColor(255, 255, 255); }
    static QColor NoInk() { return QColor(0, 0, 0); }

  private:
    QImage image_;
    VxRect target_{0, 0, 0, 0};
    int64_t shiftX_ = 0, shiftY_ = 0;
};

}  // namespace vendrix
