// The issue page's pickers, person-data fields and the left-over produce
// requests shown at start.
#include "station/issue_page.h"

#include "issue/texts.h"
#include "station/station.h"

namespace mirandol {

using issue::TariffPage;

// The journal works on the station's store. SettleLeftOverRequests reads it only while
// journalOpen_ holds a successful OpenJournal result.
IssuePage::IssuePage(Station& station, StationView& view)
    : station_(station), view_(view), journal_(station.store()) {}

// Field i of fields_ is field i of the view, and GetPersonField, PersonFieldKey and bFreigabeClick
// read values by that index, so this must run before them.
void IssuePage::BuildPersonFields() {
    fields_ = issue::BuiltinPersonFields();
    view_.CreatePersonFields(fields_);
}

void IssuePage::OpenJournal() {
    journalOpen_ = journal_.Open();
}

// Only the issue page's date changes here, as the date part of day. No tariff is recomputed, so
// season and price stay as they were until the next cbLiKaChange.
void IssuePage::SetValidFrom(const common::DateTime& day) {
    mutableChoice(TariffPage::Issue).validFrom = day.Date();
    view_.SetValidFrom(day.year, day.month, day.day);
}

void IssuePage::FillTariffLists() {
    const server::TQuilletSOAP* soap = station_.soap();
    lists_ = soap ? issue::BuildTariffLists(soap->Profile()) : issue::TariffLists{};
    for (TariffPage page : {TariffPage::Issue, TariffPage::PreProduction}) {
        issue::TariffChoice& c = mutableChoice(page);
        // Position 0 picks the first entry, and -1 marks an empty list with nothing to pick.
        c.cardType = lists_.cardTypes.empty() ? -1 : 0;
        c.personType = lists_.personTypes.empty() ? -1 : 0;
        view_.FillTariffPickers(page, lists_, c.cardType, c.personType);
    }
    // The empty sender recomputes only shownPage_. The other page keeps its positions until its
    // own pickers change.
    cbLiKaChange({});
}

// Recomputes shownPage_ from the profile, the lists, its stored choice and the current time.
// sender names the control that changed, or is empty. The static empty profile keeps the reference
// valid when no server object exists.
void IssuePage::cbLiKaChange(std::string_view sender) {
    static const server::TProfile kNoProfile;
    const server::TQuilletSOAP* soap = station_.soap();
    const TariffPage page = shownPage_;
    issue::TariffChoice& c = mutableChoice(page);
    const issue::TariffDisplay d = issue::ComputeTariff(soap ? soap->Profile() : kNoProfile, lists_,
                                                        page, sender, c, station_.clock().Now());
    // Without a selection the stored choice is left as it was and issuing is blocked.
    if (!d.selection) {
        view_.ShowSeasonAndPrice("", "");
        view_.SetIssueEnabled(false);
        return;
    }
    // Pickers are moved only when ComputeTariff changed a position. The computed choice then
    // replaces the stored one, deposit and date included.
    if (d.choice.cardType != c.cardType || d.choice.personType != c.personType)
        view_.SelectTariff(page, d.choice.cardType, d.choice.personType);
    c = d.choice;
    // Only the issue page sets lfdn_ and the shown validity. validTo_ keeps its last value when no
    // row matched, and issuing is enabled only with a matched row.
    if (page == TariffPage::Issue) {
        lfdn_ = d.lfdn;
        if (d.row) validTo_ = d.validTo;
        const bool selected = d.row.has_value();
        view_.ShowValidFrom(c.validFrom, d.validFromMax, selected);
        view_.ShowSeasonAndPrice(d.season, d.price);
        view_.ShowDeposit(c.deposit, d.depositEnabled);
        view_.ShowValidity(d.fromTime, d.validToCaption, validTo_, !selected);
        view_.SetIssueEnabled(selected);
    }
    // Pre-production's takeChoices reads seasons_ by the season picker's position, so it must
    // match the list shown here.
    if (page == TariffPage::PreProduction) seasons_ = d.seasons;
    view_.ShowSeasonList(d.seasons, !d.seasons.empty() && view_.CardFeedSelected());
}

void IssuePage::SelectCardType(TariffPage page, int position) {
    mutableChoice(page).cardType = position;
    // The sender names that page's picker.
    cbLiKaChange(page == TariffPage::Issue ? "cbLiKa" : "cbLiKaWL");
}

void IssuePage::SelectPersonType(TariffPage page, int position) {
    mutableChoice(page).personType = position;
    cbLiKaChange(page == TariffPage::Issue ? "cbReka" : "cbReKaWL");
}

void IssuePage::SelectTariffPositions(int cardType, int personType) {
    issue::TariffChoice& c = mutableChoice(TariffPage::Issue);
    c.cardType = cardType;
    c.personType = personType;
    view_.SelectTariff(TariffPage::Issue, cardType, personType);
    cbLiKaChange({});
}

void IssuePage::dtFromChange(const common::DateTime& day) {
    mutableChoice(TariffPage::Issue).validFrom = day.Date();
    cbLiKaChange("dtFrom");
}

void IssuePage::chbDepotClick(bool checked) {
    mutableChoice(TariffPage::Issue).deposit = checked;
    cbLiKaChange("chbDepot");
}

// The first field on page 1 with that variable wins. An unknown variable gives an empty string,
// just as an empty field does.
std::string IssuePage::GetPersonField(std::string_view variable) {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].page == 1 && fields_[i].variable == variable) return view_.PersonFieldValue(i);
    return {};
}

