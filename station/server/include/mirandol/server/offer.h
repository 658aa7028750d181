// Card types and person categories as offered to the operator, built from
// the profile: only those with at least one price row. Card types are
// ordered by guld, then tznr; person categories alphabetically by name.
// Each entry keeps the index of its record in the profile's list.
#pragma once

#include <string>
#include <vector>

#include "mirandol/server/records.h"

namespace mirandol::server {

struct OfferedItem {
    std::string text;  // tzbz or tpbz
    size_t index;      // position in profile.cardTypes / personCategories
};

std::vector<OfferedItem> offeredCardTypes(const TProfile& profile);
std::vector<OfferedItem> offeredPersonCategories(const TProfile& profile);

}  // namespace mirandol::server
