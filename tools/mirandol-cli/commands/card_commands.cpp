/*
 * Gives every card-maintenance command the same steps. It reads and checks the row id before
 * start-up, starts and activates the station, and finds the sale for this sales point. It then
 * writes the sale's current store row, or an error, into the JSON output.
 */
#include "card_commands.h"

#include "sale_json.h"
#include "settings/station_settings.h"

namespace mirandolcli {

std::int64_t ReadSaleId(ArgReader& args) {
    const auto id = args.Positional();
    if (!id) throw UsageError(args.command() + ": the sale's row id is missing");
    const int value = mirandol::ParseWholeNumber(*id, 0);
    // Zero and negative numbers are rejected, so "0" or "-3" gives a UsageError quoting the text
    // typed.
    if (value <= 0) throw UsageError(args.command() + ": not a row id: " + *id);
    args.Finish();
    return value;
}

bool StartForCards(CommandContext& c) {
    if (!c.StartStation()) {
        c.out["error"] = "the station ended at start-up";
        c.out["sale"] = nullptr;
        return false;
    }
    c.ActivateStation();
    return true;
}

std::optional<store::SaleRecord> SelectSale(CommandContext& c, std::int64_t id) {
    mirandol::Station& station = c.station().station();
    auto sale = station.store().FindSaleById(id);
    // A sale that belongs to another sales point (a different qlid) is reported exactly like a
    // missing row.
    if (!sale || sale->qlid != station.settings().Qlid) {
        c.out["error"] = "no sale with row id " + std::to_string(id);
        c.out["sale"] = nullptr;
        return std::nullopt;
    }
    return sale;
}

mirandol::lists::SaleKeys Selected(const store::SaleRecord& sale) {
    return {sale.id, sale.srnr, sale.stat};
}

void PutSale(CommandContext& c, const char* key, std::optional<std::int64_t> id) {
    // The row is looked up again, so the output shows it after any button press. The key is null
    // when there is no id or no row.
    const auto sale = id ? c.station().station().store().FindSaleById(*id) : std::nullopt;
    c.out[key] = sale ? nlohmann::ordered_json(SaleJson(*sale)) : nlohmann::ordered_json();
}

bool Refuse(CommandContext& c, const std::string& problem) {
    c.out["error"] = problem;
    return false;
}

}  // namespace mirandolcli
