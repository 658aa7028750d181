// What the bands of a report are drawn on: filled and framed cells and
// single-line texts, in millimetres inside the page margins. Two canvases:
// one on QPainter (the preview, printers) and one that writes PDF itself
// (files: a year's report in seconds, where Qt's PDF engine positions every
// glyph on its own).
#pragma once

#include <string_view>

#include "report/report_layout.h"
#include "report_composer.h"

namespace mirandol::report {

struct RectMm {
    double x = 0, y = 0, width = 0, height = 0;
};

class ReportCanvas {
  public:
    virtual ~ReportCanvas() = default;
    virtual void BeginPage(int number) = 0;
    virtual void EndPage() = 0;
    virtual void FillRect(const RectMm& cell, const Colour& colour) = 0;
    virtual void FrameRect(const RectMm& cell, double lineWidthMm) = 0;
    // One line of text in `cell`, placed by `style`'s font and alignment
    // (vertically centred), in `colour`.
    virtual void Text(const RectMm& cell, const TextObject& style, const Colour& colour,
                      std::string_view utf8) = 0;
};

// The bands drawn on a canvas: conditions decided, texts filled in.
class CanvasSink : public BandSink {
  public:
    // REQUIRES: both outlive the sink.
    CanvasSink(ReportCanvas& canvas, const ReportEvaluator& evaluator)
        : canvas_(canvas), eval_(evaluator) {}

    void BeginPage(int number) override { canvas_.BeginPage(number); }
    void DrawBand(const Band& band, double top) override;
    void EndPage() override { canvas_.EndPage(); }

  private:
    ReportCanvas& canvas_;
    const ReportEvaluator& eval_;
};

// Space between a text and the edges of its cell.
inline constexpr double kTextPaddingMm = 0.5;
inline constexpr double kFrameWidthMm = 0.2;

}  // namespace mirandol::report
