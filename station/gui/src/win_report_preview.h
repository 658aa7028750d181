#pragma once

#include <QPrintPreviewDialog>

#include "report/sales_report.h"

class QPrinter;

namespace mirandol {

// The preview of the sales report: pages as they will print, the preview
// dialog's own printing, and "Als PDF speichern".
class TWinReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
  public:
    // REQUIRES: `report` outlives the window.
    TWinReportPreview(const report::SalesReport& report, QPrinter* printer,
                      QWidget* parent = nullptr);

    // The number of pages the preview last painted.
    int pagesShown() const { return pagesShown_; }

  public slots:
    void saveAsPdf();

  private:
    void paint(QPrinter* printer);

    const report::SalesReport& report_;
    int pagesShown_ = 0;
};

}  // namespace mirandol
