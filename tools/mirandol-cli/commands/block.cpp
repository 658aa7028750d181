// block ID and release ID: select the sale and press its block button,
// "Karte sperren" on a produced sale, "Karte freigeben" on a blocked one.
#include "card_commands.h"
#include "issue/texts.h"

namespace mirandolcli {

namespace {

// Presses the button when its caption names `wanted`'s action: a produced
// sale is blocked (4), a blocked one released (2).
bool press(CommandContext& c, std::int32_t from, std::int32_t wanted, const char* caption) {
    const std::int64_t id = ReadSaleId(c.args);
    if (!StartForCards(c)) return false;
    const auto sale = SelectSale(c, id);
    if (!sale) return false;
    if (sale->stat != from) {
        PutSale(c, "sale", id);
        return Refuse(c, mirandol::issue::Format("the sale has status %d: its button is not \"%s\"",
                                                 sale->stat, caption));
    }
    mirandol::Station& station = c.station().station();
    station.maintenance().btnBlockClick(Selected(*sale));
    PutSale(c, "sale", id);
    const auto after = station.store().FindSaleById(id);
    return after && after->stat == wanted;
}

bool block(CommandContext& c) {
    return press(c, store::tsProduced, store::tsBlocked, "Karte sperren");
}

bool release(CommandContext& c) {
    return press(c, store::tsBlocked, store::tsProduced, "Karte freigeben");
}

}  // namespace

extern const Command kBlock{"block", "block ID",
                            "selects the produced sale and presses \"Karte sperren\"", block};
extern const Command kRelease{"release", "release ID",
                              "selects the blocked sale and presses \"Karte freigeben\"", release};

}  // namespace mirandolcli
