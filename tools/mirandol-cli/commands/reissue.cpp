// reissue ID: selects the sale and presses the re-issue button: the paper
// ticket printed again, the prepared sale written onto its card ("Karte
// schreiben"), or a new card for the sold serial number ("Karte Neu").
#include "card_commands.h"

namespace mirandolcli {

namespace {

bool sold(const std::optional<store::SaleRecord>& sale) {
    return sale && (sale->stat == store::tsProduced || sale->stat == store::tsProducedNotCommitted);
}

bool run(CommandContext& c) {
    const std::int64_t id = ReadSaleId(c.args);
    if (!StartForCards(c)) return false;
    const auto sale = SelectSale(c, id);
    if (!sale) return false;
    mirandol::Station& station = c.station().station();
    const std::int64_t before = station.issuePage().lastSaleId();
    station.maintenance().btnReproduceClick(Selected(*sale));
    const std::int64_t stored = station.issuePage().lastSaleId();
    const bool renewed = stored != before && stored >= 0;
    PutSale(c, "sale", id);
    if (renewed) PutSale(c, "new_sale", stored);
    if (renewed) return sold(station.store().FindSaleById(stored));
    if (sale->stat == store::tsInProduction) return sold(station.store().FindSaleById(id));
    return station.maintenance().reprinted();
}

}  // namespace

extern const Command kReissue{"reissue", "reissue ID",
                              "selects the sale and presses its re-issue button", run};

}  // namespace mirandolcli
