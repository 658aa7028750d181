/*
 * Paints the capture window black, then draws the frame shifted up and left by the scroll offset.
 */
#include "capture_window.h"

#include <QPainter>

namespace lenscape {

void CaptureWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) painter.drawImage(-scroll_, frame_);
}

}  // namespace lenscape
