// Sales store over a sales point's whole history: 100,000 sales spread over
// one year. Measures the sales list (all rows loaded) with and without a
// one-day filter, with and without the store's indexes, the card lookup, the
// reading of rows into records, and the sqlite3 command-line program running
// the same queries to /dev/null for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "benchsupport/sales_history.h"
#include "store/sales_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using common::DateTime;

using benchsupport::kFirstDay;
using benchsupport::kQlid;
using benchsupport::kSales;
const DateTime kFilterDay{2024, 7, 1, 0, 0, 0};  // about 274 sales

fs::path gFolder;
fs::path gIndexed;        // the store as the station opens it
fs::path gPlain;          // the same file without the indexes
std::string gSampleCard;  // a carrier serial in the middle of the history

void fillStore() {
    gFolder = benchsupport::MakeTempFolder("mirandol-store-bench");
    gIndexed = gFolder / store::SalesStore::kFileName;
    gPlain = gFolder / "plain.db3";

    const auto describe = [](int i, store::NewSale& sale) {
        sale.hotl = "Hotel Alpenblick Obertal";
        sale.gesc = 1 + i % 2;
        sale.imaq = "AQ" + std::to_string(9000000 + i);
        sale.imrf = std::string(64, 'A');
        sale.apid = 17;
        sale.gsnr = 4711;
        sale.kanr = i % 100;
        sale.lfnr = i;
        sale.mdid = "MD-" + std::to_string(i);
        if (i == kSales / 2) gSampleCard = sale.kcnr;
    };
    benchsupport::FillSalesHistory(
        gFolder, kSales, kQlid, kFirstDay, describe,
        [](store::SalesStore& s, int i, std::int64_t id) {
            if (i % 3 == 0) s.UpdateSaleStatus(id, store::tsProduced, store::pkCarrier);
        });
    fs::copy_file(gIndexed, gPlain);
    store::TMyDatabase db;
    db.SetFileName(gPlain.string());
    db.SetKind(store::DatabaseKind::SQLite);
    store::TMyQuery q(db);
    for (const char* drop : {"DROP INDEX verkauf_qlid_prod", "DROP INDEX verkauf_kcnr"}) {
        q.SetStatement(drop);
        if (!q.ExecSQL()) std::abort();
    }
}

store::SalesFilter dayFilter() {
    store::SalesFilter f;
    f.byDate = true;
    f.from = f.to = kFilterDay;
    return f;
}

// The sales-list statement exactly as the store runs it, on any connection.
bool runSalesList(store::TMyQuery& q, const store::SalesFilter& filter) {
    const store::SqlCondition c = store::BuildSalesCondition(filter);
    std::vector<store::SqlValue> params{std::int64_t{kQlid}};
    params.insert(params.end(), c.params.begin(), c.params.end());
    q.SetStatement("select * from verkauf where qlid=?" +
                       (c.text.empty() ? std::string() : " and (" + c.text + ")") +
                       " order by prod desc",
                   std::move(params));
    return q.Open();
}

void salesList(benchmark::State& state, const fs::path& file, bool filtered) {
    store::TMyDatabase db;
    db.SetFileName(file.string());
    db.SetKind(store::DatabaseKind::SQLite);
    store::TMyQuery q(db);
    const store::SalesFilter filter = filtered ? dayFilter() : store::SalesFilter{};
    for (auto _ : state) {
        if (!runSalesList(q, filter)) state.SkipWithError("query failed");
        benchmark::DoNotOptimize(q.RecordCount());
    }
    state.counters["rows"] = static_cast<double>(q.RecordCount());
    state.counters["row_bytes"] = static_cast<double>(q.Rows().MemoryUsed());
}

void BM_SalesListAll(benchmark::State& s) {
    salesList(s, gIndexed, false);
}
void BM_SalesListAllNoIndex(benchmark::State& s) {
    salesList(s, gPlain, false);
}
void BM_SalesListDay(benchmark::State& s) {
    salesList(s, gIndexed, true);
}
void BM_SalesListDayNoIndex(benchmark::State& s) {
    salesList(s, gPlain, true);
}

