// Paints the bands of a report with QPainter, in millimetres inside the page
// margins.
#pragma once

#include <QFont>
#include <QPainter>
#include <unordered_map>

#include "report_composer.h"

class QPagedPaintDevice;

namespace mirandol::report {

class PainterSink : public BandSink {
  public:
    // REQUIRES: `painter` is active on `device`; everything outlives the sink.
    PainterSink(QPainter& painter, QPagedPaintDevice& device, const ReportLayout& layout,
                const ReportEvaluator& evaluator);

    void BeginPage(int number) override;
    void DrawBand(const Band& band, double top) override;
    void EndPage() override {}

  private:
    QRectF deviceRect(double x, double y, double width, double height) const;
    const QFont& fontOf(const TextObject& object);

    QPainter& painter_;
    QPagedPaintDevice& device_;
    const ReportLayout& layout_;
    const ReportEvaluator& eval_;
    double dotsPerMmX_, dotsPerMmY_;
    std::unordered_map<const TextObject*, QFont> fonts_;
};

}  // namespace mirandol::report
