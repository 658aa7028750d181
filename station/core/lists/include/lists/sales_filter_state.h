// The sales-list filter as the main window keeps it: the criteria (not
// stored), the condition in force with its caption, and the values of the
// filter dialog.
#pragma once

#include <string>

#include "common/date_time.h"
#include "store/sales_filter.h"

namespace mirandol::lists {

inline constexpr char kAllDataLabel[] = "Filter: Alle Daten";

struct SalesFilterState {
    store::SalesFilter criteria;
    store::SqlCondition condition;      // in force; an empty text selects every sale
    std::string label = kAllDataLabel;  // the text of `labFilter`

    bool InForce() const { return !condition.text.empty(); }
};

// "Filter: " + caption, or "Filter: Alle Daten" when `condition` is empty.
std::string FilterLabel(const store::SqlCondition& condition, const std::string& caption);

// Condition and label from the criteria (date, serial number, surname, first
// name, in this order).
void BuildFilter(SalesFilterState& state);

// Only the date criterion, from and to both `day`, the others off.
void SetDayFilter(SalesFilterState& state, const common::DateTime& day);

// What the filter dialog `TWinFilter` shows and returns. The serial number
// is the text of its field.
struct FilterDialogValues {
    bool byDate = false;
    common::DateTime from, to;  // days
    bool bySerial = false;
    std::string serial;
    bool bySurname = false;
    std::string surname;
    bool byFirstName = false;
    std::string firstName;
};

// The dialog filled from the criteria; a serial number of 0 or less shows
// as an empty field.
FilterDialogValues DialogValuesFrom(const store::SalesFilter& criteria);
// The criteria taken from the dialog: a serial number that is not a whole
// number becomes 0; "Bis" before "Von" becomes "Von".
store::SalesFilter CriteriaFrom(const FilterDialogValues& values);

}  // namespace mirandol::lists
