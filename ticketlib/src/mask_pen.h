// Pens of mask objects from their Windows pen style and width.
#pragma once

#include <QPen>

#include "vendrix/mask_file.h"

namespace vendrix {

// Windows pen styles.
enum : int32_t {
    kPenSolid = 0,
    kPenDash = 1,
    kPenDot = 2,
    kPenDashDot = 3,
    kPenDashDotDot = 4,
    kPenNull = 5,
};

enum class PenKind {
    Cosmetic,   // as CreatePen: dashed styles only one dot wide, wider pens solid
    Geometric,  // as ExtCreatePen: dashed styles at any width
};

// The object's pen in `colour`; a width below 1 draws 1 dot wide, the null
// style gives no pen. Round caps and joins, as Windows' wide pens.
QPen MaskPen(const OBJ_PROPERTY& object, const QColor& colour, PenKind kind);

// Pen width of an object, bounded to what a ticket can show.
int64_t MaskPenWidth(const OBJ_PROPERTY& object);

// What Rectangle(left, top, right, bottom) covers on Windows (right and
// bottom edges excluded), as a QPainter rectangle.
QRectF WindowsShapeRect(qreal left, qreal top, qreal right, qreal bottom);

}  // namespace vendrix
