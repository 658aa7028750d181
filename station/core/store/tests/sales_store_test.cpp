// The sales store on real database files, old ones made by the sqlite3
// command-line program included.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <fstream>

#include "store/produce_journal.h"
#include "store/sales_store.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace {

namespace fs = std::filesystem;
using common::DateTime;
using store::SalesStore;

// Runs the sqlite3 command-line program on the file, feeding it the script, and returns what it
// printed. A nonzero exit fails the current test, but the output is still returned.
std::string sqlite3Cli(const fs::path& db, const std::string& script) {
    const auto r = testsupport::runProgram("/usr/bin/sqlite3", {db.string()}, {}, script);
    EXPECT_EQ(r.status, 0) << script;
    return r.output;
}

// Every column of the sale is filled. chid 7 is the carrier type the carrier lookup and the resend
// test search for, and the default kcnr is what most inserts share.
store::NewSale sampleSale(std::int32_t srnr, const std::string& kcnr = "04A1B2C3") {
    store::NewSale s;
    s.srnr = srnr;
    s.hotl = "Hotel Alpenblick";
    s.tznr = 3;
    s.tpnr = 1;
    s.lika = "Saisonkarte";
    s.reka = "Erwachsener";
    s.akad = "Dr.";
    s.vorn = "Anna";
    s.nacn = "Huber";
    s.gesc = 2;
    s.imaq = "AQ123";
    s.imbc = "BC456";
    s.imrf = "0A0B0C";
    s.apid = 17;
    s.gsnr = 4711;
    s.kanr = 5;
    s.lfnr = srnr + 1;
    s.bpbz = "bp";
    s.mdid = "MD-1";
    s.fdat = {2024, 3, 5, 0, 0, 0};
    s.tdat = {2024, 4, 5, 23, 59, 59};
    s.prei = 12.5;
    s.depf = -1;
    s.chid = 7;
    s.kcnr = kcnr;
    return s;
}

// Each test gets its own temporary folder and a manual clock, so the prod and cdat stamps written
// by the store are known in advance.
class SalesStoreTest : public ::testing::Test {
  protected:
    // Failure is reported through EXPECT, not ASSERT, so the test goes on and its later checks
    // show the consequences.
    SalesStore& open() {
        EXPECT_TRUE(store.OpenSalesStore(dir.path())) << store.LastError();
        return store;
    }
    // This is the path of the store file that OpenSalesStore uses inside the folder, read back
    // here with the command-line program.
    fs::path file() const { return dir / "Mirandol.db3"; }

    testsupport::TempDir dir;
    common::ManualClock clock{DateTime{2024, 3, 5, 7, 8, 9}};
    SalesStore store{clock};
};

// The schema read back from sqlite_master must equal kCreateVerkauf and kCreateWhitelist, minus
// the final semicolon, with the tables sorted by name.
TEST_F(SalesStoreTest, NewStoreHasTheTwoTablesAsCreatedByTheStation) {
    open();
    store.Close();
    const std::string schema =
        sqlite3Cli(file(), "select sql from sqlite_master where type='table' order by name;");
    EXPECT_EQ(schema,
              "CREATE TABLE verkauf ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[prod] "
              "DATETIME,[srnr] INTEGER,[stat] INTEGER,[cdat] DATETIME,[hotl] TEXT,[tznr] "
              "INTEGER,[tpnr] INTEGER,[lika] TEXT,[reka] TEXT,[akad] TEXT,[vorn] TEXT,[nacn] "
              "TEXT,[gesc] INTEGER,[chid] INTEGER,[kcnr] TEXT,[imaq] TEXT,[imbc] TEXT,[imrf] "
              "TEXT,[apid] INTEGER,[gsnr] INTEGER,[kanr] INTEGER,[lfnr] INTEGER,[ptyp] "
              "INTEGER,[bpbz] TEXT,[mdid] TEXT,[fdat] DATETIME,[tdat] DATETIME,[prei] "
              "FLOAT,[depf] INTEGER)\n"
              "CREATE TABLE whitelist ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[prod] "
              "DATETIME,[chid] INTEGER,[kcnr] TEXT,[tznr] INTEGER,[tpnr] INTEGER,[fdat] "
              "DATETIME,[tdat] DATETIME,[lfdn] INTEGER,[info] TEXT)\n");
    // Opening again changes nothing.
    open();
    // Still 31 columns: a second open finds every upgrade column present and adds none.
    EXPECT_EQ(sqlite3Cli(file(), "select count(*) from pragma_table_info('verkauf');"), "31\n");
}

