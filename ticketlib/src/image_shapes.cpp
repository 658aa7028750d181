// Rectangles, ellipses and lines of a mask, drawn one bit per dot.
//
// Each shape is drawn into a bitmap of its own: ((right - left + 25) / 16) * 16
// dots wide and bottom - top + 10 rows high, the shape 5 dots in from its
// top-left corner, then merged with the ink of its colour. A frame's pen is
// centred on the outline, so the outline moves in by half the pen width and
// the outer edge of the frame lands on the object's rectangle.
#include <QPainter>
#include <QPen>

#include "mask_pen.h"
#include "mono_canvas.h"
#include "vendrix/image_driver.h"

namespace {

using vendrix::MonoCanvas;
using vendrix::PenKind;

constexpr int32_t kMargin = 5;

// The outline of an object after moving in by half the pen, in dots.
struct Outline {
    int64_t left, top, right, bottom;
    int64_t inset;  // how far left and top moved in
};

Outline Shrunk(const OBJ_PROPERTY& o) {
    const int64_t pen = vendrix::MaskPenWidth(o);
    if (o.flags & kObjNoFrame) return {o.left, o.top, o.right, o.bottom, 0};
    return {o.left + pen / 2, o.top + pen / 2, o.right - (pen - 1) / 2, o.bottom - (pen - 1) / 2,
            pen / 2};
}

// The bitmap of a shape, placed so that its margin corner lies kMargin dots
// before the outline's top-left corner.
MonoCanvas ShapeCanvas(const OBJ_PROPERTY& o, const Outline& outline, VxSize image) {
    const int64_t width = ((int64_t{o.right} - o.left + 25) / 16) * 16;
    const int64_t height = int64_t{o.bottom} - o.top + 10;
    return MonoCanvas(o.left + outline.inset - kMargin, o.top + outline.inset - kMargin, width,
                      height, image);
}

// The area Rectangle(5, 5, 5 + w, 5 + h) covers, right and bottom edges
// excluded as on Windows.
QRectF ShapeRect(const Outline& s) {
    return vendrix::WindowsShapeRect(kMargin, kMargin, static_cast<qreal>(kMargin + s.right - s.left),
                                     static_cast<qreal>(kMargin + s.bottom - s.top));
}

}  // namespace

int32_t CImageDriver::ConvertRect(const OBJ_PROPERTY& object, bool fillPass) {
    return ConvertShape(object, Shape::Rectangle, fillPass);
}

int32_t CImageDriver::ConvertCircle(const OBJ_PROPERTY& object, bool fillPass) {
    return ConvertShape(object, Shape::Ellipse, fillPass);
}

int32_t CImageDriver::ConvertShape(const OBJ_PROPERTY& object, Shape shape, bool fillPass) {
    if (!vendrix::SensibleRect(object)) return 0;
    const Outline outline = Shrunk(object);
    if (outline.right - outline.left < 1 || outline.bottom - outline.top < 1) return 0;
    MonoCanvas canvas = ShapeCanvas(object, outline, GetTicketSize());
    if (canvas.empty()) return 0;
    {
        QPainter p;
        canvas.Begin(p);
        const bool frame = !(object.flags & kObjNoFrame);
        if (fillPass) {
            // The fill stops where the frame starts: the frame's pen in
            // "no ink" keeps its dots clear.
            p.setBrush(MonoCanvas::Ink());
            p.setPen(frame ? vendrix::MaskPen(object, MonoCanvas::NoInk(), PenKind::Cosmetic) : QPen(Qt::NoPen));
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(vendrix::MaskPen(object, MonoCanvas::Ink(), PenKind::Cosmetic));
        }
        if (shape == Shape::Rectangle)
            p.drawRect(ShapeRect(outline));
        else
            p.drawEllipse(ShapeRect(outline));
    }
    const QImage& bits = canvas.Image();
    return OutImage(GetOutColor(fillPass ? object.fillColour : object.lineColour),
                    static_cast<int32_t>(bits.bytesPerLine()), bits.height(), canvas.Target(),
                    bits.constBits());
}

int32_t CImageDriver::ConvertLine(const OBJ_PROPERTY& object) {
    if (!vendrix::SensibleRect(object) || object.penStyle == vendrix::kPenNull) return 0;
    Outline s = Shrunk(object);
    // Nearly flat lines become exactly horizontal, nearly upright ones
    // exactly vertical: a slope of a dot or two would print as a step.
    const int64_t pen = vendrix::MaskPenWidth(object);
    if (s.bottom - pen <= s.top + 2 && s.right - s.left > 2 * pen) s.bottom = s.top;
    if (s.right - pen <= s.left + 2 && s.bottom - s.top > 2 * pen) s.right = s.left;
    MonoCanvas canvas = ShapeCanvas(object, s, GetTicketSize());
    if (canvas.empty()) return 0;
    {
        QPainter p;
        canvas.Begin(p);
        p.setPen(vendrix::MaskPen(object, MonoCanvas::Ink(), PenKind::Cosmetic));
        const auto dx = static_cast<qreal>(s.right - s.left);
        const auto dy = static_cast<qreal>(s.bottom - s.top);
        if (object.flags & kObjLineRising)
            p.drawLine(QPointF(kMargin + dx, kMargin), QPointF(kMargin, kMargin + dy));
        else
            p.drawLine(QPointF(kMargin, kMargin), QPointF(kMargin + dx, kMargin + dy));
    }
    const QImage& bits = canvas.Image();
    return OutImage(GetOutColor(object.lineColour), static_cast<int32_t>(bits.bytesPerLine()),
                    bits.height(), canvas.Target(), bits.constBits());
}
