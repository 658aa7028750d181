// sales: the sales list as the operator sees it, today's sales or under the
// filter given, as the filter dialog would set it.
#include "command.h"
#include "sale_json.h"

namespace mirandolcli {

namespace {

common::DateTime dayOf(const std::string& option, const std::string& text) {
    const Day d = ParseDay(option, text);
    return {d.year, d.month, d.day, 0, 0, 0};
}

}  // namespace

// The filter options of "sales" and "report": --from D and --to D (without
// --to today, without --from the --to day; "Bis" before "Von" becomes "Von"),
// --name TEXT (surnames containing TEXT), and with `allowAll` --all (no
// period). Starts the station and applies the filter as "Daten filtern"
// does. False when the station could not start.
bool ReadSalesFilter(CommandContext& c, bool allowAll) {
    const auto from = c.args.Value("--from");
    const auto to = c.args.Value("--to");
    const auto name = c.args.Value("--name");
    const bool all = allowAll && c.args.Flag("--all");
    if (all && (from || to)) throw UsageError("--all leaves no room for --from or --to");
    const common::DateTime today = common::SystemClock().Today();
    mirandol::lists::FilterDialogValues values;
    values.byDate = !all;
    values.to = to ? dayOf("--to", *to) : today;
    values.from = from ? dayOf("--from", *from) : to ? values.to : today;
    values.bySurname = name.has_value();
    values.surname = name.value_or("");
    c.args.Finish();
    if (!c.StartStation()) return false;
    c.station().station().lists().TakeFilterDialog(values);
    return true;
}

namespace {

bool run(CommandContext& c) {
    if (!ReadSalesFilter(c, true)) return false;
    const auto list = c.station().station().lists().SalesListShown();
    nlohmann::ordered_json sales = nlohmann::ordered_json::array();
    for (std::size_t row = 0; row < list->SaleCount(); ++row)
        sales.push_back(SaleJson(list->Record(row)));
    c.out["sales"] = sales;
    return true;
}

}  // namespace

extern const Command kSales{"sales", "sales [--from D] [--to D] [--name TEXT] [--all]",
                            "the sales list: today's sales, or those of the filter given", run};

}  // namespace mirandolcli
