// The issue page's logic, the station's main workflow: the tariff pickers
// with validity and price (FillTariffLists, cbLiKaChange), the person-data
// fields, "Karte &ausstellen" (bFreigabeClick, IssueCard), the write or print
// of the ticket, the confirmation to the server (ConfirmProduction) and the
// settings dialog's test print. The main window forwards its events here;
// everything runs on the window thread.
//
// A sale row moves 1 -> 7 -> 2 within one IssueCard: 1 once the server has
// produced the ticket, 7 as soon as the card is written or the ticket
// printed, 2 when the server confirmed. A station that stops in between
// leaves the row at the status that says what is left to do (1: write or
// print; 7: confirm, done at the next login). A produce request is recorded
// before it is sent and cleared when its sale is stored, so a request whose
// outcome never reached the store is shown at the next start.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_device.h"
#include "issue/paper_ticket.h"
#include "issue/person_fields.h"
#include "issue/tariff.h"
#include "store/produce_journal.h"

namespace mirandol {

class CardOperation;
class Station;
class StationView;

class IssuePage {
  public:
    IssuePage(Station& station, StationView& view);

    // Start-up: the person-data field definitions and their controls; the
    // journal of produce requests once the store is open.
    void BuildPersonFields();
    void OpenJournal();

    // The page the main window shows; cbLiKaChange works on its pickers.
    void SetShownPage(issue::TariffPage page) { shownPage_ = page; }
    issue::TariffPage shownPage() const { return shownPage_; }
    // "Gültig ab", set by the station (start, new day).
    void SetValidFrom(const common::DateTime& day);

    void FillTariffLists();
    // cbLiKaChange with the changed control's name (empty: none).
    void cbLiKaChange(std::string_view sender);
    // The operator's changes: a picker, the start day, the deposit box.
    void SelectCardType(issue::TariffPage page, int position);
    void SelectPersonType(issue::TariffPage page, int position);
    void dtFromChange(const common::DateTime& day);
    void chbDepotClick(bool checked);

    // The value of the person-data field of page 1 with this variable name.
    std::string GetPersonField(std::string_view variable);
    // What a key typed into field `index` puts there (input rules); none: dropped.
    std::optional<char32_t> PersonFieldKey(std::size_t index, char32_t key) const;

    void bFreigabeClick();
    void IssueCard();
    void ConfirmProduction(std::int64_t rowId, std::int32_t printKind, std::int32_t srnr,
                           bool deposit, const std::string& cardTypeText,
                           const std::string& personTypeText, const cards::CarrierIdentity& card);
    issue::PrintOutcome PrintTicketOnWindowsPrinter(bool deposit, bool test, std::int32_t srnr,
                                                    const server::TTicketResponse& ticket);

    // ---- steps the card maintenance shares ----------------------------------
    // The sale row of a produce reply's ticket with serial number `srnr`.
    static store::NewSale SaleOf(std::int32_t srnr, const server::TTicketResponse& ticket,
                                 std::int32_t tznr, std::int32_t tpnr, std::int32_t gesc,
                                 std::int32_t depf, const cards::CarrierIdentity& card);
    // A produce request sent with its record in the journal (`recorded`, -1
    // when the journal failed): the record stays until the sale is stored,
    // unless the server refused the request, which says for sure that nothing
    // was produced. True when the server produced the ticket (`send` answered
    // and ResultCode is the serial number).
    bool SendRecorded(const store::ProduceRequest& request, std::int64_t& recorded,
                      const std::function<bool()>& send);
    // A ticket the server produced, stored at 1: "Appl ID" and "Comp ID"
    // follow the ticket, the row is inserted and the journal's record of its
    // request (`recorded`, -1: none) cleared; the lists follow. The row id,
    // or -1 when the store failed.
    std::int64_t StoreProducedSale(const store::NewSale& sale, std::int64_t recorded);
    // The entitlement written to the card the operation read, then the
    // production confirmed; a card not written keeps its sale at 1 and the
    // status panel says why.
    void WriteAndConfirm(CardOperation& operation, std::int64_t rowId, std::int32_t srnr,
                         const std::string& imrf, const std::string& cardTypeText,
                         const std::string& personTypeText);
    // The paper ticket printed, then the production confirmed; a ticket not
    // printed keeps its sale at 1 and the status panel says why.
    void PrintAndConfirm(bool deposit, std::int64_t rowId, std::int32_t srnr,
                         const server::TTicketResponse& ticket, const std::string& cardTypeText,
                         const std::string& personTypeText);
    // Both pickers of the issue page put on these positions, as the card
    // maintenance chooses them for a re-issue, then cbLiKaChange without a
    // sender.
    void SelectTariffPositions(int cardType, int personType);
    // The settings dialog's "Testausdruck A4" with the dialog's printer and
    // corrections (X and Y as typed).
    void TestPrint(const std::string& printer, const std::string& x, const std::string& y);

    // At start: produce requests whose sale never reached the store, each
    // shown with the holder's data until the operator marks it as settled.
    void SettleLeftOverRequests();

    const issue::TariffLists& lists() const { return lists_; }
    const issue::TariffChoice& choice(issue::TariffPage page) const {
        return choice_[static_cast<std::size_t>(page)];
    }
    std::int32_t lfdn() const { return lfdn_; }
    // The seasons cbSaisonWL shows (the pre-production page's last change).
    const std::vector<issue::SeasonEntry>& seasons() const { return seasons_; }
    const std::vector<issue::TMasken>& personFields() const { return fields_; }
    // The row id of the last sale this page stored (-1: none).
    std::int64_t lastSaleId() const { return lastSaleId_; }
    // The layer of this operator's entitlement found on the last card.
    std::int32_t entitlementLayer() const { return entitlementLayer_; }
    store::ProduceJournal& journal() { return journal_; }

  private:
    issue::TariffChoice& mutableChoice(issue::TariffPage page) {
        return choice_[static_cast<std::size_t>(page)];
    }
    issue::PaperTicketStation paperStation() const;
    bool renewalProduced(const store::ProduceRequest& request);

    Station& station_;
    StationView& view_;
    store::ProduceJournal journal_;
    bool journalOpen_ = false;
    std::vector<issue::TMasken> fields_;
    issue::TariffLists lists_;
    std::array<issue::TariffChoice, 2> choice_{};
    issue::TariffPage shownPage_ = issue::TariffPage::Issue;
    std::int32_t lfdn_ = -1;
    std::vector<issue::SeasonEntry> seasons_;
    std::string validTo_;  // pTo keeps its text while no row applies
    std::int64_t lastSaleId_ = -1;
    std::int32_t entitlementLayer_ = -1;
};

}  // namespace mirandol
