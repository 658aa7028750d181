// The tariff pickers of the issue page (and of the pre-production page),
// and what they show: validity, season and price of the price row that
// applies on the chosen start day. Pure functions of the login profile and
// the operator's choices; the station puts the results on its view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "mirandol/server/records.h"

namespace mirandol::issue {

// One entry of a picker: its text and the position of its row in the
// profile's list of card types (TCZ) or person types (TCP).
struct PickerEntry {
    std::string text;
    std::size_t row = 0;
};

struct TariffLists {
    std::vector<PickerEntry> cardTypes;    // cbLiKa and cbLiKaWL
    std::vector<PickerEntry> personTypes;  // cbReka and cbReKaWL
};

// The pickers' entries: card types that have a price row, by validity in
// days and then number; person types that have a price row, by text. Each
// list starts with its first entry selected.
TariffLists BuildTariffLists(const server::TProfile& profile);

enum class TariffPage { Issue, PreProduction };

// What the operator has chosen on one page.
struct TariffChoice {
    int cardType = -1;  // picker positions; -1 when nothing is selected
    int personType = -1;
    common::DateTime validFrom;  // "Gültig ab" (issue page)
    bool deposit = false;        // "Depotkarte" checked
};

struct SeasonEntry {
    std::string text;  // "dd.mm.yyyy - dd.mm.yyyy"
    int32_t lfdn = 0;
};

// What cbLiKaChange shows after a change on `page`.
struct TariffDisplay {
    // False when a picker has no selection: only season and price are
    // cleared and the issue button is disabled; nothing else changes.
    bool selection = false;
    TariffChoice choice;                // pickers possibly switched, start date possibly moved
    common::DateTime validFromMax;      // latest day "Gültig ab" offers
    common::DateTime start;             // first moment of validity
    std::vector<SeasonEntry> seasons;   // cbSaisonWL, profile order
    std::optional<std::size_t> row;     // the applying price row (issue page)
    int32_t lfdn = -1;
    std::string fromTime, season, price, validTo, validToCaption;
    bool depositEnabled = false;
};

// `sender` is the name of the control that changed ("cbLiKa", "cbReka",
// "dtFrom", "chbDepot", "cbLiKaWL", "cbReKaWL"), empty for none: a person
// type without a row for the chosen card type switches the card type,
// anything else switches the person type. `now` is the local time.
TariffDisplay ComputeTariff(const server::TProfile& profile, const TariffLists& lists,
                            TariffPage page, std::string_view sender, const TariffChoice& choice,
                            const common::DateTime& now);

// The first price row of card type `tznr` and person type `tpnr` whose
// season holds `day`; none without one.
std::optional<std::size_t> FindPriceRow(const server::TProfile& profile, int32_t tznr,
                                        int32_t tpnr, const common::DateTime& day);

}  // namespace mirandol::issue