std::optional<char32_t> IssuePage::PersonFieldKey(std::size_t index, char32_t key) const {
    // An index past fields_ lets the key through unchanged.
    if (index >= fields_.size()) return key;
    return issue::FilterTypedKey(fields_[index], key);
}

void IssuePage::bFreigabeClick() {
    // The first missing field gets the focus, a beep and its message, and nothing is issued.
    const auto missing =
        issue::FirstMissingField(fields_, [this](std::size_t i) { return view_.PersonFieldValue(i); });
    if (missing) {
        view_.FocusPersonField(missing->index);
        view_.Beep();
        view_.InfoBox(missing->message);
        return;
    }
    // Input is off while IssueCard runs and back on after it returns.
    view_.SetIssueInputEnabled(false);
    IssueCard();
    view_.SetIssueInputEnabled(true);
}

void IssuePage::SettleLeftOverRequests() {
    if (!journalOpen_) return;
    for (const store::ProduceRequest& r : journal_.Pending(station_.settings().Qlid)) {
        // A new card's request is offered only when renewalProduced says so. When it returns
        // false, the record is already cleared.
        if (r.renews >= 0 && !renewalProduced(r)) continue;
        // Trim drops the space a missing part leaves at an end, e.g. an empty akad with vorn "A"
        // and nacn "B" gives "A B".
        std::string holder = issue::Trim(r.akad + " " + r.vorn + " " + r.nacn);
        // chid 12 reads as a paper ticket. Any other gives e.g. "Karte 3-77" for chid 3 and kcnr
        // "77".
        std::string card = r.chid == 12 ? "Papierticket" : issue::Format("Karte %d-", r.chid) + r.kcnr;
        const std::string what =
            r.renews >= 0 ? issue::Format("Für diese neue Karte zur Seriennummer %d vom ", r.srnr)
                          : std::string("Für diese Kartenproduktion vom ");
        const std::string text =
            what + issue::FormatDayTime(r.sent) +
            " wurde kein Verkauf gespeichert (Programmabbruch):\n" + r.lika + ", " + r.reka +
            ", gültig ab " + issue::FormatDay(r.fdat) + ", " + holder + ", " + card +
            issue::Format(", Preis %.2f EUR.", r.prei) +
            "\nBitte beim Gästekartenserver prüfen, ob das Ticket produziert wurde.\n"
            "Als erledigt markieren?";
        // A record is cleared only on yes. Otherwise it is asked about again at the next settling.
        if (view_.QuestionBox(text)) journal_.Clear(r.id);
    }
}

// A new card's request left over: the server tells by the old ticket's
// status whether it produced the new one. Not produced: the record is
// settled and the operator told. Produced (or the server cannot tell): the
// old sale follows the server, and the new ticket, which the store lacks,
// is shown like any other left-over request.
bool IssuePage::renewalProduced(const store::ProduceRequest& r) {
    server::TQuilletSOAP* soap = station_.soap();
    // No server object, no answer or a nonzero result counts as produced, so the request is shown
    // to the operator.
    if (!soap || !soap->TicketInfo(r.srnr) || soap->ResultCode() != 0) return true;
    if (soap->TicketInfoRecord().stat == store::tsReNewed) {
        station_.store().SetSaleStatus(r.renews, store::tsReNewed);
        return true;
    }
    view_.InfoBox(issue::Format("Die neue Karte für die Seriennummer %d vom ", r.srnr) +
                  issue::FormatDayTime(r.sent) +
                  " wurde nicht produziert (Programmabbruch).");
    journal_.Clear(r.id);
    return false;
}

}  // namespace mirandol