// The old table has 21 columns, cid 0 to 20, so the ten added columns take cid 21 onward in
// kUpgradeColumns order.
TEST_F(SalesStoreTest, OldStoreGainsTheTenColumnsAndKeepsItsRows) {
    // A store of an older version: no depf ... lfnr, a row in it, and a
    // whitelist table that is left as it is.
    sqlite3Cli(file(),
               "CREATE TABLE verkauf ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[prod] DATETIME,"
               "[srnr] INTEGER,[stat] INTEGER,[cdat] DATETIME,[hotl] TEXT,[tznr] INTEGER,"
               "[tpnr] INTEGER,[lika] TEXT,[reka] TEXT,[akad] TEXT,[vorn] TEXT,[nacn] TEXT,"
               "[gesc] INTEGER,[imaq] TEXT,[bpbz] TEXT,[mdid] TEXT,[fdat] DATETIME,"
               "[tdat] DATETIME,[prei] FLOAT);"
               "INSERT INTO verkauf (qlid,prod,srnr,stat,nacn,prei) VALUES "
               "(12,'2015-01-02 03:04:05',99,2,'Alt',7.5);");
    open();
    store.Close();
    EXPECT_EQ(sqlite3Cli(file(),
                         "select group_concat(name, ',') from pragma_table_info('verkauf')"
                         " where cid >= 21;"),
              "depf,chid,kcnr,imbc,imrf,ptyp,apid,gsnr,kanr,lfnr\n");
    EXPECT_EQ(sqlite3Cli(file(), "select count(*) from sqlite_master where name='whitelist';"),
              "1\n");

    open();
    const auto old = store.FindSaleById(1);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->srnr, 99);
    EXPECT_EQ(old->nacn, "Alt");
    EXPECT_EQ(old->prod, (DateTime{2015, 1, 2, 3, 4, 5}));
    // Columns added by the upgrade are NULL in old rows. The reader turns them into 0 for chid, -1
    // for depf and empty optionals for ptyp and cdat.
    EXPECT_EQ(old->chid, 0);   // NULL in the new columns
    EXPECT_EQ(old->depf, -1);  // no deposit marker: no deposit sale
    EXPECT_FALSE(old->ptyp.has_value());
    EXPECT_FALSE(old->cdat.has_value());
    // New sales go into the upgraded table.
    EXPECT_EQ(store.InsertSale(12, sampleSale(100)), 2);
}

// sameName ignores letter case, so DEPF and Chid already count as present and the upgrade adds
// only the other eight. An upper-case LFNR request then finds the lfnr column added during open.
TEST_F(SalesStoreTest, ColumnUnderOtherLetterCaseIsNotAddedTwice) {
    sqlite3Cli(file(),
               "CREATE TABLE Verkauf (id INTEGER PRIMARY KEY, qlid INTEGER, DEPF INTEGER,"
               " Chid INTEGER);");
    open();
    EXPECT_TRUE(store.EnsureColumn("verkauf", "LFNR", "INTEGER"));  // there by now
    // A space or semicolon fails isIdentifier, so the request is refused before any statement is
    // built.
    EXPECT_FALSE(store.EnsureColumn("verkauf", "x; drop table verkauf", "INTEGER"));
    store.Close();
    EXPECT_EQ(
        sqlite3Cli(file(), "select group_concat(name, ',') from pragma_table_info('verkauf');"),
        "id,qlid,DEPF,Chid,kcnr,imbc,imrf,ptyp,apid,gsnr,kanr,lfnr\n");
}

