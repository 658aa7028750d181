// resend: logs in, which re-sends the confirmations the server has not
// received yet, and lists those sales with their new status.
#include "command.h"
#include "sale_json.h"

namespace mirandolcli {

namespace {

bool run(CommandContext& c) {
    c.args.Finish();
    if (!c.StartStation()) return false;
    mirandol::Station& station = c.station().station();
    const auto pending = station.store().UnconfirmedSales(station.settings().Qlid);
    c.ActivateStation();
    nlohmann::ordered_json sales = nlohmann::ordered_json::array();
    for (const auto& sale : pending)
        if (auto row = station.store().FindSaleById(sale.id)) sales.push_back(SaleJson(*row));
    c.out["sales"] = sales;
    return station.loggedIn();
}

}  // namespace

extern const Command kResend{"resend", "resend",
                             "logs in and re-sends unconfirmed productions", run};

}  // namespace mirandolcli
