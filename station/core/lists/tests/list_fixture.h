// A sales store made with the sqlite3 program, and a view that records what
// the lists show.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "lists/sales_lists.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace mirandol::lists::testing {

// Runs /usr/bin/sqlite3 on the store file with the script and returns the program's output. A
// non-zero exit status marks the test failed but lets it continue, and shows the script.
inline std::string sqlite3Cli(const std::filesystem::path& db, const std::string& script) {
    const auto r = testsupport::runProgram("/usr/bin/sqlite3", {db.string()}, {}, script);
    EXPECT_EQ(r.status, 0) << script;
    return r.output;
}

// The qlid that the fixture's context reports for this station; rows stored with any other qlid
// stay out of the lists.
constexpr std::int32_t kMember = 10234;

// One sale row as the sqlite3 program inserts it; texts are SQL literals.
struct SaleRow {
    std::string prod;  // "yyyy-mm-dd hh:nn:ss"
    int srnr = 0;
    // By default a row is a produced sale with first name and surname but no title or card ID. Its
    // tariff numbers are ones the fixture's names know, it has no depot (-1) and its price is
    // 12.50.
    int stat = 2;
    std::string vorn = "'Anna'", nacn = "'Huber'", akad = "''";
    std::string mdid = "''";
    int tznr = 3, tpnr = 1;
    int depf = -1;
    double prei = 12.5;
    int qlid = kMember;
};

// Every sale gets carrier 7, kcnr 04A1B2C3, gsnr 4711, kanr 5, a validity period in March 2016,
// and lfnr srnr + 1. So srnr 100 shows the layer number 7-4711-5-101.
inline std::string insertSql(const SaleRow& r) {
    return "INSERT INTO verkauf (qlid,prod,srnr,stat,tznr,tpnr,lika,reka,akad,vorn,nacn,chid,"
           "kcnr,gsnr,kanr,lfnr,mdid,fdat,tdat,prei,depf) VALUES (" +
           std::to_string(r.qlid) + ",'" + r.prod + "'," + std::to_string(r.srnr) + "," +
           std::to_string(r.stat) + "," + std::to_string(r.tznr) + "," + std::to_string(r.tpnr) +
           ",'Tageskarte Lika','Kind Reka'," + r.akad + "," + r.vorn + "," + r.nacn +
           ",7,'04A1B2C3',4711,5," + std::to_string(r.srnr + 1) + "," + r.mdid +
           ",'2016-03-01 08:00:00','2016-03-31 23:59:00'," + std::to_string(r.prei) + "," +
           std::to_string(r.depf) + ");";
}

struct RecordingListsView : ListsView {
    std::shared_ptr<const SalesList> sales;
    // 99 marks a selection the lists never reported.
    std::size_t salesSelected = 99;
    std::vector<std::size_t> changedRows;
    std::shared_ptr<const WhitelistList> whitelist;
    std::size_t whitelistSelected = 99;
    std::string label;
    bool filterDown = false;
    CardButtonStates buttons;
    std::deque<std::optional<FilterDialogValues>> dialogAnswers;  // empty: cancel
    // Records the values each dialog was opened with, in order.
    std::vector<FilterDialogValues> dialogsShown;

    void ShowSalesList(std::shared_ptr<const SalesList> list, std::size_t selected) override {
        sales = std::move(list);
        salesSelected = selected;
    }
    void SalesRowChanged(std::size_t row) override { changedRows.push_back(row); }
    void SalesRowSelected(std::size_t row) override { salesSelected = row; }
    void ShowWhitelist(std::shared_ptr<const WhitelistList> list, std::size_t selected) override {
        whitelist = std::move(list);
        whitelistSelected = selected;
    }
    void WhitelistEntryAppended(std::size_t row) override { whitelistSelected = row; }
    void ShowFilter(const std::string& text, bool down) override {
        label = text;
        filterDown = down;
    }
    void ShowCardButtons(const CardButtonStates& states) override { buttons = states; }
    std::optional<FilterDialogValues> RunFilterDialog(const FilterDialogValues& values) override {
        dialogsShown.push_back(values);
        if (dialogAnswers.empty()) return std::nullopt;
        // Answers are used front first, one per dialog.
        auto answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
};

// A store file filled by the sqlite3 program, opened by the station's store,
// with the lists over it.
struct ListsFixture : ::testing::Test {
    testsupport::TempDir dir;
    store::SalesStore store;
    RecordingListsView view;
    // The context reads this on every call, so a test may change it before open() or before a
    // refresh.
    int deviceType = 4;
    // Card type 3 and person category 1, the SaleRow defaults, have names here; other numbers do
    // not.
    TariffNames names{{{3, "Saisonkarte"}}, {{1, "Erwachsener"}}};
    std::unique_ptr<SalesLists> lists;

    std::filesystem::path file() const { return dir / "Mirandol.db3"; }

    void makeStore(const std::vector<SaleRow>& rows, const std::string& more = {}) {
        // Creates the tables, then inserts the rows and runs any further SQL, all in the same
        // script.
        std::string script = std::string(store::kCreateVerkauf) + store::kCreateWhitelist;
        for (const SaleRow& r : rows) script += insertSql(r);
        sqlite3Cli(file(), script + more);
    }
    SalesLists& open() {
        EXPECT_TRUE(store.OpenSalesStore(dir.path())) << store.LastError();
        lists = std::make_unique<SalesLists>(
            store, view,
            ListsContext{[] { return kMember; }, [this] { return deviceType; },
                         [this] { return names; }});
        // A fixed comma keeps the price texts independent of the host's locale.
        lists->SetDecimalSeparator(',');
        return *lists;
    }
    // Walks sale rows only, so an empty list gives no cells.
    std::vector<std::string> column(int c) const {
        std::vector<std::string> cells;
        for (std::size_t row = 0; row < view.sales->SaleCount(); ++row)
            cells.push_back(view.sales->Cell(row, c));
        return cells;
    }
};

}  // namespace mirandol::lists::testing