// Each failing path of OpenSalesStoreFile calls Close, so IsOpen stays false. This holds for a
// missing folder and for a text file under the store's name, and the latter leaves an error text.
TEST_F(SalesStoreTest, OpenFailsOnUnusableFiles) {
    SalesStore s;
    EXPECT_FALSE(s.OpenSalesStore(dir / "missing-folder"));
    EXPECT_FALSE(s.IsOpen());

    std::ofstream(file()) << "this is not a database, only some text that is long enough";
    EXPECT_FALSE(s.OpenSalesStore(dir.path()));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_NE(s.LastError(), "");
    // A closed store fails every operation quietly.
    EXPECT_EQ(s.InsertSale(1, sampleSale(1)), -1);
    EXPECT_FALSE(s.FindSaleById(1));
    EXPECT_FALSE(s.SalesList(1));
    EXPECT_TRUE(s.UnconfirmedSales(1).empty());
}

// A store another program holds for a moment is waited for; a read-only
// one is refused, since every sale would be lost.
TEST_F(SalesStoreTest, WaitsForLocksAndRefusesReadOnlyFiles) {
    open();
    for (store::TMyDatabase* db : {&store.FirstDatabase(), &store.SecondDatabase()}) {
        store::TMyQuery q(*db);
        q.SetStatement("PRAGMA busy_timeout");
        ASSERT_TRUE(q.Open());
        EXPECT_GE(q.Rows().AsInteger(std::size_t{0}), 5000);
    }
    store.Close();

    // Mode 0444 leaves the file without write permission; open must refuse it with exactly the
    // path followed by " is read-only", and succeed again once 0644 is restored.
    ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
    SalesStore s;
    EXPECT_FALSE(s.OpenSalesStore(dir.path()));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.LastError(), file().string() + " is read-only");
    ::chmod(file().c_str(), 0644);
    EXPECT_TRUE(s.OpenSalesStore(dir.path())) << s.LastError();
}

// The values mix a windows-1252 byte, both kinds of quote and SQL text. Every one must come back
// byte for byte.
TEST_F(SalesStoreTest, InsertAndReadBackEveryColumn) {
    open();
    store::NewSale sale = sampleSale(4711);
    // The typed apostrophe arrives as "´" (0xB4 in windows-1252); quotes of
    // the server's reply arrive as they are. Both must survive.
    sale.nacn = "O\xB4Neill";
    sale.vorn = "Ann'a \"Nan\"";
    sale.hotl = "Haus 'Sonne'; drop table verkauf; --";
    sale.prei = 12.5;
    const std::int64_t id = store.InsertSale(815, sale);
    ASSERT_EQ(id, 1);

    const auto back = store.FindSaleById(id);
    ASSERT_TRUE(back);
    const store::NewSale& in = sale;
    const store::NewSale& out = *back;
    EXPECT_EQ(out.nacn, in.nacn);
    EXPECT_EQ(out.vorn, in.vorn);
    EXPECT_EQ(out.hotl, in.hotl);
    EXPECT_EQ(std::tie(out.srnr, out.tznr, out.tpnr, out.gesc, out.apid, out.gsnr, out.kanr,
                       out.lfnr, out.depf, out.chid),
              std::tie(in.srnr, in.tznr, in.tpnr, in.gesc, in.apid, in.gsnr, in.kanr, in.lfnr,
                       in.depf, in.chid));
    EXPECT_EQ(
        std::tie(out.lika, out.reka, out.akad, out.imaq, out.imbc, out.imrf, out.bpbz, out.mdid,
                 out.kcnr),
        std::tie(in.lika, in.reka, in.akad, in.imaq, in.imbc, in.imrf, in.bpbz, in.mdid, in.kcnr));
    EXPECT_EQ(out.fdat, in.fdat);
    EXPECT_EQ(out.tdat, in.tdat);
    EXPECT_EQ(back->qlid, 815);
    // InsertSale takes qlid from its first argument, sets stat to tsInProduction and prod to the
    // clock's time, and leaves cdat NULL.
    EXPECT_EQ(back->stat, store::tsInProduction);
    EXPECT_EQ(back->prod, clock.Now());
    EXPECT_FALSE(back->cdat);
    EXPECT_EQ(back->prei, 12.5);
    // The command-line check confirms that prod is stored as text in the store's date format and
    // prei as a SQLite real.
    EXPECT_EQ(sqlite3Cli(file(), "select prod, typeof(prei), prei, cdat is null from verkauf;"),
              "2024-03-05 07:08:09|real|12.5|1\n");
}

