// The sales-list filter as condition, bound values and caption.
#include <gtest/gtest.h>

#include "store/sales_filter.h"

namespace {

using store::SqlValue;

// A default filter is empty and yields neither a condition text nor a caption.
TEST(SalesFilter, SingleDayAndAllCriteria) {
    store::SalesFilter f;
    EXPECT_TRUE(f.IsEmpty());
    EXPECT_EQ(store::BuildSalesCondition(f).text, "");
    EXPECT_EQ(store::SalesFilterCaption(f), "");

    // One day becomes a half-open range: the upper bound is the following day's date, compared
    // with prod<?, so sales up to 23:59:59 are included. The clock times of from and to are
    // dropped.
    f.byDate = true;
    f.from = {2016, 3, 1, 9, 30, 0};  // clock times do not matter
    f.to = {2016, 3, 1, 0, 0, 0};
    auto c = store::BuildSalesCondition(f);
    EXPECT_EQ(c.text, "prod>=? and prod<?");
    EXPECT_EQ(c.params,
              (std::vector<SqlValue>{std::string("2016-03-01"), std::string("2016-03-02")}));
    EXPECT_EQ(store::SalesFilterCaption(f), "Produziert vom 01.03.2016 bis 01.03.2016 23:59:59");

    // Names are bound between % signs for a contains match. Criteria are joined with and in the
    // order date, serial, surname, first name.
    f.bySerial = true;
    f.serial = 4711;
    f.bySurname = true;
    f.surname = "M\xFC\"x";  // a double quote stays a plain character
    f.byFirstName = true;
    f.firstName = "Ann";
    c = store::BuildSalesCondition(f);
    EXPECT_EQ(c.text, "prod>=? and prod<? and srnr=? and nacn like ? and vorn like ?");
    EXPECT_EQ(c.params, (std::vector<SqlValue>{std::string("2016-03-01"), std::string("2016-03-02"),
                                               std::int64_t{4711}, std::string("%M\xFC\"x%"),
                                               std::string("%Ann%")}));
    EXPECT_EQ(store::SalesFilterCaption(f),
              "Produziert vom 01.03.2016 bis 01.03.2016 23:59:59, Seriennummer = 4711, "
              "Nachname = M\xFC\"x, Vorname = Ann");
}

// On the last day of a leap-year February, the upper bound rolls over to the first of March.
TEST(SalesFilter, PeriodOverMonthEnd) {
    store::SalesFilter f;
    f.byDate = true;
    f.from = {2016, 2, 1, 0, 0, 0};
    f.to = {2016, 2, 29, 0, 0, 0};
    EXPECT_EQ(store::BuildSalesCondition(f).params.back(), SqlValue(std::string("2016-03-01")));
}

}  // namespace
