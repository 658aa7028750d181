// The filter of the sales list: criteria, caption, condition, dialog, and
// the refills they cause, on a store made by the sqlite3 program.
#include "list_fixture.h"

namespace mirandol::lists::testing {
namespace {

using Serials = std::vector<std::int32_t>;

Serials serials(const SalesList& list) {
    Serials out;
    for (std::size_t row = 0; row < list.SaleCount(); ++row) out.push_back(list.Keys(row).srnr);
    return out;
}

// Sales around 1 March 2016 and surnames with and without "Mü".
struct FilterFixture : ListsFixture {
    void SetUp() override {
        const auto sale = [](const char* prod, int srnr, const char* nacn) {
            SaleRow r{prod, srnr};
            r.nacn = nacn;
            return r;
        };
        SaleRow otherMember = sale("2016-03-01 12:00:00", 99, "'M\xC3\xBCller'");
        otherMember.qlid = 1;
        makeStore({sale("2016-02-29 23:59:59", 1, "'M\xC3\xBCller'"),
                   sale("2016-03-01 00:00:00", 2, "'Mueller'"),
                   sale("2016-03-01 23:59:59", 3, "'Hans-M\xC3\xBChlbauer'"),
                   sale("2016-03-02 00:00:00", 4, "'Schwarz'"), otherMember});
        open();
    }
};

TEST_F(FilterFixture, SingleDayCaptionAndPeriod) {
    lists->InitFilter(true, {2016, 3, 1, 15, 30, 0});
    lists->ApplyFilter();
    EXPECT_EQ(view.label, "Filter: Produziert vom 01.03.2016 bis 01.03.2016 23:59:59");
    EXPECT_TRUE(view.filterDown);
    EXPECT_EQ(lists->Filter().condition.text, "prod>=? and prod<?");
    EXPECT_EQ(serials(*view.sales), (Serials{3, 2}));

    // "Auf Tag filtern" off: every sale of this member, the filter button up.
    lists->InitFilter(false, {2016, 3, 1, 0, 0, 0});
    lists->ApplyFilter();
    EXPECT_EQ(view.label, "Filter: Alle Daten");
    EXPECT_FALSE(view.filterDown);
    EXPECT_EQ(serials(*view.sales), (Serials{4, 3, 2, 1}));
}

TEST_F(FilterFixture, SurnameMatchesAnywhere) {
    FilterDialogValues v;
    v.bySurname = true;
    v.surname = "M\xC3\xBC";
    view.dialogAnswers.push_back(v);
    lists->btnFilterClick(true);
    EXPECT_EQ(view.label, "Filter: Nachname = M\xC3\xBC");
    EXPECT_EQ(serials(*view.sales), (Serials{3, 1}));
}

TEST_F(FilterFixture, DialogCorrectsItsValues) {
    lists->InitFilter(true, {2016, 3, 2, 0, 0, 0});
    lists->ApplyFilter();

    // Bis before Von becomes Von; a serial number that is no number becomes 0.
    FilterDialogValues v;
    v.byDate = true;
    v.from = {2016, 3, 1, 0, 0, 0};
    v.to = {2016, 2, 1, 0, 0, 0};
    v.bySerial = true;
    v.serial = "12a";
    view.dialogAnswers.push_back(v);
    lists->btnFilterClick(true);
    ASSERT_EQ(view.dialogsShown.size(), 1u);
    EXPECT_TRUE(view.dialogsShown[0].byDate);
    EXPECT_EQ(view.dialogsShown[0].from, (common::DateTime{2016, 3, 2, 0, 0, 0}));
    EXPECT_EQ(view.dialogsShown[0].serial, "");  // 0 shows as an empty field
    EXPECT_EQ(view.label,
              "Filter: Produziert vom 01.03.2016 bis 01.03.2016 23:59:59, Seriennummer = 0");
    EXPECT_EQ(view.sales->SaleCount(), 0u);

    v.serial = " 3 ";
    view.dialogAnswers.push_back(v);
    lists->btnFilterClick(true);
    EXPECT_EQ(view.dialogsShown.back().serial, "");
    EXPECT_EQ(serials(*view.sales), (Serials{3}));

    // Cancel: the button goes back to the filter in force, nothing refills.
    const auto shown = view.sales;
    lists->btnFilterClick(true);
    EXPECT_EQ(view.dialogsShown.back().serial, "3");
    EXPECT_TRUE(view.filterDown);
    EXPECT_EQ(view.sales, shown);

    lists->btnFilterClick(false);
    EXPECT_EQ(view.label, "Filter: Alle Daten");
    EXPECT_FALSE(view.filterDown);
    EXPECT_EQ(serials(*view.sales), (Serials{4, 3, 2, 1}));

    // Cancelled with no filter in force: the button comes up again.
    lists->btnFilterClick(true);
    EXPECT_FALSE(view.filterDown);
}

TEST_F(FilterFixture, NewDayShowsOnlyThatDay) {
    lists->InitFilter(false, {2016, 3, 1, 0, 0, 0});
    lists->ApplyFilter();
    FilterDialogValues v;
    v.bySurname = true;
    v.surname = "Schwarz";
    view.dialogAnswers.push_back(v);
    lists->btnFilterClick(true);

    lists->ResetFilterToDay({2016, 3, 3, 0, 0, 5});
    EXPECT_EQ(view.label, "Filter: Produziert vom 03.03.2016 bis 03.03.2016 23:59:59");
    EXPECT_EQ(view.sales->SaleCount(), 0u);
    EXPECT_FALSE(lists->Filter().criteria.bySurname);
}

TEST_F(FilterFixture, SearchFilterRemembersTheLastRowRead) {
    const int count = lists->SetSearchFilter(
        {"srnr>=? and srnr<=?", {std::int64_t{2}, std::int64_t{3}}}, "Karte 2 bis 3");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(view.label, "Filter: Karte 2 bis 3");
    EXPECT_TRUE(view.filterDown);
    ASSERT_TRUE(lists->Details());
    EXPECT_EQ(lists->Details()->srnr, 2);  // the oldest, read last
    EXPECT_EQ(lists->Details()->nacn, "Mueller");

    EXPECT_EQ(lists->SetSearchFilter({}, "egal"), 4);
    EXPECT_EQ(view.label, "Filter: Alle Daten");
    EXPECT_FALSE(view.filterDown);
}

// A card read selects its sale's row: both hidden integers must match.
TEST_F(FilterFixture, SaleOfACardIsSelectedByIdAndSerial) {
    lists->ClearFilter();
    ASSERT_EQ(serials(*view.sales), (Serials{4, 3, 2, 1}));
    const std::int64_t id = view.sales->Keys(2).id;
    EXPECT_TRUE(lists->SelectSale(id, 2));
    EXPECT_EQ(view.salesSelected, 2u);
    EXPECT_EQ(lists->SelectedSale().srnr, 2);

    EXPECT_FALSE(lists->SelectSale(id, 3));
    EXPECT_FALSE(lists->SelectSale(0, 0));  // the empty row is no sale
    EXPECT_EQ(lists->SelectedRow(), 2u);
}

TEST_F(FilterFixture, FailingQueryLeavesTheEmptyRow) {
    EXPECT_EQ(lists->SetSearchFilter({"no_such_column=1", {}}, "kaputt"), 0);
    EXPECT_EQ(view.sales->RowCount(), 1u);
    EXPECT_FALSE(view.sales->HoldsSale(0));
    EXPECT_EQ(view.label, "Filter: kaputt");
}

// A store of the Windows program: its surnames in windows-1252.
TEST_F(ListsFixture, WindowsStoreIsListedAndFilteredAsUtf8) {
    SaleRow r{"2016-03-01 10:00:00", 1};
    r.nacn = "cast(X'4DFC6C6C6572' as text)";
    makeStore({r});
    auto& l = open();
    FilterDialogValues v;
    v.bySurname = true;
    v.surname = "M\xC3\xBC";
    view.dialogAnswers.push_back(v);
    l.btnFilterClick(true);
    ASSERT_EQ(view.sales->SaleCount(), 1u);
    EXPECT_EQ(view.sales->Cell(0, scName), "Anna M\xC3\xBCller");
}

}  // namespace
}  // namespace mirandol::lists::testing
