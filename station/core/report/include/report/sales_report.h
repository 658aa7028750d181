// The sales report of the station: the sales list as shown, walked oldest
// first, laid out by a report layout and painted on a PDF file, a printer or
// the preview.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "common/date_time.h"
#include "lists/sales_list.h"
#include "report/report_layout.h"

class QPagedPaintDevice;

namespace mirandol::report {

class ReportCanvas;

// The report's own values.
struct ReportVariables {
    std::string filter;           // "Filter": the text above the sales list
    common::DateTime printed;     // "Printed": when the report was made
    char decimalSeparator = '.';  // of numbers with a format
};

class SalesReport {
  public:
    static constexpr char kDocumentName[] = "Norvale Mirandol - Verkaufsreport";

    SalesReport(ReportLayout layout, std::shared_ptr<const lists::SalesList> list,
                ReportVariables variables);

    // Sets the device's page size and margins and paints every page on it.
    // Returns the number of pages; 0 when the device cannot be painted on.
    int Render(QPagedPaintDevice& device) const;
    // Writes the report as a PDF file of its own making (standard PDF fonts,
    // one operator per text: fast for long reports). Returns the number of
    // pages; 0 with `error` set when the file cannot be written.
    int RenderPdf(const std::filesystem::path& file, std::string& error) const;

    const ReportLayout& Layout() const { return layout_; }

  private:
    int compose(ReportCanvas& canvas) const;

    ReportLayout layout_;
    std::shared_ptr<const lists::SalesList> list_;
    ReportVariables variables_;
};

}  // namespace mirandol::report
