// Sale rows in mirandol-cli's output: the store's column names, dates as
// "YYYY-MM-DDTHH:MM:SS" (common::DateTime::Iso).
#pragma once

#include <nlohmann/json.hpp>

#include "store/sales_store.h"

namespace mirandolcli {

nlohmann::ordered_json SaleJson(const store::SaleRecord& sale);
// A pre-produced card (`whitelist` row) in the same form.
nlohmann::ordered_json WhitelistJson(const store::WhitelistRecord& entry);

}  // namespace mirandolcli
