// cancel ID: selects the sale and presses "Karte stornieren". With a card
// reader the station cancels the sale of the card presented; on a
// Windows-printer station the selected one.
#include "card_commands.h"

namespace mirandolcli {

namespace {

bool run(CommandContext& c) {
    const std::int64_t id = ReadSaleId(c.args);
    if (!StartForCards(c)) return false;
    const auto selected = SelectSale(c, id);
    if (!selected) return false;
    mirandol::CardMaintenance& maintenance = c.station().station().maintenance();
    maintenance.btnCancelClick(Selected(*selected));
    // The sale acted on: the presented card's, or the selected one.
    const auto& found = maintenance.lastSale();
    const store::SaleRecord before = found ? *found : *selected;
    PutSale(c, "sale", before.id);
    const auto after = c.station().station().store().FindSaleById(before.id);
    return before.stat != store::tsCancelled && after && after->stat == store::tsCancelled;
}

}  // namespace

extern const Command kCancel{"cancel", "cancel ID",
                             "selects the sale and presses \"Karte stornieren\"", run};

}  // namespace mirandolcli
