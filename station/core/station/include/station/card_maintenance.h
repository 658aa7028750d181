// The card maintenance: work on cards already sold. The card search
// ("Karte &suchen"), identifying a presented card ("Karte lesen"),
// cancelling a sale and wiping its entitlement from the card ("Karte
// stornieren"), blocking and releasing a sale ("Karte sperren" / "Karte
// freigeben"), and the re-issue: a paper ticket printed again, a prepared
// sale written onto its card ("Karte schreiben"), or a new card for a sold
// serial number ("Karte Neu"). The main window forwards its buttons here;
// everything runs on the window thread.
//
// The server learns every change (SetStatus, ProduceNewCard) before the
// store is updated, and the store only after the server accepted. A change
// is recorded in the store's journals before it is sent, so that a station
// stopped in between finds out at its next start what became of it
// (SettleLeftOverChanges) instead of leaving store and server apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cards/card_device.h"
#include "lists/sales_list.h"
#include "maintenance/card_info.h"
#include "mirandol/server/records.h"
#include "store/sales_store.h"
#include "store/status_journal.h"

namespace mirandol {

class CardOperation;
class Station;
class StationView;

class CardMaintenance {
  public:
    CardMaintenance(Station& station, StationView& view);

    // Start-up, once the store is open: the journal of status changes.
    void OpenJournal();

    // "Suchen" (or Enter in the search box) with the box's text.
    void btnSearchClick(const std::string& text);
    // "Karte lesen": the presented card looked up in the store.
    void btnReadClick();
    // The buttons act on the sale selected in the sales list (the hidden
    // integers of its row; id 0: the empty row).
    // "Karte stornieren": the presented card's sale; on a Windows-printer
    // station, which has no reader, the selected sale.
    void btnCancelClick(const lists::SaleKeys& selected);
    // "Karte sperren" on a produced sale, "Karte freigeben" on a blocked one.
    void btnBlockClick(const lists::SaleKeys& selected);
    // The re-issue button on a prepared or produced sale.
    void btnReproduceClick(const lists::SaleKeys& selected);
    // "Karte schreiben": the ticket of a prepared sale onto its card.
    void RewriteCard(std::int64_t id, std::int32_t srnr, const server::TTicketResponse& ticket,
                     const std::string& cardTypeText, const std::string& personTypeText);
    // "Karte Neu": a new card for a sold serial number; the old card is not
    // touched.
    void ReplaceCard(std::int64_t id, std::int32_t srnr, const server::TTicketResponse& ticket,
                     const std::string& cardTypeText, const std::string& personTypeText);

    // The profile's name of a card type or person type; `fallback` when the
    // profile has none.
    std::string CardTypeName(std::int32_t tznr, const std::string& fallback) const;
    std::string PersonTypeName(std::int32_t tpnr, const std::string& fallback) const;

    // At start, after the login: status changes the server was asked for
    // whose outcome never reached the store. The server is asked; the row
    // follows it, and the operator is told what the card may still carry.
    void SettleLeftOverChanges();

    // The card last read by a maintenance workflow (or recorded for a
    // re-issue); card mode 1 accepts only this card.
    const cards::CarrierIdentity& lastCard() const { return lastCard_; }
    // The sale the last workflow looked up or acted on (none: not found).
    const std::optional<store::SaleRecord>& lastSale() const { return lastSale_; }
    // The server's ticket information of the last search, when it answered.
    const std::optional<server::TTIC>& lastTicket() const { return lastTicket_; }
    // Whether the last re-issue printed its paper ticket again.
    bool reprinted() const { return reprinted_; }
    store::StatusJournal& journal() { return journal_; }

  private:
    // The presented card looked up on the second query: "Appl ID" and
    // "Comp ID" follow its sale, whose row the sales list selects.
    std::optional<store::SaleRecord> LookUpCard(const cards::CarrierIdentity& card);
    void cancelPresentedCard();
    void cancelPrintedSale(const lists::SaleKeys& selected);
    // A status change at the server, recorded in the journal first. True
    // when the server accepted; `recorded` is the record to clear once the
    // store (and the card) are done.
    bool askServer(const store::StatusRequest& change, std::int64_t& recorded);
    void reprintPaperTicket(const store::SaleRecord& sale, bool deposit);
    bool selectTariffOf(const store::SaleRecord& sale);
    std::optional<cards::CarrierIdentity> newCard(CardOperation& operation);
    std::int64_t storeRenewal(std::int64_t oldId, std::int32_t newSrnr,
                              const server::TTicketResponse& produced,
                              const cards::CarrierIdentity& card, std::int64_t recorded);
    int cardReadFeed() const;
    void settleChange(const store::StatusRequest& change);

    // The sales list under "Seriennummer = srnr"; the number of its sales.
    int SetSearchFilter(std::int32_t srnr);

    Station& station_;
    StationView& view_;
    store::StatusJournal journal_;
    bool journalOpen_ = false;
    cards::CarrierIdentity lastCard_{-1, "xxx"};
    std::optional<store::SaleRecord> lastSale_;
    std::optional<server::TTIC> lastTicket_;
    // Kept between the lookup of a re-issue and its new sale.
    std::int32_t reissueGesc_ = 0;
    std::int32_t reissueDepf_ = -1;
    bool reprinted_ = false;
};

}  // namespace mirandol