TEST(SalesStorePrice, RoundsAsSevenTwoF) {
    struct Case {
        double in, out;
    };
    // 2.675 and 1.005 lie just below the half in binary and round down, as
    // printf does; 0.125 is exact and rounds to even.
    const Case cases[] = {{12.5, 12.5},  {2.675, 2.67},   {1.005, 1.0},
                          {0.125, 0.12}, {-3.456, -3.46}, {1234567.891, 1234567.89},
                          {0.0, 0.0}};
    // The comparison is exact, so RoundPrice must return the very double that the two-decimal
    // literal gives.
    for (const Case& c : cases) EXPECT_EQ(store::RoundPrice(c.in), c.out) << c.in;
}

// SetSaleStatus writes stat and cdat, plus ptyp when a print kind is given, and then tells the
// status listener.
TEST_F(SalesStoreTest, StatusUpdatesWithAndWithoutPrintKind) {
    open();
    std::vector<std::pair<std::int64_t, std::int32_t>> shown;
    store.SetStatusListener([&](std::int64_t id, std::int32_t s) { shown.emplace_back(id, s); });
    const auto id = store.InsertSale(1, sampleSale(10));

    clock.SetNow(DateTime{2024, 3, 5, 8, 0, 0});
    store.SetSaleStatus(id, store::tsProduced, store::pkCarrier);
    auto row = store.FindSaleById(id);
    EXPECT_EQ(row->stat, store::tsProduced);
    EXPECT_EQ(row->ptyp, store::pkCarrier);
    EXPECT_EQ(row->cdat, clock.Now());

    clock.SetNow(DateTime{2024, 3, 6, 9, 0, 0});
    // Without a print kind the shorter statement leaves ptyp as it was, but still restamps cdat
    // with the new clock time.
    store.SetSaleStatus(id, store::tsBlocked);
    row = store.FindSaleById(id);
    EXPECT_EQ(row->stat, store::tsBlocked);
    EXPECT_EQ(row->ptyp, store::pkCarrier);  // unchanged
    EXPECT_EQ(row->cdat, clock.Now());

    // A failing update is ignored, and the list is told all the same.
    store.FirstDatabase().Release();
    store.SetSaleStatus(id, store::tsCancelled);
    EXPECT_FALSE(store.UpdateSaleStatus(id, store::tsCancelled));
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::int64_t, std::int32_t>>{
                  {id, store::tsProduced}, {id, store::tsBlocked}, {id, store::tsCancelled}}));
}

