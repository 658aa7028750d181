// "Karte &suchen": a ticket looked up by its serial number or printed code,
// at the server and in the store, shown in the card information window.
#include "issue/person_fields.h"
#include "issue/texts.h"
#include "lists/text_formats.h"
#include "maintenance/card_info.h"
#include "station/card_maintenance.h"
#include "station/station.h"

namespace mirandol {

using maintenance::CardInfoFields;

void CardMaintenance::btnSearchClick(const std::string& text) {
    if (issue::Trim(text).empty()) return;
    server::TQuilletSOAP* soap = station_.soap();
    if (!soap) return;  // before the first activation nothing can be asked
    // A positive whole number is a serial number, anything else a code.
    const int32_t number = ParseWholeNumber(text, 0);
    const bool answered = number > 0 ? soap->TicketInfo(number) : soap->TicketInfo(text);
    const bool accepted = answered && soap->ResultCode() == 0;
    const server::TTIC info = soap->TicketInfoRecord();
    lastTicket_.reset();
    if (accepted) lastTicket_ = info;

    int found = 0;
    if (accepted)
        found = SetSearchFilter(info.srnr);
    else if (number > 0)
        found = SetSearchFilter(number);
    lastSale_.reset();
    if (found > 0) lastSale_ = station_.lists().Details();

    const char separator = lists::SystemDecimalSeparator();
    const auto names = [this](int32_t tznr, int32_t tpnr) {
        return maintenance::TariffTexts{CardTypeName(tznr, ""), PersonTypeName(tpnr, "")};
    };
    CardInfoFields fields;
    if (lastSale_)
        fields = maintenance::CardInfoOfSale(*lastSale_, names(lastSale_->tznr, lastSale_->tpnr),
                                             separator);
    if (!accepted) {
        if (lastSale_) {
            view_.ShowCardInfo(fields);
            return;
        }
        view_.ErrorBox(issue::Format("Fehler %d bei der Abfrage: %s", soap->ResultCode(),
                                     soap->ErrorText().c_str()));
        view_.SelectSearchText();
        station_.lists().ClearFilter();
        return;
    }

    view_.ClearSearchText();
    if (info.mdnr != 0) {
        view_.InfoBox("Gästekarten können hier nicht gesucht werden!");
    } else if (info.vmnr != station_.settings().Qlid) {
        view_.InfoBox("Die Karte wurde hier nicht verkauft!");
    } else if (!lastSale_) {
        // Sold here, but not in this store (a replaced store file, say).
        fields = maintenance::CardInfoOfTicket(info, names(info.tznr, info.tpnr), separator);
    } else if (lastSale_->depf != -1) {
        // Only the server knows whether a deposit card was activated.
        fields.Update(maintenance::ServerViewOfDeposit(info, names(info.tznr, info.tpnr)));
    }
    view_.ShowCardInfo(fields);
}

}  // namespace mirandol
