/*
 * Draws report bands onto a Qt paged paint device. Layout millimetres are turned into device dots
 * with factors taken from the device's logical DPI. Each page after the first starts with newPage.
 * For every text object whose condition holds, the cell is filled, framed and then given its
 * evaluated text. That text takes the band's highlight colour when the band's highlight condition
 * holds. Fonts are built once per text object and cached by its address, so the layout's objects
 * must stay in place while the sink is used.
 */
#include "report_painter.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPalette>

namespace mirandol::report {

namespace {

// Taken off the left and right of the cell only; vertical placement comes from the centring flag
// in alignment.
constexpr double kPaddingMm = 0.5;  // between a text and its cell's edges
constexpr double kFrameMm = 0.2;

// A system-highlight colour asks the running application's palette, so its result depends on
// whether qGuiApp exists at draw time.
QColor qColour(const Colour& c) {
    if (!c.systemHighlight) return QColor(c.r, c.g, c.b);
    // The menu highlight colour of the desktop; without one, the common
    // Windows value.
    return qGuiApp ? QGuiApplication::palette().color(QPalette::Highlight) : QColor(51, 153, 255);
}

// Text is always vertically centred and kept on a single line, so it never wraps inside its cell.
int alignment(Align a) {
    const int horizontal = a == Align::Right ? Qt::AlignRight : a == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter | Qt::TextSingleLine;
}

}  // namespace

// The factors are fixed here. For example, a logical DPI of 96 gives about 3.78 dots per mm, so a
// 10 mm cell is about 38 dots wide.
PainterSink::PainterSink(QPainter& painter, QPagedPaintDevice& device, const ReportLayout& layout,
                         const ReportEvaluator& evaluator)
    : painter_(painter),
      device_(device),
      layout_(layout),
      eval_(evaluator),
      dotsPerMmX_(device.logicalDpiX() / 25.4),
      dotsPerMmY_(device.logicalDpiY() / 25.4) {}

void PainterSink::BeginPage(int number) {
    // Page 1 is the device's current page already, so only later pages call newPage.
    if (number > 1) device_.newPage();
}

QRectF PainterSink::deviceRect(double x, double y, double width, double height) const {
    return QRectF(x * dotsPerMmX_, y * dotsPerMmY_, width * dotsPerMmX_, height * dotsPerMmY_);
}

// try_emplace adds a default font only the first time an object is seen, and only then are family,
// size, bold and italic set; later calls reuse it. An empty object font falls back to the layout's
// font.
const QFont& PainterSink::fontOf(const TextObject& object) {
    auto [it, added] = fonts_.try_emplace(&object);
    if (added) {
        it->second = QFont(QString::fromStdString(object.font.empty() ? layout_.font : object.font));
        it->second.setPointSizeF(object.size);
        it->second.setBold(object.bold);
        it->second.setItalic(object.italic);
    }
    return it->second;
}

void PainterSink::DrawBand(const Band& band, double top) {
    // The highlight condition is evaluated once per band, so every text object of the band gets
    // the same colour choice.
    const bool highlighted = band.highlight && eval_.Holds(band.highlight->when);
    for (const TextObject& object : band.objects) {
        if (object.when && !eval_.Holds(*object.when)) continue;
        const QRectF cell = deviceRect(object.x, top + object.y, object.width, object.height);
        if (object.fill) painter_.fillRect(cell, qColour(*object.fill));
        if (object.frame) {
            // The frame width is scaled with the horizontal factor. The brush is cleared so
            // drawRect only outlines and does not paint over the fill.
            painter_.setPen(QPen(Qt::black, kFrameMm * dotsPerMmX_));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRect(cell);
        }
        const QString text = QString::fromStdString(eval_.Text(object.text));
        // Fill and frame are drawn before this check, so a cell with empty text still shows them.
        if (text.isEmpty()) continue;
        painter_.setFont(fontOf(object));
        painter_.setPen(qColour(highlighted ? band.highlight->colour : object.colour));
        const double pad = kPaddingMm * dotsPerMmX_;
        painter_.drawText(cell.adjusted(pad, 0, -pad, 0), alignment(object.align), text);
    }
}

}  // namespace mirandol::report