// Zero busy timeouts make the held lock fail each call at once, instead of after the wait checked
// in the previous test.
TEST_F(SalesStoreTest, FailedInsertLeavesIdAtMinusOne) {
    open();
    store::ProduceJournal journal(store);
    ASSERT_TRUE(journal.Open());
    std::vector<std::string> heard;
    store.SetErrorListener([&](const std::string& error) { heard.push_back(error); });
    // Another program holds the write lock: the insert fails, the id is -1
    // (at once here instead of after the busy wait); the error listener
    // hears why, also for the produce journal.
    sqlite3_busy_timeout(store.FirstDatabase().Handle(), 0);
    sqlite3_busy_timeout(store.SecondDatabase().Handle(), 0);
    // A separate sqlite3 process takes an exclusive lock. Waiting for its "locked" line ensures
    // the lock is held before the store writes.
    testsupport::ChildProcess holder("/usr/bin/sqlite3", {file().string()});
    holder.writeStdin("BEGIN EXCLUSIVE;\nselect 'locked';\n");
    ASSERT_TRUE(holder.waitForLine([](const std::string& l) { return l == "locked"; },
                                   std::chrono::seconds(10)));
    EXPECT_EQ(store.InsertSale(1, sampleSale(1)), -1);
    store::NewWhitelistEntry w;
    EXPECT_EQ(store.InsertWhitelistEntry(1, w), -1);
    EXPECT_FALSE(store.FindSaleById(1));  // a failing lookup is "not found"
    EXPECT_EQ(journal.Record({}), -1);
    // There are four failures, one each from InsertSale, InsertWhitelistEntry, FindSaleById and
    // the journal's Record, and each passes the SQLite message to the listener.
    EXPECT_EQ(heard.size(), 4u);
    for (const std::string& error : heard) EXPECT_EQ(error, "database is locked");
    holder.writeStdin("ROLLBACK;\n.quit\n");
    holder.closeStdin();
    holder.waitForExit(std::chrono::seconds(10));
    // Nothing was written while the file was locked, so after the holder rolls back the first sale
    // still gets id 1.
    EXPECT_EQ(store.InsertSale(1, sampleSale(1)), 1);
}

// The lookup matches qlid, chid and kcnr and returns the highest id. The qlid 2 sale with the same
// card is newer than first, yet it never qualifies.
TEST_F(SalesStoreTest, CarrierLookupGivesNewestRowOfThisMember) {
    open();
    const auto first = store.InsertSale(1, sampleSale(10, "AA"));
    const auto other = store.InsertSale(2, sampleSale(11, "AA"));  // another sales point
    const auto newer = store.InsertSale(1, sampleSale(12, "AA"));
    store.InsertSale(1, sampleSale(13, "AB"));
    ASSERT_TRUE(first > 0 && other > 0 && newer > 0);

    auto found = store.FindSaleByCarrier(1, 7, "AA");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, newer);
    EXPECT_EQ(found->srnr, 12);
    EXPECT_FALSE(store.FindSaleByCarrier(1, 8, "AA"));  // other carrier type
    EXPECT_FALSE(store.FindSaleByCarrier(3, 7, "AA"));  // other member
    // The quote is taken as part of the card number, so the added condition matches nothing.
    EXPECT_FALSE(store.FindSaleByCarrier(1, 7, "AA' or '1'='1"));
}

// Odd i get tsProducedNotCommitted, so ids[1] and ids[3] are pending for qlid 1, in id order. The
// qlid 2 sale stays pending throughout.
TEST_F(SalesStoreTest, ResendLoopUpdatesThroughTheFirstConnection) {
    open();
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(store.InsertSale(1, sampleSale(100 + i, "C" + std::to_string(i))));
        store.SetSaleStatus(ids.back(), i % 2 ? store::tsProducedNotCommitted : store::tsProduced,
                            store::pkCarrier);
    }
    const auto other = store.InsertSale(2, sampleSale(200));
    store.SetSaleStatus(other, store::tsProducedNotCommitted);

    const auto pending = store.UnconfirmedSales(1);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].id, ids[1]);
    EXPECT_EQ(pending[0].srnr, 101);
    EXPECT_EQ(pending[0].chid, 7);
    EXPECT_EQ(pending[0].kcnr, "C1");
    EXPECT_EQ(pending[1].id, ids[3]);
    // Marking each pending sale as tsProduced empties qlid 1's list without affecting qlid 2.
    for (const auto& p : pending) EXPECT_TRUE(store.UpdateSaleStatus(p.id, store::tsProduced));
    EXPECT_TRUE(store.UnconfirmedSales(1).empty());
    EXPECT_EQ(store.UnconfirmedSales(2).size(), 1u);
}

