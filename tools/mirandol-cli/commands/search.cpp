// search TEXT: types TEXT into the search box and presses "Suchen": a
// serial number or a printed code, at the server and in the store.
#include "card_commands.h"
#include "record_json.h"
#include "sale_json.h"

namespace mirandolcli {

namespace {

nlohmann::ordered_json cardInfoJson(const mirandol::maintenance::CardInfoFields& f) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    const auto put = [&j](const char* name, const std::optional<std::string>& text) {
        j[name] = text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
    };
    put("eProd", f.eProd);
    put("eKartenID", f.eKartenID);
    put("eKartentyp", f.eKartentyp);
    put("eValid", f.eValid);
    put("eStatus", f.eStatus);
    put("ePreis", f.ePreis);
    put("eName", f.eName);
    return j;
}

bool run(CommandContext& c) {
    const auto text = c.args.Positional();
    if (!text) throw UsageError("search: the text to search is missing");
    c.args.Finish();
    if (!StartForCards(c)) return false;
    mirandol::CardMaintenance& maintenance = c.station().station().maintenance();
    maintenance.btnSearchClick(*text);
    const auto& sale = maintenance.lastSale();
    const auto& ticket = maintenance.lastTicket();
    c.out["sale"] = sale ? nlohmann::ordered_json(SaleJson(*sale)) : nlohmann::ordered_json();
    c.out["ticket"] = ticket ? quilletcli::toJson(*ticket) : nlohmann::ordered_json();
    // "Karteninfo" as it opened (its fields, also those kept from before).
    const auto shown = c.view().cardInfo();
    c.out["card_info"] = shown ? cardInfoJson(*shown) : nlohmann::ordered_json();
    // The sales list's caption: the search filter, or every sale after a miss.
    c.out["filter"] = c.station().station().lists().Filter().label;
    return shown.has_value();
}

}  // namespace

extern const Command kSearch{"search", "search TEXT",
                             "searches a serial number or code as \"Suchen\" does", run};

}  // namespace mirandolcli
