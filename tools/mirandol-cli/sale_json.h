// Sale rows in mirandol-cli's output: the store's column names, dates as
// "YYYY-MM-DDTHH:MM:SS".
#pragma once

#include <nlohmann/json.hpp>

#include "store/sales_store.h"

namespace mirandolcli {

nlohmann::ordered_json SaleJson(const store::SaleRecord& sale);
// A store date as "YYYY-MM-DDTHH:MM:SS".
std::string SaleDate(const store::DateTime& t);

}  // namespace mirandolcli
