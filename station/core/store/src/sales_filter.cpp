// Sales-list filter: condition with bound values, and its caption.
#include "store/sales_filter.h"

#include <cstdio>

namespace store {

namespace {

std::string germanDate(const common::DateTime& t) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", t.day, t.month, t.year);
    return text;
}

// The separator goes only between parts, never before the first.
void append(std::string& to, const char* separator, const std::string& part) {
    if (!to.empty()) to += separator;
    to += part;
}

}  // namespace

// The parts are joined by "and", and params follows the same order as the "?" marks.
SqlCondition BuildSalesCondition(const SalesFilter& filter) {
    SqlCondition c;
    if (filter.byDate) {
        // The upper bound is the start of the day after filter.to, and it is exclusive, so the
        // whole of that last day is included. The comparison is on text: a stored "date time"
        // sorts after its bare date and before the next day's date.
        append(c.text, " and ", "prod>=? and prod<?");
        c.params.emplace_back(FormatDate(filter.from));
        c.params.emplace_back(FormatDate(common::AddDays(filter.to, 1)));
    }
    if (filter.bySerial) {
        append(c.text, " and ", "srnr=?");
        c.params.emplace_back(std::int64_t{filter.serial});
    }
    if (filter.bySurname) {
        append(c.text, " and ", "nacn like ?");
        // The name is bound as a value wrapped in "%", so it matches anywhere in the field. A "%"
        // or "_" inside the name still acts as a wildcard.
        c.params.emplace_back("%" + filter.surname + "%");
    }
    if (filter.byFirstName) {
        append(c.text, " and ", "vorn like ?");
        c.params.emplace_back("%" + filter.firstName + "%");
    }
    return c;
}

std::string SalesFilterCaption(const SalesFilter& filter) {
    std::string caption;
    if (filter.byDate) {
        // The caption shows the end of the range as 23:59:59, in line with the exclusive bound on
        // the next day.
        append(caption, ", ",
               "Produziert vom " + germanDate(filter.from) + " bis " + germanDate(filter.to) +
                   " 23:59:59");
    }
    if (filter.bySerial) append(caption, ", ", "Seriennummer = " + std::to_string(filter.serial));
    if (filter.bySurname) append(caption, ", ", "Nachname = " + filter.surname);
    if (filter.byFirstName) append(caption, ", ", "Vorname = " + filter.firstName);
    return caption;
}

}  // namespace store
