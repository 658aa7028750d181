/*
 * Picks the card types and person categories that have at least one entry in the profile's price
 * list. Each comes back as its display text plus its position in the profile's vector. Card types
 * are ordered by guld, then tznr; categories are ordered by common::TextLess on their text.
 */
#include "mirandol/server/offer.h"

#include <algorithm>
#include <unordered_set>

#include "common/text_order.h"

namespace mirandol::server {

std::vector<OfferedItem> offeredCardTypes(const TProfile& profile) {
    std::unordered_set<int32_t> priced;
    for (const auto& p : profile.prices) priced.insert(p.tznr);
    std::vector<size_t> picks;
    for (size_t i = 0; i < profile.cardTypes.size(); ++i)
        if (priced.contains(profile.cardTypes[i].tznr)) picks.push_back(i);
    // Sorting indices keeps each item's position in the profile; the sort is stable, so full ties
    // keep profile order.
    std::stable_sort(picks.begin(), picks.end(), [&](size_t a, size_t b) {
        const auto& x = profile.cardTypes[a];
        const auto& y = profile.cardTypes[b];
        return x.guld != y.guld ? x.guld < y.guld : x.tznr < y.tznr;
    });
    std::vector<OfferedItem> items;
    for (size_t i : picks) items.push_back({profile.cardTypes[i].tzbz, i});
    return items;
}

std::vector<OfferedItem> offeredPersonCategories(const TProfile& profile) {
    std::unordered_set<int32_t> priced;
    for (const auto& p : profile.prices) priced.insert(p.tpnr);
    std::vector<OfferedItem> items;
    for (size_t i = 0; i < profile.personCategories.size(); ++i)
        if (priced.contains(profile.personCategories[i].tpnr))
            items.push_back({profile.personCategories[i].tpbz, i});
    // The sort is stable, so categories with equal text stay in profile order.
    std::stable_sort(items.begin(), items.end(),
                     [](const OfferedItem& a, const OfferedItem& b) {
                         return common::TextLess(a.text, b.text);
                     });
    return items;
}

}  // namespace mirandol::server
