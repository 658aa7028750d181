// Lays a report out page by page: which band goes where, when a page ends,
// when groups start and end, and when the sums change. What a band looks
// like is the sink's business.
#pragma once

#include "report/report_data.h"
#include "report/report_layout.h"
#include "report_evaluator.h"

namespace mirandol::report {

class BandSink {
  public:
    virtual ~BandSink() = default;
    virtual void BeginPage(int number) = 0;
    // `top`: millimetres from the top of the printable area. The data set
    // stands on the record the band shows.
    virtual void DrawBand(const Band& band, double top) = 0;
    virtual void EndPage() = 0;
};

// Walks `data` from First to its end. Returns the number of pages.
int ComposeReport(const ReportLayout& layout, ReportDataSet& data, ReportEvaluator& evaluator,
                  BandSink& sink);

}  // namespace mirandol::report
