/*
 * Draws report cells and text with QPainter on a paged device, turning the millimetre rectangles
 * it is given into device dots by the device's logical resolution. Fonts are built once for each
 * family, size, weight and slant and are kept in a map for the life of the canvas, so repeated
 * cells reuse them. Text is placed with the same per-em metrics, padding and windows-1252
 * measuring as the PDF canvas, so aligned texts start at the same spot in both outputs.
 */
#include "painter_canvas.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPalette>

#include "common/windows1252.h"
#include "font_metrics.h"

namespace mirandol::report {

QColor ToQColor(const Colour& c) {
    if (!c.systemHighlight) return QColor(c.r, c.g, c.b);
    // The menu highlight colour of the desktop; without one, the common
    // Windows value.
    return qGuiApp ? QGuiApplication::palette().color(QPalette::Highlight) : QColor(51, 153, 255);
}

// Logical DPI divided by 25.4 gives dots per millimetre: at 96 dpi that is about 3.78, at 600 dpi
// about 23.6.
PainterCanvas::PainterCanvas(QPainter& painter, QPagedPaintDevice& device,
                             const ReportLayout& layout)
    : painter_(painter),
      device_(device),
      layout_(layout),
      dotsPerMmX_(device.logicalDpiX() / 25.4),
      dotsPerMmY_(device.logicalDpiY() / 25.4) {}

void PainterCanvas::BeginPage(int number) {
    // The device already stands on a page when drawing begins, so only page 2 onward asks for a
    // new one.
    if (number > 1) device_.newPage();
}

QRectF PainterCanvas::toDevice(const RectMm& r) const {
    return QRectF(r.x * dotsPerMmX_, r.y * dotsPerMmY_, r.width * dotsPerMmX_,
                  r.height * dotsPerMmY_);
}

void PainterCanvas::FillRect(const RectMm& cell, const Colour& colour) {
    painter_.fillRect(toDevice(cell), ToQColor(colour));
}

void PainterCanvas::FrameRect(const RectMm& cell, double lineWidthMm) {
    // The pen width uses the horizontal scale; a 0.2 mm frame at 600 dpi is about 4.7 dots wide.
    painter_.setPen(QPen(Qt::black, lineWidthMm * dotsPerMmX_));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(toDevice(cell));
}

const QFont& PainterCanvas::fontOf(const QString& family, const TextObject& style) {
    const auto key = std::make_tuple(family, style.size, style.bold, style.italic);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        QFont font(family);
        font.setPointSizeF(style.size);
        font.setBold(style.bold);
        font.setItalic(style.italic);
        found = fonts_.emplace(key, font).first;
    }
    return found->second;
}

void PainterCanvas::Text(const RectMm& cell, const TextObject& style, const Colour& colour,
                         std::string_view utf8) {
    const QString family = QString::fromStdString(style.font.empty() ? layout_.font : style.font);
    const FontMetricsPerEm& metrics = MetricsOf(family, style.bold, style.italic);
    const double em = style.size * kMmPerPoint;
    double x = cell.x + kTextPaddingMm;
    if (style.align != Align::Left) {
        const double room = cell.width - 2 * kTextPaddingMm;
        const double width = TextWidthEm(metrics, common::Utf8ToWindows1252Lossy(utf8)) * em;
        // Example: a 30 mm cell leaves 29 mm of room after 0.5 mm of padding on each side; a 10 mm
        // text right-aligned starts at 0.5 + 19 = 19.5 mm, and centred at 0.5 + 9.5 = 10 mm.
        x += style.align == Align::Right ? room - width : (room - width) / 2;
    }
    const double baseline = CentredBaselineMm(metrics, style.size, cell.y, cell.height);
    painter_.setFont(fontOf(family, style));
    painter_.setPen(ToQColor(colour));
    // drawText takes a baseline point, so y is the centred baseline from the metrics and not the
    // top of the cell.
    painter_.drawText(QPointF(x * dotsPerMmX_, baseline * dotsPerMmY_),
                      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace mirandol::report