// A member's sales listed for one serial number come through the serial
// number's index, not by reading every sale in date order; the statistics
// that tell SQLite so are taken when the store has grown.
TEST_F(SalesStoreTest, SerialNumberListUsesItsIndex) {
    // There are 3000 rows of one qlid, each with its own srnr. Before statistics the planner picks
    // verkauf_qlid_prod. On reopen, refreshStatistics finds max(id) 3000 and no sqlite_stat1 row,
    // so it runs ANALYZE, after which verkauf_srnr wins.
    const std::string plan =
        "explain query plan select * from verkauf where qlid=7 and (srnr=4500) "
        "order by prod desc;";
    open();
    // The rows are added through the command-line program while the store is closed. The first
    // open saw max(id) 0 and skipped ANALYZE.
    store.Close();
    sqlite3Cli(file(),
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<2999) "
               "INSERT INTO verkauf (qlid,prod,srnr,stat) "
               "SELECT 7, datetime('2024-01-01', '+' || i || ' minutes'), 4000+i, 2 FROM n;");
    EXPECT_NE(sqlite3Cli(file(), plan).find("USING INDEX verkauf_qlid_prod"), std::string::npos);
    open();
    store.Close();
    EXPECT_NE(sqlite3Cli(file(), plan).find("USING INDEX verkauf_srnr"), std::string::npos);
}

TEST_F(SalesStoreTest, SalesListUnderFilters) {
    open();
    struct Row {
        DateTime prod;
        std::int32_t srnr;
        const char* nacn;
        const char* vorn;
    };
    // The four sales straddle two day boundaries by one second, and two surnames differ only in
    // spelling.
    const Row rows[] = {
        {{2016, 2, 29, 23, 59, 59}, 1, "M\xFCller", "Anna"},
        {{2016, 3, 1, 0, 0, 0}, 2, "Mueller", "Bert"},
        {{2016, 3, 1, 23, 59, 59}, 3, "Schwarz", "Anna"},
        {{2016, 3, 2, 0, 0, 0}, 4, "M\xFCller", "Carl"},
    };
    for (const Row& r : rows) {
        clock.SetNow(r.prod);
        auto s = sampleSale(r.srnr);
        s.nacn = r.nacn;
        s.vorn = r.vorn;
        ASSERT_GT(store.InsertSale(1, s), 0);
    }
    clock.SetNow(DateTime{2016, 3, 1, 12, 0, 0});
    ASSERT_GT(store.InsertSale(2, sampleSale(99)), 0);  // another member's sale

    const auto serials = [&](const store::SalesFilter& f) {
        std::vector<std::int32_t> out;
        auto list = store.SalesList(1, f);
        EXPECT_TRUE(list);
        if (!list) return out;
        for (; !list->Eof(); list->Next())
            out.push_back(store::SalesStore::SaleFromRow(*list).srnr);
        return out;
    };
    using V = std::vector<std::int32_t>;
    // Without a filter the list shows only qlid 1, ordered by prod descending.
    EXPECT_EQ(serials({}), (V{4, 3, 2, 1}));  // newest production first

    store::SalesFilter day;
    day.byDate = true;
    day.from = day.to = {2016, 3, 1, 0, 0, 0};
    // The day filter keeps the first second and the last second of the day, serials 2 and 3, but
    // not the neighbouring days' rows one second away.
    EXPECT_EQ(serials(day), (V{3, 2}));

    store::SalesFilter surname;
    surname.bySurname = true;
    surname.surname = "M\xFC";
    // The contains match needs the same byte, so Mueller is left out and serials 4 and 1 remain.
    EXPECT_EQ(serials(surname), (V{4, 1}));
    surname.byFirstName = true;
    surname.firstName = "ann";  // like ignores letter case for plain letters
    EXPECT_EQ(serials(surname), (V{1}));
    // The quoting text is bound as a plain pattern, so no surname contains it and the list is
    // empty.
    surname.surname = "\" or 1=1 or nacn like \"";  // stays a plain text
    EXPECT_EQ(serials(surname), V{});

    store::SalesFilter serial;
    serial.bySerial = true;
    serial.serial = 99;
    EXPECT_EQ(serials(serial), V{});  // sold by the other member
    serial.serial = 2;
    serial.byDate = true;
    serial.from = serial.to = {2016, 3, 1, 0, 0, 0};
    // With the serial and the day combined, both conditions must hold.
    EXPECT_EQ(serials(serial), (V{2}));
}

