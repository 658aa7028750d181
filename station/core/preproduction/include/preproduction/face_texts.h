// The texts a pre-produced card shows on its face: card type, person type,
// season and the reference the server gave the card.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "issue/tariff.h"
#include "mirandol/server/records.h"

namespace mirandol::preproduction {

// The year of the season start when the season ends in the same year,
// otherwise "start year/end year" ("2024/2025").
std::string SeasonText(const common::DateTime& start, const common::DateTime& end);

// The server's running number of a whitelist entry in decimal; "---" when
// it is below 1 (the server gave none).
std::string ReferenceText(std::int32_t lfdn);

// What the face and its QR code carry: "W" and the reference text.
std::string FaceReference(const std::string& referenceText);

// The text of the card type (person type) picker entry whose profile row
// has this number; empty when the pickers offer none.
std::string CardTypeName(const server::TProfile& profile, const issue::TariffLists& lists,
                         std::int32_t tznr);
std::string PersonTypeName(const server::TProfile& profile, const issue::TariffLists& lists,
                           std::int32_t tpnr);

// The four texts in the order of the face's variables 10030 to 10033:
// card type, person type, season, "W" + reference.
using FaceTexts = std::array<std::string, 4>;

}  // namespace mirandol::preproduction
