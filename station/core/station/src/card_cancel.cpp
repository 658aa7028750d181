// "Karte stornieren": the presented card's sale cancelled at the server and
// in the store, and its entitlement wiped from the card; on a
// Windows-printer station the selected paper ticket's sale.
#include <zorlink32.h>

#include "cards/entitlement.h"
#include "binding/library_calls.h"
#include "cards/rfid_thread.h"
#include "issue/texts.h"
#include "station/card_maintenance.h"
#include "station/card_operation.h"
#include "station/station.h"

namespace mirandol {

namespace {

using issue::Format;

// The carrier type that lastCard_ and the status request get for a paper ticket; a paper ticket
// has no card serial, so its serial is always "0".
constexpr int32_t kPaperCarrier = 12;
constexpr const char* kIrreversible = "\rDer Vorgang kann nicht rückgängig gemacht werden!";

// prepared selects the wording for a sale still in production. The appended warning begins with a
// CR, which the views treat as a line break.
std::string cancelQuestion(int32_t srnr, bool prepared) {
    return Format(prepared
                      ? "Wollen Sie vorbereitete Karte mit der Seriennummer %d wirklich stornieren?"
                      : "Wollen Sie die Karte mit der Seriennummer %d wirklich stornieren?",
                  srnr) +
           kIrreversible;
}

// This reads the result code and error text that the SOAP client kept from its last call, so it is
// used right after askServer fails.
std::string cancelError(const server::TQuilletSOAP& soap) {
    return Format("Fehler %d beim Stornieren! %s", soap.ResultCode(), soap.ErrorText().c_str());
}

}  // namespace

// A Windows-printer station has no reader, so it cancels the sale selected in the sales list;
// every other device type needs the card presented.
void CardMaintenance::btnCancelClick(const lists::SaleKeys& selected) {
    if (station_.settings().GerType == gtWindowsPrinter)
        cancelPrintedSale(selected);
    else
        cancelPresentedCard();
}

// A produced sale needs two waits: any card first to find its sale, then the same card again to
// wipe it. The CardOperation destructor ends the device session on every return.
void CardMaintenance::cancelPresentedCard() {
    CardOperation operation(station_);
    if (!operation.Connect()) return;
    const int feed = cardReadFeed();
    const bool read = operation.WaitForCard(feed, cards::TRFIDThread::kAnyCard);
    view_.CloseWaiting();

    std::string message;
    std::optional<store::SaleRecord> sale;
    // If no card was read, sale stays empty and message stays empty, so the operation is refused
    // below without an error box.
    if (read) {
        lastCard_ = operation.card();
        sale = LookUpCard(lastCard_);
        if (!sale)
            message = Format("Karte %d-%s wurde nicht in der Datenbank gefunden!", lastCard_.type,
                             lastCard_.serial.c_str()) +
                      "\rKarte kann nicht storniert werden!";
        else if (sale->stat == store::tsCancelled)
            message = Format("Karte mit Nummer %d auf Datenträger %d-%s ist bereits storniert!",
                             sale->srnr, lastCard_.type, lastCard_.serial.c_str());
    }
    // Blocked, renewed and unconfirmed sales are refused without a word.
    const bool refused =
        !sale || (sale->stat != store::tsInProduction && sale->stat != store::tsProduced);
    // The reader LED shows refusal or acceptance before any box appears.
    if (refused)
        cards::SetReaderLed(operation.device(), 2, 1, 1, 0);
    else
        cards::SetReaderLed(operation.device(), 8, 0, 1, 1);
    if (!message.empty()) view_.ErrorBox(message);
    if (refused) return;

    // A sale still in production has nothing on the card yet, so it is cancelled only at the
    // server and in the store, without a second read.
    const bool produced = sale->stat == store::tsProduced;
    if (!view_.WarningQuestion(cancelQuestion(sale->srnr, !produced))) return;
    if (produced) {
        // The entitlement is wiped from the very card whose sale is cancelled.
        const auto onlyThisCard = [this](cards::TRFIDThread& t) { t.remembered = lastCard_; };
        // The phase text comes right after the start; the thread's own
        // progress texts follow it.
        const auto prompt = [this] {
            view_.SetWaitingPhase(0, -1, "Karte bitte zum Stornieren zum Lesegerät halten");
        };
        // If this second wait fails, nothing has been changed at the server, in the store or on
        // the card.
        if (!operation.WaitForCard(feed, cards::TRFIDThread::kSameCard, onlyThisCard, prompt))
            return;
        lastCard_ = operation.card();
    }

    // askServer sets recorded to the journal entry of the request. If it stays -1, there is
    // nothing to clear afterwards.
    int64_t recorded = -1;
    const store::StatusRequest change{-1,
                                      station_.settings().Qlid,
                                      {},
                                      sale->id,
                                      sale->srnr,
                                      store::tsCancelled,
                                      lastCard_.type,
                                      lastCard_.serial};
    // The server is asked first, so a refused cancellation leaves the store and the card as they
    // were.
    if (!askServer(change, recorded)) {
        view_.ErrorBox(cancelError(*station_.soap()));
        return;
    }
    station_.store().SetSaleStatus(sale->id, store::tsCancelled);
    station_.lists().UpdateCardButtons();
    station_.ShowOpenSalesCount();

    int32_t r = 0;
    int32_t layer = -1;
    const StationSettings& settings = station_.settings();
    // The layer is found under the application and company that LookUpCard took from the sale.
    // Only a produced card that holds this entitlement is wiped.
    if (produced && cards::HasOwnEntitlement(station_.binding(), operation.track(),
                                             {settings.ApplId, settings.CompId}, layer)) {
        r = ZR_CALL(station_.binding(), ZR_KillDir, station_.deviceHandle(), operation.track(),
                    layer);
        // The sale stays cancelled even when the wipe fails; the failure is logged and the
        // operator is told.
        if (r != ZR_OK) {
            station_.LogDeviceFailure("delete entitlement", r);
            view_.ErrorBox("Karte konnte nicht korrekt gelöscht werden!");
        }
    }
    station_.SetLastResult(r);
    // The journal entry is cleared once both the server and the store hold the cancellation,
    // whether or not the wipe worked.
    if (recorded >= 0) journal_.Clear(recorded);
    if (r == ZR_OK) cards::SignalCardDone(operation.device(), station_.clock());
}

// lastCard_ and lastSale_ are reset first, so a refused selection does not leave a previous card
// or sale behind.
void CardMaintenance::cancelPrintedSale(const lists::SaleKeys& selected) {
    lastCard_ = {kPaperCarrier, "0"};
    lastSale_.reset();
    // A selection with id 0, or a sale that is not produced, is ignored without a word.
    if (selected.id == 0 || selected.stat != store::tsProduced) return;
    if (!view_.WarningQuestion(cancelQuestion(selected.srnr, false))) return;
    int64_t recorded = -1;
    const store::StatusRequest change{-1,
                                      station_.settings().Qlid,
                                      {},
                                      selected.id,
                                      selected.srnr,
                                      store::tsCancelled,
                                      kPaperCarrier,
                                      "0"};
    if (!askServer(change, recorded)) {
        view_.ErrorBox(cancelError(*station_.soap()));
        return;
    }
    station_.store().SetSaleStatus(selected.id, store::tsCancelled);
    if (recorded >= 0) journal_.Clear(recorded);
    station_.lists().UpdateCardButtons();
    station_.ShowOpenSalesCount();
}

}  // namespace mirandol
