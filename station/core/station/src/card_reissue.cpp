// The re-issue of a sale: its paper ticket printed again, its prepared
// ticket written onto its card ("Karte schreiben"), or a new card for its
// serial number ("Karte Neu"). Writing, printing, storing and confirming are
// the issue workflow's own steps.
#include "cards/entitlement.h"
#include "cards/rfid_thread.h"
#include "issue/texts.h"
#include "station/card_maintenance.h"
#include "station/card_operation.h"
#include "station/station.h"

namespace mirandol {

namespace {

using issue::Format;

constexpr int32_t kPaperCarrier = 12;

// The ticket values a sale row keeps of its produce reply.
server::TTicketResponse ticketOf(const store::SaleRecord& s) {
    server::TTicketResponse t;
    t.hotl = s.hotl;
    t.lika = s.lika;
    t.reka = s.reka;
    t.akad = s.akad;
    t.vorn = s.vorn;
    t.nacn = s.nacn;
    t.imaq = s.imaq;
    t.imbc = s.imbc;
    t.imrf = s.imrf;
    t.bpbz = s.bpbz;
    t.mdid = s.mdid;
    t.fdat = s.fdat;
    t.tdat = s.tdat;
    t.prei = s.prei;
    return t;
}

// The position of the first picker entry whose profile row has `number`;
// -1 without one.
template <typename Row, typename Number>
int pickerPosition(const std::vector<issue::PickerEntry>& entries, const std::vector<Row>& rows,
                   Number Row::*field, int32_t number) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].row < rows.size() && rows[entries[i].row].*field == number)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

void CardMaintenance::btnReproduceClick(const lists::SaleKeys& selected) {
    if (selected.id == 0 ||
        (selected.stat != store::tsInProduction && selected.stat != store::tsProduced))
        return;
    reprinted_ = false;
    lastSale_ = station_.store().FindSaleById(selected.id);
    if (!lastSale_) return;
    const store::SaleRecord& sale = *lastSale_;
    const bool deposit = sale.depf != store::kNoDeposit;
    const int32_t printKind = sale.ptyp.value_or(-1);
    // A Windows-printer station prints its paper tickets that were never
    // printed ("Karte drucken") the same way.
    const bool paper =
        printKind == store::pkWindowsPrinter || (printKind == -1 && sale.chid == kPaperCarrier &&
                                                 station_.settings().GerType == gtWindowsPrinter);
    if (paper) {
        reprintPaperTicket(sale, deposit);
        return;
    }

    lastCard_ = {sale.chid, sale.kcnr};
    const std::string cardTypeText = CardTypeName(sale.tznr, sale.lika);
    const std::string personTypeText = PersonTypeName(sale.tpnr, sale.reka);
    reissueGesc_ = sale.gesc;
    reissueDepf_ = sale.depf;
    if (!selectTariffOf(sale)) return;
    const server::TTicketResponse ticket = ticketOf(sale);
    if (sale.stat == store::tsInProduction)
        RewriteCard(sale.id, sale.srnr, ticket, cardTypeText, personTypeText);
    else
        ReplaceCard(sale.id, sale.srnr, ticket, cardTypeText, personTypeText);
}

// The issue page's pickers on the sale's card type and person type, which a
// new sale takes over; false (with the box) when the tariff no longer has them.
bool CardMaintenance::selectTariffOf(const store::SaleRecord& sale) {
    static const server::TProfile kNoProfile;
    const server::TProfile& profile = station_.soap() ? station_.soap()->Profile() : kNoProfile;
    IssuePage& page = station_.issuePage();
    const int cardType =
        pickerPosition(page.lists().cardTypes, profile.cardTypes, &server::TTCZ::tznr, sale.tznr);
    if (cardType < 0) {
        view_.ErrorBox("Karte Neu für diese Gültigkeitsdauer nicht mehr möglich!");
        return false;
    }
    const int personType = pickerPosition(page.lists().personTypes, profile.personCategories,
                                          &server::TTCP::tpnr, sale.tpnr);
    if (personType < 0) {
        view_.ErrorBox("Karte Neu für diesen Personentyp nicht mehr möglich!");
        return false;
    }
    page.SelectTariffPositions(cardType, personType);
    return true;
}

void CardMaintenance::reprintPaperTicket(const store::SaleRecord& sale, bool deposit) {
    CardOperation operation(station_);  // disconnects at its end
    if (!operation.Connect()) return;
    const server::TTicketResponse ticket = ticketOf(sale);
    IssuePage& page = station_.issuePage();
    if (sale.stat == store::tsProduced) {
        // A reprint changes nothing and tells nothing, printed or not.
        const issue::PrintOutcome printed =
            page.PrintTicketOnWindowsPrinter(deposit, false, sale.srnr, ticket);
        station_.SetLastResult(printed.result);
        reprinted_ = printed.printed;
    } else {
        // A sale whose ticket was never printed is finished as the issue does.
        page.PrintAndConfirm(deposit, sale.id, sale.srnr, ticket, sale.lika, sale.reka);
    }
}