// The store's own operation, with the conversion of every row to a record
// as the sales list does when it fills its grid.
void BM_StoreSalesListAllToRecords(benchmark::State& state) {
    store::SalesStore s;
    s.OpenSalesStore(gFolder);
    std::size_t rows = 0;
    for (auto _ : state) {
        auto list = s.SalesList(kQlid);
        if (!list) state.SkipWithError("query failed");
        store::SaleReader reader(*list);
        for (rows = 0; !list->Eof(); list->Next(), ++rows) benchmark::DoNotOptimize(reader.Read());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void cardLookup(benchmark::State& state, const fs::path& file) {
    store::TMyDatabase db;
    db.SetFileName(file.string());
    db.SetKind(store::DatabaseKind::SQLite);
    store::TMyQuery q(db);
    for (auto _ : state) {
        q.SetStatement("select * from verkauf where qlid=? and chid=? and kcnr=? order by id desc",
                       {std::int64_t{kQlid}, std::int64_t{7}, gSampleCard});
        if (!q.Open() || q.RecordCount() != 1) state.SkipWithError("lookup failed");
    }
}
void BM_CardLookup(benchmark::State& s) {
    cardLookup(s, gIndexed);
}
void BM_CardLookupNoIndex(benchmark::State& s) {
    cardLookup(s, gPlain);
}

// sqlite3 itself, started as a program with its output to /dev/null. The
// first measures only starting the program, for subtraction.
void runCli(benchmark::State& state, const fs::path& file, const std::string& sql) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string path = file.string();
    // The program's own processor time, comparable with the CPU column of
    // the in-process runs on a busy machine.
    struct rusage before {};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>(path.c_str()),
                        const_cast<char*>(sql.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, "/usr/bin/sqlite3", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start sqlite3");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("sqlite3 failed");
    }
    posix_spawn_file_actions_destroy(&actions);
    struct rusage after {};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    const double cpu =
        ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    state.counters["cli_cpu_ms"] =
        benchmark::Counter(cpu / static_cast<double>(state.iterations()));
}

std::string cliSalesList(bool filtered) {
    std::string sql = "select * from verkauf where qlid=" + std::to_string(kQlid);
    if (filtered) {
        sql += " and (prod>='" + store::FormatDate(kFilterDay) + "' and prod<'" +
               store::FormatDate(common::AddDays(kFilterDay, 1)) + "')";
    }
    return sql + " order by prod desc;";
}

void BM_CliStartOnly(benchmark::State& s) {
    runCli(s, gIndexed, "select 1;");
}
void BM_CliSalesListAll(benchmark::State& s) {
    runCli(s, gIndexed, cliSalesList(false));
}
void BM_CliSalesListAllNoIndex(benchmark::State& s) {
    runCli(s, gPlain, cliSalesList(false));
}
void BM_CliSalesListDay(benchmark::State& s) {
    runCli(s, gIndexed, cliSalesList(true));
}
void BM_CliSalesListDayNoIndex(benchmark::State& s) {
    runCli(s, gPlain, cliSalesList(true));
}

// One sale as the issue workflow stores it: insert, read back its id, and
// the status update after the confirmation; each a transaction of its own
// on the file (on a copy, so the lists above stay as they are).
void BM_InsertSaleAndConfirm(benchmark::State& state) {
    const fs::path copy = gFolder / "insert" / store::SalesStore::kFileName;
    fs::create_directories(copy.parent_path());
    fs::copy_file(gIndexed, copy, fs::copy_options::overwrite_existing);
    store::SalesStore s;
    if (!s.OpenSalesStore(copy.parent_path())) state.SkipWithError("open failed");
    store::NewSale sale;
    sale.nacn = "Huber";
    sale.kcnr = "0A0B0C0D";
    sale.prei = 25.0;
    for (auto _ : state) {
        const auto id = s.InsertSale(kQlid, sale);
        if (id < 0) state.SkipWithError("insert failed");
        s.SetSaleStatus(id, store::tsProduced, store::pkCarrier);
    }
}

}  // namespace

BENCHMARK(BM_SalesListAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesListAllNoIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesListDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SalesListDayNoIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSalesListAllToRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardLookupNoIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertSaleAndConfirm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliStartOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSalesListAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSalesListAllNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSalesListDay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSalesListDayNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    fillStore();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(gFolder, ec);
    return 0;
}