// The entry with the later clock time is inserted first, so id order and production order are
// opposite here.
TEST_F(SalesStoreTest, WhitelistEntries) {
    open();
    store::NewWhitelistEntry w;
    w.chid = 9;
    w.kcnr = "E0040150";
    w.tznr = 3;
    w.tpnr = 1;
    w.fdat = {2024, 12, 1, 0, 0, 0};
    w.tdat = {2025, 4, 30, 0, 0, 0};
    w.lfdn = 77;
    w.info = "Karte 'W77' registriert";
    clock.SetNow(DateTime{2024, 11, 2, 10, 0, 0});
    const auto later = store.InsertWhitelistEntry(1, w);
    clock.SetNow(DateTime{2024, 11, 1, 10, 0, 0});
    w.lfdn = 78;
    const auto earlier = store.InsertWhitelistEntry(1, w);
    store.InsertWhitelistEntry(2, w);
    ASSERT_EQ(later, 1);
    ASSERT_EQ(earlier, 2);

    const auto entry = store.FindWhitelistEntry(later);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->info, w.info);
    EXPECT_EQ(entry->kcnr, w.kcnr);
    EXPECT_EQ(entry->fdat, w.fdat);
    EXPECT_EQ(entry->tdat, w.tdat);
    EXPECT_EQ(entry->lfdn, 77);
    EXPECT_EQ(entry->prod, (DateTime{2024, 11, 2, 10, 0, 0}));
    // An unknown id gives an empty result, not an error.
    EXPECT_FALSE(store.FindWhitelistEntry(99));

    auto list = store.WhitelistList(1);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->RecordCount(), 2u);
    // The first row is id 2, whose prod is earlier, so the list is ordered by production time, not
    // by id.
    EXPECT_EQ(store::SalesStore::WhitelistFromRow(*list).id, earlier);  // oldest first
}

}  // namespace

namespace {

// A German station runs with "," as decimal separator. Builds de_DE from
// the locale sources (installed by scripts/setup) into a temporary folder.
class GermanNumbers {
  public:
    // Builds de_DE.UTF-8 with localedef into the temporary folder, points LOCPATH there and
    // switches only LC_NUMERIC. If any step fails, active() stays false.
    GermanNumbers() {
        if (!fs::exists("/usr/share/i18n/locales/de_DE") || !fs::exists("/usr/bin/localedef"))
            return;
        const auto r = testsupport::runProgram(
            "/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", (dir_ / "de_DE.UTF-8").string()});
        if (r.status != 0) return;
        ::setenv("LOCPATH", dir_.path().c_str(), 1);
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    // Restores the C numeric locale and drops LOCPATH, so later tests in the process read numbers
    // with a point again.
    ~GermanNumbers() {
        std::setlocale(LC_NUMERIC, "C");
        ::unsetenv("LOCPATH");
    }
    bool active() const { return active_; }

  private:
    testsupport::TempDir dir_;
    bool active_ = false;
};

// With a comma as decimal separator in force, prices must still be rounded, stored and read with a
// point. The text " 2.25x" parses as 2.25, past the leading blank and the trailing letter.
TEST_F(SalesStoreTest, NumbersIgnoreTheProcessLocale) {
    GermanNumbers german;
    // A missing locale fails the test instead of passing it unchecked.
    ASSERT_TRUE(german.active()) << "de_DE not built: scripts/setup installs the locale sources";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");  // the locale really is in force

    EXPECT_EQ(store::RoundPrice(12.5), 12.5);
    EXPECT_EQ(store::RoundPrice(2.675), 2.67);
    open();
    const auto id = store.InsertSale(1, sampleSale(1));
    auto list = store.SalesList(1);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->AsString("prei"), "12.5");
    EXPECT_EQ(list->AsFloat("prei"), 12.5);
    EXPECT_EQ(store.FindSaleById(id)->prei, 12.5);
    store.FirstQuery().SetStatement("select ' 2.25x' as t");
    ASSERT_TRUE(store.FirstQuery().Open());
    EXPECT_EQ(store.FirstQuery().AsFloat("t"), 2.25);
}

}  // namespace

