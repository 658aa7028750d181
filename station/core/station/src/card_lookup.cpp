// "Karte lesen" and the card lookup it shares with the cancellation; the
// names of card types and person types; the sales list around the card
// maintenance.
#include "cards/rfid_thread.h"
#include "issue/texts.h"
#include "station/card_maintenance.h"
#include "station/card_operation.h"
#include "station/station.h"

namespace mirandol {

CardMaintenance::CardMaintenance(Station& station, StationView& view)
    : station_(station), view_(view), journal_(station.store()) {}

void CardMaintenance::OpenJournal() {
    journalOpen_ = journal_.Open();
}

int CardMaintenance::cardReadFeed() const {
    const int type = station_.settings().GerType;
    return type == gtReadomatV2i || type == gtReadomatGate ? cfInternal : cfExternalAntenna;
}

void CardMaintenance::btnReadClick() {
    if (station_.settings().GerType == gtWindowsPrinter) return;  // no reader
    CardOperation operation(station_);
    if (!operation.Connect()) return;
    const bool read = operation.WaitForCard(cardReadFeed(), cards::TRFIDThread::kAnyCard);
    view_.CloseWaiting();
    if (!read) return;
    lastCard_ = operation.card();
    if (!LookUpCard(lastCard_))
        view_.ErrorBox(issue::Format("Karte %d-%s wurde nicht in der Datenbank gefunden!",
                                     lastCard_.type, lastCard_.serial.c_str()));
}

std::optional<store::SaleRecord> CardMaintenance::LookUpCard(const cards::CarrierIdentity& card) {
    StationSettings& settings = station_.settings();
    // A store error counts as not found.
    lastSale_ = station_.store().FindSaleByCarrier(settings.Qlid, card.type, card.serial);
    lastTicket_.reset();
    if (!lastSale_) return std::nullopt;
    // The card's entitlement was written under the sale's application and
    // company; they count from now on (in memory only).
    settings.ApplId = lastSale_->apid;
    settings.CompId = lastSale_->gsnr;
    SelectSaleRow(lastSale_->id, lastSale_->srnr);
    return lastSale_;
}

namespace {

// The name of the profile row whose number is `number`; `fallback` without one.
template <typename Row>
std::string nameIn(const std::vector<Row>& rows, int32_t Row::*number, std::string Row::*name,
                   int32_t wanted, const std::string& fallback) {
    for (const Row& row : rows)
        if (row.*number == wanted) return row.*name;
    return fallback;
}

}  // namespace

std::string CardMaintenance::CardTypeName(std::int32_t tznr, const std::string& fallback) const {
    const server::TQuilletSOAP* soap = station_.soap();
    if (!soap) return fallback;
    return nameIn(soap->Profile().cardTypes, &server::TTCZ::tznr, &server::TTCZ::tzbz, tznr,
                  fallback);
}

std::string CardMaintenance::PersonTypeName(std::int32_t tpnr, const std::string& fallback) const {
    const server::TQuilletSOAP* soap = station_.soap();
    if (!soap) return fallback;
    return nameIn(soap->Profile().personCategories, &server::TTCP::tpnr, &server::TTCP::tpbz, tpnr,
                  fallback);
}

// ---- the sales list ----------------------------------------------------------
// The main window's list and its card buttons are not part of the station's
// logic yet; until they are, the search filter reads the store directly and
// the list's other steps have nothing to show.

int CardMaintenance::SetSearchFilter(std::int32_t srnr) {
    store::SalesFilter filter;
    filter.bySerial = true;
    filter.serial = srnr;
    searchDetails_.reset();
    auto rows = station_.store().SalesList(station_.settings().Qlid, filter);
    if (!rows) return 0;
    for (rows->First(); !rows->Eof(); rows->Next())
        searchDetails_ = store::SalesStore::SaleFromRow(*rows);
    return static_cast<int>(rows->RecordCount());
}

std::optional<store::SaleRecord> CardMaintenance::SearchDetails() {
    return searchDetails_;
}

void CardMaintenance::ClearFilter() {}
void CardMaintenance::RefreshSalesList() {}
void CardMaintenance::UpdateCardButtons() {}
void CardMaintenance::SelectSaleRow(std::int64_t, std::int32_t) {}

}  // namespace mirandol
