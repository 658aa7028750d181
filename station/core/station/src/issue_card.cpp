// IssueCard: from "Karte &ausstellen" to the confirmed sale, with the write
// of the entitlement or the print of the paper ticket, the confirmation to
// the server and the settings dialog's test print.
#include <algorithm>

#include "cards/entitlement.h"
#include "cards/rfid_thread.h"
#include "issue/texts.h"
#include "station/card_operation.h"
#include "station/issue_page.h"
#include "station/program_version.h"
#include "station/station.h"

namespace mirandol {

namespace {

using issue::Format;
using issue::TariffPage;

constexpr int32_t kPaperCarrier = 12;  // carrier type of a paper ticket
constexpr int32_t kProduceMode = 2;    // pmod of a sale at the station

int32_t wholeNumberOr(const std::string& text, int32_t fallback) {
    return ParseWholeNumber(text, fallback);
}

}  // namespace

store::NewSale IssuePage::SaleOf(int32_t srnr, const server::TTicketResponse& t, int32_t tznr,
                                int32_t tpnr, int32_t gesc, int32_t depf,
                                const cards::CarrierIdentity& card) {
    store::NewSale s;
    s.srnr = srnr;
    s.hotl = t.hotl;
    s.tznr = tznr;
    s.tpnr = tpnr;
    s.lika = t.lika;
    s.reka = t.reka;
    s.akad = t.akad;
    s.vorn = t.vorn;
    s.nacn = t.nacn;
    s.gesc = gesc;
    s.imaq = t.imaq;
    s.imbc = t.imbc;
    s.imrf = t.imrf;
    s.apid = t.apid;
    s.gsnr = t.gsnr;
    s.kanr = t.kanr;
    s.lfnr = t.srnr;
    s.bpbz = t.bpbz;
    s.mdid = t.mdid;
    s.fdat = t.fdat;
    s.tdat = t.tdat;
    s.prei = t.prei;
    s.depf = depf;
    s.chid = card.type;
    s.kcnr = card.serial;
    return s;
}

void IssuePage::IssueCard() {
    view_.SetIssueStatusLines("", "");
    view_.ShowIssueStatus("", PanelColour::ButtonFace);
    const issue::TariffChoice choice = this->choice(TariffPage::Issue);
    // A picker at -1 (nothing chosen) or past the end of its list counts as no choice, and the
    // issue then does nothing at all.
    auto selected = [](int pos, std::size_t size) { return pos >= 0 && std::size_t(pos) < size; };
    if (!selected(choice.cardType, lists_.cardTypes.size()) ||
        !selected(choice.personType, lists_.personTypes.size()))
        return;
    StationSettings& settings = station_.settings();
    // Without an operator id, or with a stored PIN that decrypts to nothing, the settings are
    // applied instead of a card being issued.
    if (settings.Qlid == 0 || station_.DecryptSetting(settings.PincEncrypted).empty()) {
        station_.ApplySettings();
        return;
    }
    // A new login is tried only when the station is not logged in; if it fails, the client's error
    // text and result code are shown in red.
    if (!station_.loggedIn() && !station_.LogInAgain()) {
        view_.SetIssueStatusLines(station_.soap()->ErrorText(),
                                  Format("Fehler %d beim Login!", station_.soap()->ResultCode()));
        view_.ShowIssueStatus("", PanelColour::LightRed);
        return;
    }
    server::TQuilletSOAP& soap = *station_.soap();
    const server::TProfile& profile = soap.Profile();
    // Picker entries point into the profile by row; if a row lies beyond the profile's lists, the
    // issue stops without a message.
    const std::size_t cardRow = lists_.cardTypes[std::size_t(choice.cardType)].row;
    const std::size_t personRow = lists_.personTypes[std::size_t(choice.personType)].row;
    if (cardRow >= profile.cardTypes.size() || personRow >= profile.personCategories.size()) return;
    const server::TTCZ& cardType = profile.cardTypes[cardRow];
    const server::TTCP& personType = profile.personCategories[personRow];

    // Only the date of the chosen start is used, both for the price lookup and later as fdat; a
    // card type and person type without a price row for that day abort with a panel text and a
    // warning box.
    const common::DateTime day = choice.validFrom.Date();
    const auto row = issue::FindPriceRow(profile, cardType.tznr, personType.tpnr, day);
    if (!row) {
        view_.ShowIssueStatus("Ungültige Kartenkombination!", PanelColour::LightRed);
        view_.WarningBox("Abbruch - ungültige Kartenkombination!");
        return;
    }
    const server::TTCT& price = profile.prices[*row];
    // A deposit sale stores the price row's lfdn as its deposit marker; any other sale stores
    // kNoDeposit.
    const int32_t depf = choice.deposit ? price.lfdn : store::kNoDeposit;
    // Gender is stored as the person field's number plus one, so a field read as 0 or falling back
    // to 0 gives 1.
    const int32_t gesc = wholeNumberOr(GetPersonField("GESCHLECHT"), 0) + 1;

    // The operation stays open until the write at the end, which WriteAndConfirm receives; it
    // disconnects when IssueCard returns.
    CardOperation operation(station_);
    if (!operation.Connect()) return;
    const int type = settings.GerType;
    // A Windows-printer station waits for no card: its carrier is a paper ticket, type 12 with
    // serial "0".
    cards::CarrierIdentity card{kPaperCarrier, "0"};
    if (type != gtWindowsPrinter) {
        const int feed = CardOperation::IssueFeed(type, settings.DeviceExternalAntenna);
        if (!operation.WaitForCard(feed, cards::TRFIDThread::kAnyCard)) return;
        card = operation.card();
        // A card that already carries an entitlement under this station's application and company
        // ids is refused before anything is produced; the layer found is kept in
        // entitlementLayer_.
        if (cards::HasOwnEntitlement(station_.binding(), operation.track(),
                                     {settings.ApplId, settings.CompId}, entitlementLayer_)) {
            view_.ShowIssueStatus("Auf dieser Karte existiert bereits eine Berechtigung!",
                                  PanelColour::LightRed);
            return;
        }
        view_.SetWaitingMessage("Ticket wird produziert ...");
    }

    // The request repeats the produce call's arguments because it is what the journal records
    // before the call is sent.
    store::ProduceRequest request;
    request.qlid = settings.Qlid;
    request.tznr = cardType.tznr;
    request.tpnr = personType.tpnr;
    request.lika = cardType.tzbz;
    request.reka = personType.tpbz;
    request.prei = price.prei;
    request.gesc = gesc;
    request.akad = GetPersonField("TITEL");
    request.vorn = GetPersonField("VORNAME");
    request.nacn = GetPersonField("NACHNAME");
    request.fdat = day;
    request.depf = depf;
    request.chid = card.type;
    request.kcnr = card.serial;
    int64_t recorded = -1;
    // The last argument is true for a real carrier and false for a paper ticket.
    const bool produced = SendRecorded(request, recorded, [&] {
        return soap.Produce(cardType.tznr, personType.tpnr, price.prei, kProduceMode, gesc,
                            request.akad, request.vorn, request.nacn, day, depf, card.type,
                            card.serial, card.type != kPaperCarrier);
    });
    if (!produced) {
        view_.ShowIssueStatus(Format("Fehler %d (%s) bei der Kartenproduktion", soap.ResultCode(),
                                     soap.ErrorText().c_str()),
                              PanelColour::LightRed);
        return;
    }
    // After a successful produce, the result code is the new ticket's serial number.
    const int32_t srnr = soap.ResultCode();
    const server::TTicketResponse ticket = soap.ProduceResponse().ticket;
    // If the insert fails, the id is not a row, yet the write or print and the server confirmation
    // still go ahead; ConfirmProduction then skips the row updates.
    const int64_t id = StoreProducedSale(
        SaleOf(srnr, ticket, cardType.tznr, personType.tpnr, gesc, depf, card), recorded);
    if (type == gtWindowsPrinter)
        PrintAndConfirm(choice.deposit, id, srnr, ticket, cardType.tzbz, personType.tpbz);
    else
        WriteAndConfirm(operation, id, srnr, ticket.imrf, cardType.tzbz, personType.tpbz);
}

// The request is journaled first, when the journal is open, so that a request whose answer was
// lost stays on record; on success the record stays open, and StoreProducedSale clears it once the
// sale row exists.
bool IssuePage::SendRecorded(const store::ProduceRequest& request, int64_t& recorded,
                             const std::function<bool()>& send) {
    recorded = journalOpen_ ? journal_.Record(request) : -1;
    const server::TQuilletSOAP& soap = *station_.soap();
    const bool answered = send();
    // The test is >= 0 rather than == 0 because a positive result code carries the new serial
    // number.
    if (answered && soap.ResultCode() >= 0) return true;
    // Only a refusal the server sent says for sure that nothing was
    // produced; a request without a readable answer stays recorded.
    if (answered && recorded >= 0) journal_.Clear(recorded);
    return false;
}

// If the produced ticket's application or company id differs from the settings, the station takes
// it over before the row is inserted.
int64_t IssuePage::StoreProducedSale(const store::NewSale& sale, int64_t recorded) {
    StationSettings& settings = station_.settings();
    if (sale.apid != settings.ApplId || sale.gsnr != settings.CompId)
        station_.TakeOverCarrierIds(sale.apid, sale.gsnr);
    const int64_t id = station_.store().InsertSale(settings.Qlid, sale);
    // The journal record is cleared only after a successful insert, so a produce whose row could
    // not be stored stays recorded.
    if (id >= 0 && recorded >= 0) journal_.Clear(recorded);
    lastSaleId_ = id;
    station_.SalesChanged();
    view_.ProcessEvents();
    return id;
}

// The ticket's imrf is written onto the card under the configured application and company ids. A
// non-negative result is confirmed as a carrier sale without deposit. A failure is logged and
// shown in red, and the stored row is left unchanged.
void IssuePage::WriteAndConfirm(CardOperation& operation, int64_t rowId, int32_t srnr,
                                const std::string& imrf, const std::string& cardTypeText,
                                const std::string& personTypeText) {
    const StationSettings& settings = station_.settings();
    const int32_t r = cards::WriteTicketToCarrier(operation.device(), operation.track(),
                                                  operation.card(), imrf,
                                                  {settings.ApplId, settings.CompId},
                                                  station_.clock());
    if (r >= 0) {
        ConfirmProduction(rowId, store::pkCarrier, srnr, false, cardTypeText, personTypeText,
                          operation.card());
        return;
    }
    station_.LogDeviceFailure("write entitlement", r);
    view_.SetIssueStatusLines("", "");
    view_.ShowIssueStatus(Format("Fehler %d beim Beschreiben des Datenträgers", r),
                          PanelColour::LightRed);
}

// Only a printed ticket is confirmed, with the deposit flag passed on and the paper carrier
// 12/"0"; otherwise the printer's reason and result are shown in red.
void IssuePage::PrintAndConfirm(bool deposit, int64_t rowId, int32_t srnr,
                                const server::TTicketResponse& ticket,
                                const std::string& cardTypeText,
                                const std::string& personTypeText) {
    const issue::PrintOutcome printed = PrintTicketOnWindowsPrinter(deposit, false, srnr, ticket);
    if (printed.printed) {
        ConfirmProduction(rowId, store::pkWindowsPrinter, srnr, deposit, cardTypeText,
                          personTypeText, {kPaperCarrier, "0"});
        return;
    }
    view_.SetIssueStatusLines(printed.reason, "");
    view_.ShowIssueStatus(Format("Fehler %d beim Drucken", printed.result), PanelColour::LightRed);
}

// The row is first marked produced-not-committed and only then reported to the server. Success
// moves the row to tsProduced with a light-green panel. Any other answer leaves it not committed,
// with a green panel that shows the code and text. With kNoRowId, only the server is told.
void IssuePage::ConfirmProduction(int64_t rowId, int32_t printKind, int32_t srnr, bool deposit,
                                  const std::string& cardTypeText,
                                  const std::string& personTypeText,
                                  const cards::CarrierIdentity& card) {
    store::SalesStore& store = station_.store();
    // The ticket exists now: should the station stop before the server has
    // heard of it, the row says so and the next login confirms it.
    if (rowId != store::kNoRowId)
        store.UpdateSaleStatus(rowId, store::tsProducedNotCommitted, printKind);
    server::TQuilletSOAP& soap = *station_.soap();
    // A deposit sale is reported to the server as produced-not-committed, while its row still
    // becomes tsProduced once the server accepts.
    const int32_t serverStatus = deposit ? store::tsProducedNotCommitted : store::tsProduced;
    std::string message;
    PanelColour colour;
    if (soap.SetStatus(std::to_string(srnr), serverStatus, card.type, card.serial) &&
        soap.ResultCode() == 0) {
        if (rowId != store::kNoRowId) store.SetSaleStatus(rowId, store::tsProduced, printKind);
        message = cardTypeText + " " + personTypeText + " produziert";
        colour = PanelColour::LightGreen;
    } else {
        if (rowId != store::kNoRowId)
            store.SetSaleStatus(rowId, store::tsProducedNotCommitted, printKind);
        message = cardTypeText + " " + personTypeText +
                  Format(" produziert (%d/%s)", soap.ResultCode(), soap.ErrorText().c_str());
        colour = PanelColour::Green;
    }
    station_.SalesChanged();
    view_.SetIssueStatusLines("", "");
    view_.ShowIssueStatus(message, colour);
}

// Without a client, the profile points at a static empty one, so a print before the first login
// still has a profile to read.
issue::PaperTicketStation IssuePage::paperStation() const {
    static const server::TProfile kNoProfile;
    issue::PaperTicketStation s;
    s.binding = &station_.binding();
    s.deviceHandle = station_.deviceHandle();
    s.settings = &station_.settings();
    s.profile = station_.soap() ? &station_.soap()->Profile() : &kNoProfile;
    s.folder = station_.folder();
    s.programVersion = ProgramVersion();
    return s;
}

// A failed print is logged with the printer name, the result and, when there is one, the reason.
issue::PrintOutcome IssuePage::PrintTicketOnWindowsPrinter(bool deposit, bool test, int32_t srnr,
                                                           const server::TTicketResponse& ticket) {
    issue::PrintOutcome outcome =
        issue::PrintTicketOnWindowsPrinter(paperStation(), {deposit, test, srnr, ticket});
    if (!outcome.printed)
        station_.log().Failure(
            "print", "paper ticket on \"" + station_.settings().Standarddrucker +
                         "\": result " + std::to_string(outcome.result) +
                         (outcome.reason.empty() ? "" : ": " + outcome.reason));
    return outcome;
}

// The trial printer and corrections are put into the settings for one print; x and y fall back to
// 0 when they are not whole numbers. The device is reconnected so that it opens that printer. A
// test ticket is printed, valid from now for one day, and then the saved values are restored.
void IssuePage::TestPrint(const std::string& printer, const std::string& x, const std::string& y) {
    StationSettings& settings = station_.settings();
    const std::string savedPrinter = settings.Standarddrucker;
    const int savedX = settings.XKorrektur, savedY = settings.YKorrektur;
    settings.Standarddrucker = printer;
    settings.XKorrektur = ParseWholeNumber(x, 0);
    settings.YKorrektur = ParseWholeNumber(y, 0);
    station_.DisconnectDevice();
    station_.ConnectDevice();

    server::TTicketResponse ticket;
    const std::string member = station_.soap() ? station_.soap()->Profile().contact.name : "";
    // The hotel line shows the profile's contact name, or a fixed maker name when there is none.
    ticket.hotl = member.empty() ? "Norvale Computer" : member;
    const common::DateTime now = station_.clock().Now();
    ticket.fdat = now;
    ticket.tdat = common::AddDays(now, 1);
    ticket.imaq = kMakerWebAddress;
    const issue::PrintOutcome printed = PrintTicketOnWindowsPrinter(false, true, 0, ticket);
    if (printed.printed)
        view_.InfoBox("Ausdruck ist nun erfolgt - Bitte prüfen Sie die Position und Qualität des Tickets");
    else
        view_.WarningBox(Format("Fehler %d beim Drucken", printed.result) +
                         (printed.reason.empty() ? "" : "\n" + printed.reason));

    // The saved settings are restored whether or not the print succeeded, since nothing above
    // returns early.
    settings.Standarddrucker = savedPrinter;
    settings.XKorrektur = savedX;
    settings.YKorrektur = savedY;
    // A connection check with the restored printer, closed again like every
    // other (the dialog may still be cancelled).
    station_.DisconnectDevice();
    station_.ConnectDevice();
    station_.DisconnectDevice();
}

}  // namespace mirandol
