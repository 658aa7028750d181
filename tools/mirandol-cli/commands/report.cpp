// report: the sales report of a filter as a PDF file, as the operator prints
// it from the sales list.
#include "command.h"

namespace mirandolcli {

bool ReadSalesFilter(CommandContext& c, bool allowAll);  // sales.cpp

namespace {

bool run(CommandContext& c) {
    const std::string file = c.args.Required("--pdf");
    if (!ReadSalesFilter(c, false)) return false;
    mirandol::Station& station = c.station().station();
    // Logged in, the report names card types and person categories as the
    // profile does (the activation shows the list again under the filter).
    c.ActivateStation();
    const mirandol::report::SalesReport report = station.PrepareSalesReport();
    std::string error;
    const int pages = report.RenderPdf(file, error);
    if (pages == 0) c.view().Say(error);
    c.out["file"] = file;
    c.out["pages"] = pages;
    return pages > 0;
}

}  // namespace

extern const Command kReport{"report", "report --pdf FILE [--from D] [--to D] [--name TEXT]",
                             "the sales report of that filter as a PDF file", run};

}  // namespace mirandolcli
