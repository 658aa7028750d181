// "Karte lesen" and the card lookup it shares with the cancellation; the
// names of card types and person types; the search filter of the sales list.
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
    station_.lists().SelectSale(lastSale_->id, lastSale_->srnr);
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

int CardMaintenance::SetSearchFilter(std::int32_t srnr) {
    return station_.lists().SetSearchFilter({"srnr=?", {std::int64_t{srnr}}},
                                            issue::Format("Seriennummer = %d", srnr));
}

}  // namespace mirandol
