// What the card-maintenance commands share: the row id they select, the
// sale as the sales list would hand it to a button, and their output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command.h"
#include "station/card_maintenance.h"

namespace mirandolcli {

// The one argument ID: a row id of the sales store; UsageError otherwise.
std::int64_t ReadSaleId(ArgReader& args);

// Starts and activates the station; false (with "error") when it ends at
// start-up.
bool StartForCards(CommandContext& c);

// The sale with row id `id` of this sales point; none (with "error" and a
// null "sale") when the store has none.
std::optional<store::SaleRecord> SelectSale(CommandContext& c, std::int64_t id);
mirandol::lists::SaleKeys Selected(const store::SaleRecord& sale);

// "sale" (and "new_sale" when given): the rows as the store holds them now.
void PutSale(CommandContext& c, const char* key, std::optional<std::int64_t> id);

// A problem the station never meets: "error", with the sale as it is.
bool Refuse(CommandContext& c, const std::string& problem);

}  // namespace mirandolcli
