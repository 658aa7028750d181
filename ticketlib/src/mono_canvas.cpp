// One-bit drawing surfaces of objects (see mono_canvas.h).
#include "mono_canvas.h"

#include <algorithm>

namespace vendrix {

bool SensibleRect(const OBJ_PROPERTY& o) {
    for (int64_t v : {o.left, o.top, o.right, o.bottom})
        if (v < -kMaxCoordinate || v > kMaxCoordinate) return false;
    return true;
}

MonoCanvas::MonoCanvas(int64_t originX, int64_t originY, int64_t width, int64_t height,
                       VxSize image) {
    // With no area, the image stays null and empty() reports true.
    if (width <= 0 || height <= 0) return;
    const int64_t x0 = std::max<int64_t>(originX, 0);
    const int64_t y0 = std::max<int64_t>(originY, 0);
    const int64_t x1 = std::min<int64_t>(originX + width, image.cx);
    const int64_t y1 = std::min<int64_t>(originY + height, image.cy);
    // The clip keeps only the part inside the ticket image. For example, origin x -5, width 20 and
    // a 10-dot-wide image give x0 0 and x1 10, so 10 columns are allocated.
    if (x1 <= x0 || y1 <= y0) return;
    image_ = QImage(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), QImage::Format_Mono);
    if (image_.isNull()) return;
    image_.setColorTable({NoInk().rgb(), Ink().rgb()});
    // Index 0 of the colour table is NoInk, so filling with 0 clears the surface.
    image_.fill(0);
    target_ = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
               static_cast<int32_t>(y1)};
    // The shift is zero or negative: with origin -5 it is -5, so bitmap column 5 lands on surface
    // column 0.
    shiftX_ = originX - x0;
    shiftY_ = originY - y0;
}

void MonoCanvas::Begin(QPainter& painter) {
    painter.begin(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // The translation comes last so the painter takes bitmap coordinates; anything drawn left of
    // or above the clipped part falls outside the surface.
    painter.translate(static_cast<qreal>(shiftX_), static_cast<qreal>(shiftY_));
}

}  // namespace vendrix