void CardMaintenance::RewriteCard(int64_t id, int32_t srnr, const server::TTicketResponse& ticket,
                                  const std::string& cardTypeText,
                                  const std::string& personTypeText) {
    CardOperation operation(station_);
    if (!operation.Connect()) return;
    const StationSettings& settings = station_.settings();
    const int feed = CardOperation::IssueFeed(settings.GerType, settings.DeviceExternalAntenna);
    // Only the card recorded in the sale takes its ticket.
    if (!operation.WaitForCard(feed, cards::TRFIDThread::kSameCard,
                               [this](cards::TRFIDThread& t) { t.remembered = lastCard_; }))
        return;
    lastCard_ = operation.card();
    station_.issuePage().WriteAndConfirm(operation, id, srnr, ticket.imrf, cardTypeText,
                                         personTypeText);
}

void CardMaintenance::ReplaceCard(int64_t id, int32_t srnr, const server::TTicketResponse& ticket,
                                  const std::string& cardTypeText,
                                  const std::string& personTypeText) {
    if (!view_.QuestionBox(
            Format("Wollen Sie wirklich eine neue Karte für die Seriennummer %d ausgeben?", srnr)))
        return;
    CardOperation operation(station_);
    if (!operation.Connect()) return;
    const auto card = newCard(operation);
    if (!card) return;

    IssuePage& page = station_.issuePage();
    server::TQuilletSOAP& soap = *station_.soap();
    store::ProduceRequest request;
    request.qlid = station_.settings().Qlid;
    request.lika = cardTypeText;
    request.reka = personTypeText;
    request.prei = ticket.prei;
    request.gesc = reissueGesc_;
    request.akad = ticket.akad;
    request.vorn = ticket.vorn;
    request.nacn = ticket.nacn;
    request.fdat = ticket.fdat;
    request.depf = reissueDepf_;
    request.chid = card->type;
    request.kcnr = card->serial;
    request.renews = id;
    request.srnr = srnr;
    int64_t recorded = -1;
    if (!page.SendRecorded(request, recorded, [&] {
            return soap.ProduceNewCard(srnr, card->type, card->type != kPaperCarrier, card->serial);
        })) {
        view_.SetIssueStatusLines(soap.ErrorText(),
                                  Format("Fehler %d bei der Kartenproduktion", soap.ResultCode()));
        view_.ShowIssueStatus("", PanelColour::LightRed);
        return;
    }

    const int32_t newSrnr = soap.ResultCode();
    const server::TTicketResponse produced = soap.ProduceResponse().ticket;
    const int64_t newId = storeRenewal(id, newSrnr, produced, *card, recorded);
    if (newId == store::kNoRowId) return;
    if (station_.settings().GerType == gtWindowsPrinter)
        page.PrintAndConfirm(page.choice(issue::TariffPage::Issue).deposit, newId, newSrnr,
                             produced, cardTypeText, personTypeText);
    else
        page.WriteAndConfirm(operation, newId, newSrnr, produced.imrf, cardTypeText,
                             personTypeText);
}

// The new card at the reader, without an entitlement of this operator (a
// paper ticket on a Windows-printer station); none: the operation stops.
std::optional<cards::CarrierIdentity> CardMaintenance::newCard(CardOperation& operation) {
    const StationSettings& settings = station_.settings();
    const int type = settings.GerType;
    if (type == gtWindowsPrinter) return cards::CarrierIdentity{kPaperCarrier, "0"};
    const int feed = CardOperation::IssueFeed(type, settings.DeviceExternalAntenna);
    if (!operation.WaitForCard(feed, cards::TRFIDThread::kAnyCard, [](cards::TRFIDThread& t) {
            t.prompt = "Bitte die neue Karte zum Lesegerät halten";
        }))
        return std::nullopt;
    lastCard_ = operation.card();
    int32_t layer = -1;
    if (cards::HasOwnEntitlement(station_.binding(), operation.track(),
                                 {settings.ApplId, settings.CompId}, layer)) {
        view_.SetIssueStatusLines("", "");
        view_.ShowIssueStatus("Auf dieser Karte existiert bereits eine Berechtigung!",
                              PanelColour::LightRed);
        return std::nullopt;
    }
    view_.SetWaitingMessage("Ticket wird produziert ...");
    return lastCard_;
}

// The old sale renewed, the new one stored at 1 with the card type and
// person type the pickers hold (the old sale's) and the old gender and
// deposit marker. The new row's id, or -1.
int64_t CardMaintenance::storeRenewal(int64_t oldId, int32_t newSrnr,
                                      const server::TTicketResponse& produced,
                                      const cards::CarrierIdentity& card, int64_t recorded) {
    station_.store().SetSaleStatus(oldId, store::tsReNewed);
    IssuePage& page = station_.issuePage();
    const issue::TariffChoice& choice = page.choice(issue::TariffPage::Issue);
    const server::TProfile& profile = station_.soap()->Profile();
    const int32_t tznr =
        profile.cardTypes[page.lists().cardTypes[std::size_t(choice.cardType)].row].tznr;
    const int32_t tpnr =
        profile.personCategories[page.lists().personTypes[std::size_t(choice.personType)].row].tpnr;
    const int64_t newId = page.StoreProducedSale(
        IssuePage::SaleOf(newSrnr, produced, tznr, tpnr, reissueGesc_, reissueDepf_, card),
        recorded);
    return newId;
}

}  // namespace mirandol