// A store of the Windows program: surnames, first names and the whitelist's
// info text in windows-1252 ("M\xFCller" is "Müller" there), one name already
// UTF-8.
TEST_F(SalesStoreTest, WindowsTextsAreConvertedOnceAfterABackup) {
    // This store has never set user_version, so it reads 0. done.cells counts only the cells that
    // failed the UTF-8 check, three here; the other names stay as they are.
    sqlite3Cli(file(),
               "CREATE TABLE verkauf ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[prod] DATETIME,"
               "[srnr] INTEGER,[stat] INTEGER,[vorn] TEXT,[nacn] TEXT,[prei] FLOAT);"
               "CREATE TABLE whitelist ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[info] TEXT);"
               "INSERT INTO verkauf (qlid,prod,srnr,stat,vorn,nacn,prei) VALUES"
               " (1,'2016-03-01 10:00:00',1,2,cast(X'4A6F73E9' as text),"
               "  cast(X'4DFC6C6C6572' as text),5),"
               " (1,'2016-03-01 11:00:00',2,2,'Eva',cast(X'4DC3BC686C' as text),5),"
               " (1,'2016-03-01 12:00:00',3,2,'Tom','Huber',5);"
               "INSERT INTO whitelist (qlid,info) VALUES (1,cast(X'47729F8065' as text));");
    open();
    const store::TextConversion& done = store.LastTextConversion();
    EXPECT_TRUE(done.converted) << done.error;
    EXPECT_EQ(done.cells, 3u);
    // The backup name puts .windows-1252 between the stem and the extension. It carries no number
    // because no file of that name existed.
    EXPECT_EQ(done.backup, dir / "Mirandol.windows-1252.db3");
    store.Close();

    // The copy holds the bytes as they were; the store holds UTF-8 and its mark.
    EXPECT_EQ(sqlite3Cli(done.backup, "select hex(nacn) from verkauf order by id;"),
              "4DFC6C6C6572\n4DC3BC686C\n4875626572\n");
    EXPECT_EQ(sqlite3Cli(file(),
                         "select vorn, nacn from verkauf order by id;"
                         "select info from whitelist; pragma user_version;"),
              "Jos\xC3\xA9|M\xC3\xBCller\nEva|M\xC3\xBChl\nTom|Huber\n"
              "Gr\xC5\xB8\xE2\x82\xAC"
              "e\n1\n");

    // Found by "Mü" like any name written here; no second conversion or copy.
    open();
    EXPECT_FALSE(store.LastTextConversion().converted);
    EXPECT_TRUE(store.LastTextConversion().backup.empty());
    store::SalesFilter mue;
    mue.bySurname = true;
    mue.surname = "M\xC3\xBC";
    auto list = store.SalesList(1, mue);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->RecordCount(), 2u);
    EXPECT_FALSE(fs::exists(dir / "Mirandol.windows-1252-2.db3"));
}

// All cells are already valid UTF-8, so no backup is taken, but the transaction still sets
// user_version to 1.
TEST_F(SalesStoreTest, StoreWithUtf8TextsIsOnlyMarked) {
    sqlite3Cli(file(),
               "CREATE TABLE verkauf ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[nacn] TEXT);"
               "INSERT INTO verkauf (qlid,nacn) VALUES (1,'M\xC3\xBCller');");
    open();
    EXPECT_FALSE(store.LastTextConversion().converted);
    EXPECT_EQ(store.LastTextConversion().error, "");
    store.Close();
    EXPECT_EQ(sqlite3Cli(file(), "select nacn from verkauf; pragma user_version;"),
              "M\xC3\xBCller\n1\n");
    EXPECT_FALSE(fs::exists(dir / "Mirandol.windows-1252.db3"));
}
