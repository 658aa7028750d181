// The card information window "Karteninfo" (TWinReadInfo) as the card search
// fills it: from a sale of the store, from the server's ticket information,
// or the server's view over a local deposit sale. The window keeps its
// texts between searches; a field left empty here keeps the text it had.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mirandol/server/records.h"
#include "store/sales_store.h"

namespace mirandol::maintenance {

struct CardInfoFields {
    std::optional<std::string> eProd;       // "Produziert am"
    std::optional<std::string> eKartenID;   // "Karten-ID"
    std::optional<std::string> eKartentyp;  // "Kartentyp"
    std::optional<std::string> eValid;      // "Gültigkeit"
    std::optional<std::string> eStatus;     // "Status"
    std::optional<std::string> ePreis;      // "Preis"
    std::optional<std::string> eName;       // "Name"

    // The fields `newer` sets replace these.
    void Update(const CardInfoFields& newer);
    bool operator==(const CardInfoFields&) const = default;
};

// The names a card type and a person type go by in the window.
struct TariffTexts {
    std::string cardType;
    std::string personType;
};

// Every field from a sale row: its production time, its card ID (`mdid`, or
// the serial number without one), type, status and validity (a deposit
// sale marked " (DEPOT)" and " / nicht aktiviert"), price and holder.
CardInfoFields CardInfoOfSale(const store::SaleRecord& sale, const TariffTexts& names,
                              char decimalSeparator);

// Every field from the server's ticket information, for a ticket sold here
// that the store does not hold: the card ID "AI-x-<member>-<serial>".
CardInfoFields CardInfoOfTicket(const server::TTIC& ticket, const TariffTexts& names,
                                char decimalSeparator);

// What the server knows better of a deposit sale found in the store: type,
// status (activated or not) and validity.
CardInfoFields ServerViewOfDeposit(const server::TTIC& ticket, const TariffTexts& names);

}  // namespace mirandol::maintenance
