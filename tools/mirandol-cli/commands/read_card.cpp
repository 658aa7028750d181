// read-card: presses "Karte lesen": the presented card looked up in the
// store.
#include "card_commands.h"
#include "sale_json.h"

namespace mirandolcli {

namespace {

bool run(CommandContext& c) {
    c.args.Finish();
    if (!StartForCards(c)) return false;
    mirandol::CardMaintenance& maintenance = c.station().station().maintenance();
    maintenance.btnReadClick();
    const auto& sale = maintenance.lastSale();
    c.out["sale"] = sale ? nlohmann::ordered_json(SaleJson(*sale)) : nlohmann::ordered_json();
    c.out["ticket"] = nullptr;  // reading a card asks the store only
    return sale.has_value();
}

}  // namespace

extern const Command kReadCard{"read-card", "read-card",
                               "presses \"Karte lesen\" and looks the card up", run};

}  // namespace mirandolcli
