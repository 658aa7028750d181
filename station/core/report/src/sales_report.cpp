/*
 * Produces the sales report from a layout, a sales list and report variables, either on a Qt paged
 * device or as a PDF file. Both paths call compose, which makes a fresh data set and evaluator for
 * each run and passes them with a canvas sink to ComposeReport. A page count of zero stands for
 * failure.
 */
#include "report/sales_report.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>

#include "painter_canvas.h"
#include "pdf_canvas.h"

namespace mirandol::report {

SalesReport::SalesReport(ReportLayout layout, std::shared_ptr<const lists::SalesList> list,
                         ReportVariables variables)
    : layout_(std::move(layout)), list_(std::move(list)), variables_(std::move(variables)) {}

int SalesReport::Render(QPagedPaintDevice& device) const {
    const PageSetup& p = layout_.page;
    // A page wider than tall counts as landscape. QPageSize gets the portrait dimensions and the
    // orientation separately, so 297 x 210 becomes a 210 x 297 size marked landscape.
    const bool landscape = p.width > p.height;
    const QPageSize size(landscape ? QSizeF(p.height, p.width) : QSizeF(p.width, p.height),
                         QPageSize::Millimeter);
    device.setPageLayout(
        QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(p.margins[0], p.margins[1], p.margins[2], p.margins[3]),
                    QPageLayout::Millimeter));
    QPainter painter;
    // A painter that cannot begin on the device gives 0 pages before anything is drawn.
    if (!painter.begin(&device)) return 0;
    PainterCanvas canvas(painter, device, layout_);
    const int pages = compose(canvas);
    // A failed end discards the page count.
    return painter.end() ? pages : 0;
}

int SalesReport::RenderPdf(const std::filesystem::path& file, std::string& error) const {
    PdfCanvas canvas(layout_, kDocumentName);
    const int pages = canvas.Open(file) ? compose(canvas) : 0;
    // A file that cannot be opened, a report of no pages and a failed finish all end in the same
    // error text.
    if (pages > 0 && canvas.Finish()) return pages;
    error = "Die Datei " + file.string() + " kann nicht geschrieben werden.";
    return 0;
}

int SalesReport::compose(ReportCanvas& canvas) const {
    SalesDataSet data(list_);
    ReportEvaluator evaluator(layout_, data, variables_);
    CanvasSink sink(canvas, evaluator);
    return ComposeReport(layout_, data, evaluator, sink);
}

}  // namespace mirandol::report
