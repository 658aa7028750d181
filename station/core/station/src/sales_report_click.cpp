// The sales report of the list as the operator sees it.
#include "lists/text_formats.h"
#include "report/layout_file.h"
#include "report/sales_report.h"
#include "station/station.h"

namespace mirandol {

report::SalesReport Station::PrepareSalesReport() {
    report::LoadedLayout layout = report::LoadReportLayout(env_.folder);
    if (!layout.problem.empty()) view_.ErrorBox(layout.problem);
    return report::SalesReport(
        std::move(layout.layout), lists_.SalesListShown(),
        {lists_.Filter().label, env_.clock->Now(), lists::SystemDecimalSeparator()});
}

void Station::btnReportClick() {
    view_.ShowSalesReport(PrepareSalesReport());
}

}  // namespace mirandol
