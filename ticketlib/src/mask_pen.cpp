// Pens of mask objects (see mask_pen.h).
#include "mask_pen.h"

#include <algorithm>

#include "vendrix/image_driver.h"

namespace vendrix {

int64_t MaskPenWidth(const OBJ_PROPERTY& object) {
    // A negative width becomes 0 and a huge one becomes kMaxSide.
    return std::clamp<int64_t>(object.penWidth, 0, CImageDriver::kMaxSide);
}

QPen MaskPen(const OBJ_PROPERTY& object, const QColor& colour, PenKind kind) {
    if (object.penStyle == kPenNull) return QPen(Qt::NoPen);
    const int width = static_cast<int>(std::max<int64_t>(MaskPenWidth(object), 1));
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // A cosmetic pen wider than one dot stays solid whatever its style: a dashed style at width 3
    // draws a solid line, while a geometric pen keeps the dashes.
    if (kind == PenKind::Cosmetic && width > 1) return pen;
    // Dash lengths of Windows' styled pens, in pen widths.
    switch (object.penStyle) {
        case kPenDash:
            pen.setDashPattern({18, 6});
            break;
        case kPenDot:
            pen.setDashPattern({3, 3});
            break;
        case kPenDashDot:
            pen.setDashPattern({9, 6, 3, 6});
            break;
        case kPenDashDotDot:
            pen.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        default:
            break;
    }
    return pen;
}

QRectF WindowsShapeRect(qreal left, qreal top, qreal right, qreal bottom) {
    // The one-dot shrink makes the Qt outline cover the same dots as the Windows shape:
    // Rectangle(0, 0, 10, 10) becomes a 9 by 9 rectangle whose one-dot outline covers dots 0
    // through 9.
    return QRectF(left, top, right - left - 1, bottom - top - 1);
}

}  // namespace vendrix
