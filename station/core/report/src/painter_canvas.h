// The report's canvas on QPainter: the preview and printers.
#pragma once

#include <QFont>
#include <QPainter>
#include <map>
#include <tuple>

#include "report_canvas.h"

class QPagedPaintDevice;

namespace mirandol::report {

class PainterCanvas : public ReportCanvas {
  public:
    // REQUIRES: `painter` is active on `device`; all outlive the canvas.
    PainterCanvas(QPainter& painter, QPagedPaintDevice& device, const ReportLayout& layout);

    void BeginPage(int number) override;
    void EndPage() override {}
    void FillRect(const RectMm& cell, const Colour& colour) override;
    void FrameRect(const RectMm& cell, double lineWidthMm) override;
    void Text(const RectMm& cell, const TextObject& style, const Colour& colour,
              std::string_view utf8) override;

  private:
    QRectF toDevice(const RectMm& r) const;
    const QFont& fontOf(const QString& family, const TextObject& style);

    QPainter& painter_;
    QPagedPaintDevice& device_;
    const ReportLayout& layout_;
    double dotsPerMmX_, dotsPerMmY_;
    std::map<std::tuple<QString, double, bool, bool>, QFont> fonts_;
};

// A report colour as Qt's; the system highlight from the desktop's palette.
QColor ToQColor(const Colour& colour);

}  // namespace mirandol::report
