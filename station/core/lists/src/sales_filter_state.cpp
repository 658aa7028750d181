/*
 * Converts between the sales filter criteria, the values of the filter dialog, and the SQL
 * condition with its label. CriteriaFrom turns dialog values into criteria, and BuildFilter
 * derives the condition and label from those criteria. The criteria kept in the state prefill the
 * dialog the next time through DialogValuesFrom.
 */
#include "lists/sales_filter_state.h"

#include <charconv>

#include "lists/text_formats.h"

namespace mirandol::lists {

namespace {

// A whole decimal number of 32 bits, blanks around it allowed; else 0.
std::int32_t serialNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be consumed: " 4711 " gives 4711, while "47x", a lone "+", an
    // empty field or a value beyond 32 bits give 0.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0;
}

}  // namespace

std::string FilterLabel(const store::SqlCondition& condition, const std::string& caption) {
    return condition.text.empty() ? std::string(kAllDataLabel) : "Filter: " + caption;
}

void BuildFilter(SalesFilterState& state) {
    state.condition = store::BuildSalesCondition(state.criteria);
    state.label = FilterLabel(state.condition, store::SalesFilterCaption(state.criteria));
}

void SetDayFilter(SalesFilterState& state, const common::DateTime& day) {
    state.criteria.byDate = true;
    state.criteria.from = state.criteria.to = day.Date();
    state.criteria.bySerial = state.criteria.bySurname = state.criteria.byFirstName = false;
}

FilterDialogValues DialogValuesFrom(const store::SalesFilter& c) {
    FilterDialogValues v;
    v.byDate = c.byDate;
    v.from = c.from.Date();
    v.to = c.to.Date();
    v.bySerial = c.bySerial;
    // Zero or less shows as an empty field, so a serial that did not parse comes back blank the
    // next time.
    v.serial = c.serial > 0 ? std::to_string(c.serial) : std::string();
    v.bySurname = c.bySurname;
    v.surname = c.surname;
    v.byFirstName = c.byFirstName;
    v.firstName = c.firstName;
    return v;
}

store::SalesFilter CriteriaFrom(const FilterDialogValues& v) {
    store::SalesFilter c;
    c.byDate = v.byDate;
    c.from = v.from.Date();
    // A range that ends before it starts collapses to its first day: from 05.03. to 01.03. becomes
    // 05.03. to 05.03.
    c.to = v.to.Date() < v.from.Date() ? c.from : v.to.Date();
    c.bySerial = v.bySerial;
    c.serial = serialNumber(v.serial);
    c.bySurname = v.bySurname;
    c.surname = v.surname;
    c.byFirstName = v.byFirstName;
    c.firstName = v.firstName;
    return c;
}

}  // namespace mirandol::lists
