/*
 * Turns season dates, the server's running number and profile row numbers into the texts printed
 * on a pre-produced card's face. Card and person type names come from the picker entries the
 * tariff lists offer, each mapped back to its profile row.
 */
#include "preproduction/face_texts.h"

namespace mirandol::preproduction {

std::string SeasonText(const common::DateTime& start, const common::DateTime& end) {
    if (start.year == end.year) return std::to_string(start.year);
    return std::to_string(start.year) + "/" + std::to_string(end.year);
}

std::string ReferenceText(std::int32_t lfdn) {
    return lfdn < 1 ? "---" : std::to_string(lfdn);
}

std::string FaceReference(const std::string& referenceText) {
    return "W" + referenceText;
}

namespace {

// Returns the text of the first entry whose row index is in range and whose row holds `wanted` in
// the given field; entries pointing past the rows are skipped.
template <typename Row>
std::string pickerText(const std::vector<issue::PickerEntry>& entries, const std::vector<Row>& rows,
                       std::int32_t Row::*number, std::int32_t wanted) {
    for (const issue::PickerEntry& e : entries)
        if (e.row < rows.size() && rows[e.row].*number == wanted) return e.text;
    return {};
}

}  // namespace

std::string CardTypeName(const server::TProfile& profile, const issue::TariffLists& lists,
                         std::int32_t tznr) {
    // Card types match on tznr of the profile's TTCZ rows, person types below on tpnr of its TTCP
    // rows.
    return pickerText(lists.cardTypes, profile.cardTypes, &server::TTCZ::tznr, tznr);
}

std::string PersonTypeName(const server::TProfile& profile, const issue::TariffLists& lists,
                           std::int32_t tpnr) {
    return pickerText(lists.personTypes, profile.personCategories, &server::TTCP::tpnr, tpnr);
}

}  // namespace mirandol::preproduction
