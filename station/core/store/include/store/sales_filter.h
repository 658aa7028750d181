// The sales-list filter: production period, serial number, surname and first
// name, each switched on or off. It becomes an SQL condition with bound
// values (never with the typed texts pasted in) and the caption shown above
// the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/date_text.h"
#include "store/my_database.h"

namespace store {

struct SalesFilter {
    bool byDate = false;
    common::DateTime from, to;  // days; their clock times are ignored
    bool bySerial = false;
    std::int32_t serial = 0;
    bool bySurname = false;
    std::string surname;
    bool byFirstName = false;
    std::string firstName;

    bool IsEmpty() const { return !byDate && !bySerial && !bySurname && !byFirstName; }
};

struct SqlCondition {
    std::string text;  // empty when the filter selects everything
    std::vector<SqlValue> params;
};

// Criteria in the order date, serial, surname, first name, joined with "and":
//   prod>=?from and prod<?(to + 1 day)   (dates as "yyyy-mm-dd")
//   srnr=?
//   nacn like ?   with "%" + surname + "%"  (so it matches anywhere)
//   vorn like ?   with "%" + first name + "%"
SqlCondition BuildSalesCondition(const SalesFilter& filter);

// "Produziert vom dd.mm.yyyy bis dd.mm.yyyy 23:59:59", "Seriennummer = %d",
// "Nachname = %s", "Vorname = %s", joined with ", "; empty for no criteria.
std::string SalesFilterCaption(const SalesFilter& filter);

}  // namespace store
