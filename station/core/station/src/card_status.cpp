// "Karte sperren" / "Karte freigeben", and the status changes of the card
// maintenance at the server: each recorded before it is sent, and what a
// record left over by a stopped station means at the next start.
#include "issue/texts.h"
#include "station/card_maintenance.h"
#include "station/station.h"

namespace mirandol {

namespace {

using issue::Format;

constexpr int32_t kPaperCarrier = 12;

// The change as the operator names it.
const char* changeName(int32_t stat) {
    switch (stat) {
        case store::tsCancelled:
            return "Stornierung";
        case store::tsBlocked:
            return "Sperre";
        default:
            return "Freigabe";
    }
}

}  // namespace

void CardMaintenance::btnBlockClick(const lists::SaleKeys& selected) {
    if (selected.id == 0) return;
    const char* action;
    int32_t status;
    if (selected.stat == store::tsProduced) {
        action = "Sperren";
        status = store::tsBlocked;
    } else if (selected.stat == store::tsBlocked) {
        action = "Freigeben";
        status = store::tsProduced;
    } else {
        return;
    }
    // No card is read and the card itself is not touched.
    int64_t recorded = -1;
    if (!askServer({-1,
                    station_.settings().Qlid,
                    {},
                    selected.id,
                    selected.srnr,
                    status,
                    kPaperCarrier,
                    "0"},
                   recorded)) {
        const server::TQuilletSOAP& soap = *station_.soap();
        view_.ErrorBox(Format("Fehler %d beim %s der Karte! %s", soap.ResultCode(), action,
                              soap.ErrorText().c_str()));
        return;
    }
    station_.store().SetSaleStatus(selected.id, status);
    if (recorded >= 0) journal_.Clear(recorded);
    station_.lists().UpdateCardButtons();
}

bool CardMaintenance::askServer(const store::StatusRequest& change, int64_t& recorded) {
    if (!station_.soap()) station_.LogInAgain();  // creates the client
    server::TQuilletSOAP& soap = *station_.soap();
    recorded = journalOpen_ ? journal_.Record(change) : -1;
    const bool answered =
        soap.SetStatus(std::to_string(change.srnr), change.stat, change.chid, change.kcnr);
    if (answered && soap.ResultCode() == 0) return true;
    // A refusal says for sure that nothing changed; without a readable
    // answer the change may have been made, and the record stays.
    if (answered && recorded >= 0) journal_.Clear(recorded);
    return false;
}

void CardMaintenance::SettleLeftOverChanges() {
    if (!journalOpen_) return;
    for (const store::StatusRequest& change : journal_.Pending(station_.settings().Qlid))
        settleChange(change);
    station_.SalesChanged();
}

void CardMaintenance::settleChange(const store::StatusRequest& change) {
    server::TQuilletSOAP* soap = station_.soap();
    const std::string what =
        Format("Die %s der Karte mit der Seriennummer %d vom ", changeName(change.stat),
               change.srnr) +
        issue::FormatDayTime(change.sent);
    if (!soap || !soap->TicketInfo(change.srnr) || soap->ResultCode() != 0) {
        // Asked again at the next start.
        view_.InfoBox(what +
                      " wurde nicht abgeschlossen (Programmabbruch); der Gästekartenserver "
                      "kann sie zurzeit nicht bestätigen.");
        return;
    }
    const int32_t atServer = soap->TicketInfoRecord().stat;
    // The server keeps a sold deposit card at 7 ("produced, not activated").
    const bool done = atServer == change.stat || (change.stat == store::tsProduced &&
                                                  atServer == store::tsProducedNotCommitted);
    if (!done) {
        view_.InfoBox(what + " wurde nicht ausgeführt (Programmabbruch).");
    } else {
        // A prepared sale's card carries nothing to delete.
        const auto before = station_.store().FindSaleById(change.sale);
        const bool prepared = before && before->stat == store::tsInProduction;
        station_.store().SetSaleStatus(change.sale, change.stat);
        if (change.stat == store::tsCancelled && change.chid != kPaperCarrier && !prepared)
            view_.InfoBox(what +
                          " wurde ausgeführt (Programmabbruch); die Berechtigung auf dem "
                          "Datenträger " +
                          Format("%d-", change.chid) + change.kcnr +
                          " wurde möglicherweise nicht gelöscht.");
    }
    journal_.Clear(change.id);
}

}  // namespace mirandol
