/*
 * Builds the optional texts of the card information window from a store sale or from the server's
 * ticket information, and Update merges a newer set into the shown one. CardInfoOfSale and
 * CardInfoOfTicket set all seven fields. ServerViewOfDeposit sets only type, status and validity,
 * so Update with it after CardInfoOfSale keeps the store's production time, ID, price and holder.
 * CardInfoOfTicket starts from ServerViewOfDeposit, so both server paths share its status and
 * deposit rules.
 */
#include "maintenance/card_info.h"

#include "issue/person_fields.h"
#include "issue/texts.h"
#include "lists/text_formats.h"

namespace mirandol::maintenance {

namespace {

using issue::Format;

constexpr const char* kDepositType = " (DEPOT)";
constexpr const char* kNotActivated = " / nicht aktiviert";
constexpr const char* kActivated = " / aktiviert";
constexpr std::int32_t kDepositFlag = 2;  // TTIC flag bit of a deposit card

std::string dayTime(const common::DateTime& t) {
    return issue::FormatDayTime(t);
}

std::string validity(const common::DateTime& from, const common::DateTime& to) {
    return dayTime(from) + " bis " + dayTime(to);
}

// "EUR %.2f" with the separator the operator reads.
std::string price(double value, char decimalSeparator) {
    return "EUR " + lists::FormatFixed(value, 2, decimalSeparator);
}

// The status text of a code ("produziert", ...); empty outside 0..7.
std::string statusText(std::int32_t status) {
    return std::string(server::ticketStatusName(status));
}

std::string typeText(const TariffTexts& names) {
    return names.cardType + " / " + names.personType;
}

// Trim removes only the outer blanks: an empty first name gives "Berg", while "Eva " keeps two
// inner blanks.
std::string holder(const std::string& first, const std::string& last) {
    return issue::Trim(first + " " + last);
}

}  // namespace

// Walks the seven optionals through member pointers; a field `newer` leaves as nullopt keeps its
// text, while one set to an empty string still replaces it.
void CardInfoFields::Update(const CardInfoFields& newer) {
    for (auto field : {&CardInfoFields::eProd, &CardInfoFields::eKartenID,
                       &CardInfoFields::eKartentyp, &CardInfoFields::eValid,
                       &CardInfoFields::eStatus, &CardInfoFields::ePreis, &CardInfoFields::eName})
        if (newer.*field) this->*field = newer.*field;
}

CardInfoFields CardInfoOfSale(const store::SaleRecord& sale, const TariffTexts& names,
                              char decimalSeparator) {
    CardInfoFields f;
    f.eProd = dayTime(sale.prod);
    // An empty medium ID falls back to the serial, e.g. "4700001".
    f.eKartenID = sale.mdid.empty() ? std::to_string(sale.srnr) : sale.mdid;
    f.eKartentyp = typeText(names);
    f.eStatus = statusText(sale.stat);
    // Any depf other than -1 (311 in the test) marks a deposit sale, which the store always shows
    // as not activated; the server view may later say otherwise.
    if (sale.depf != -1) {
        *f.eKartentyp += kDepositType;
        *f.eStatus += kNotActivated;
    }
    f.eValid = validity(sale.fdat, sale.tdat);
    f.ePreis = price(sale.prei, decimalSeparator);
    f.eName = holder(sale.vorn, sale.nacn);
    return f;
}

CardInfoFields ServerViewOfDeposit(const server::TTIC& ticket, const TariffTexts& names) {
    CardInfoFields f;
    f.eKartentyp = typeText(names);
    // The server keeps a sold deposit card at 7 until it is activated.
    const bool notActivated = ticket.stat == server::tsProducedNotCommitted;
    f.eStatus = statusText(notActivated ? server::tsProduced : ticket.stat);
    if (ticket.flag & kDepositFlag) {
        *f.eKartentyp += kDepositType;
        *f.eStatus += notActivated ? kNotActivated : kActivated;
    }
    f.eValid = validity(ticket.fdat, ticket.tdat);
    return f;
}

CardInfoFields CardInfoOfTicket(const server::TTIC& ticket, const TariffTexts& names,
                                char decimalSeparator) {
    CardInfoFields f = ServerViewOfDeposit(ticket, names);
    f.eProd = dayTime(ticket.dat1);
    // Member 10234 and serial 4600017 give "AI-x-10234-4600017".
    f.eKartenID = Format("AI-x-%d-%d", ticket.vmnr, ticket.srnr);
    f.ePreis = price(ticket.prei, decimalSeparator);
    f.eName = holder(ticket.vorn, ticket.nacn);
    return f;
}

}  // namespace mirandol::maintenance
