/*
 * Fills the widget with its palette's button brush inside a black frame, shrunk one pixel so the
 * frame's right and bottom edges stay visible.
 */
#include "framed_panel.h"

#include <QPainter>
#include <QWidget>

namespace mirandol {

void PaintFramedPanel(QWidget& widget) {
    QPainter painter(&widget);
    painter.setPen(Qt::black);
    painter.setBrush(widget.palette().button());
    painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
}

}  // namespace mirandol
