// JSON forms of the decoded reply records, under their wire field names:
// dates as "YYYY-MM-DDTHH:MM:SS", decimals as numbers.
#pragma once

#include <nlohmann/json.hpp>

#include "mirandol/server/records.h"

namespace quilletcli {

nlohmann::ordered_json toJson(const mirandol::server::TProfile& profile);
nlohmann::ordered_json toJson(const mirandol::server::TProduceResponse& reply);
nlohmann::ordered_json toJson(const mirandol::server::TWhitelistEntryResponse& reply);
nlohmann::ordered_json toJson(const mirandol::server::TTIC& info);

}  // namespace quilletcli
