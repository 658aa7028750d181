// The sales list and the sales report over a sales point's year: 100,000
// sales. Side by side in one run: the store's query alone, the refill of the
// sales list (the query plus the list's own work), the same with the grid of
// the main window on screen, and the report of the whole year as a PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "list_grid.h"
#include "lists/sales_lists.h"
#include "report/layout_file.h"
#include "report/sales_report.h"

namespace {

namespace fs = std::filesystem;
using store::DateTime;

constexpr int kSales = 100000;
constexpr std::int32_t kQlid = 815;
const DateTime kFirstDay{2024, 1, 1, 0, 0, 0};

fs::path gFolder;

DateTime saleTime(int i) {
    const long long second = static_cast<long long>(i) * 365LL * 86400LL / kSales;
    DateTime t = store::AddDays(kFirstDay, static_cast<int>(second / 86400));
    t.hour = static_cast<int>(second % 86400 / 3600);
    t.minute = static_cast<int>(second % 3600 / 60);
    t.second = static_cast<int>(second % 60);
    return t;
}

void fillStore() {
    char folder[] = "/tmp/mirandol-sales-bench-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    gFolder = folder;
    int current = 0;
    store::SalesStore s([&] { return saleTime(current); });
    if (!s.OpenSalesStore(gFolder)) std::abort();
    std::mt19937 random(42);
    const char* surnames[] = {"Huber", "M\xC3\xBCller", "Gruber", "Wagner", "Pichler", "Moser"};
    const char* names[] = {"Anna", "Bernd", "Clara", "David", "Eva", "Franz"};
    const std::int32_t statuses[] = {2, 2, 2, 2, 2, 2, 3, 4, 5, 7, 1};
    s.FirstQuery().SetStatement("BEGIN");
    s.FirstQuery().ExecSQL();
    for (current = 0; current < kSales; ++current) {
        store::NewSale sale;
        sale.srnr = 1000000 + current;
        sale.tznr = 1 + current % 12;
        sale.tpnr = 1 + current % 4;
        sale.lika = "Saisonkarte Winter";
        sale.reka = "Erwachsener";
        sale.vorn = names[random() % 6];
        sale.nacn = surnames[random() % 6];
        sale.imrf = std::string(64, 'A');
        sale.gsnr = 4711;
        sale.lfnr = current;
        sale.mdid = current % 3 ? "" : "MD-" + std::to_string(current);
        sale.fdat = saleTime(current);
        sale.tdat = store::AddDays(sale.fdat, 7);
        sale.prei = 25.0 + current % 50;
        sale.chid = 7;
        sale.kcnr = std::to_string(0x04000000 + current);
        const std::int64_t id = s.InsertSale(kQlid, sale);
        if (id < 0) std::abort();
        s.UpdateSaleStatus(id, statuses[random() % std::size(statuses)]);
    }
    s.FirstQuery().SetStatement("COMMIT");
    s.FirstQuery().ExecSQL();
}

// Sees the lists refilled and does nothing with them.
struct NullView : mirandol::lists::ListsView {
    std::shared_ptr<const mirandol::lists::SalesList> sales;
    void ShowSalesList(std::shared_ptr<const mirandol::lists::SalesList> l, std::size_t) override {
        sales = l;
    }
    void SalesRowChanged(std::size_t) override {}
    void ShowWhitelist(std::shared_ptr<const mirandol::lists::WhitelistList>,
                       std::size_t) override {}
    void WhitelistEntryAppended(std::size_t) override {}
    void ShowFilter(const std::string&, bool) override {}
    void ShowCardButtons(const mirandol::lists::CardButtonStates&) override {}
    std::optional<mirandol::lists::FilterDialogValues> RunFilterDialog(
        const mirandol::lists::FilterDialogValues&) override {
        return std::nullopt;
    }
};

mirandol::lists::ListsContext context() {
    mirandol::lists::TariffNames names;
    for (int i = 1; i <= 12; ++i) names.cardTypes[i] = "Kartentyp " + std::to_string(i);
    for (int i = 1; i <= 4; ++i) names.personCategories[i] = "Kategorie " + std::to_string(i);
    return {[] { return kQlid; }, [] { return 4; }, [names] { return names; }};
}

void BM_StoreQueryAll(benchmark::State& state) {
    store::SalesStore s;
    s.OpenSalesStore(gFolder);
    for (auto _ : state) benchmark::DoNotOptimize(s.SalesList(kQlid));
}

void BM_RefreshSalesList(benchmark::State& state) {
    store::SalesStore s;
    s.OpenSalesStore(gFolder);
    NullView view;
    mirandol::lists::SalesLists lists(s, view, context());
    int rows = 0;
    for (auto _ : state) rows = lists.RefreshSalesList({}, false);
    state.counters["rows"] = rows;
}

// The refill as the operator sees it: the main window's grid shows the new
// rows (first rows painted).
void BM_RefreshSalesGrid(benchmark::State& state) {
    store::SalesStore s;
    s.OpenSalesStore(gFolder);
    NullView view;
    mirandol::lists::SalesLists lists(s, view, context());
    mirandol::SalesGrid grid;
    grid.resize(1000, 600);
    grid.show();
    for (auto _ : state) {
        lists.RefreshSalesList({}, false);
        grid.showSalesList(view.sales, 0);
        grid.repaint();
    }
}

// Query and refill alternately in one loop: the refill's cost over the
// query's as a ratio (the target is at most 1.5).
void BM_RefreshOverQuery(benchmark::State& state) {
    store::SalesStore s;
    s.OpenSalesStore(gFolder);
    NullView view;
    mirandol::lists::SalesLists lists(s, view, context());
    mirandol::SalesGrid grid;
    grid.resize(1000, 600);
    grid.show();
    using Clock = std::chrono::steady_clock;
    Clock::duration query{}, refresh{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(s.SalesList(kQlid));
        auto t1 = Clock::now();
        lists.RefreshSalesList({}, false);
        grid.showSalesList(view.sales, 0);
        grid.repaint();
        auto t2 = Clock::now();
        query += t1 - t0;
        refresh += t2 - t1;
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["query_ms"] = ms(query);
    state.counters["refresh_ms"] = ms(refresh);
    state.counters["ratio"] = ms(refresh) / ms(query);
}

// The year's report (100,000 lines) as a PDF file.
void BM_ReportYearToPdf(benchmark::State& state) {
    store::SalesStore s;
    s.OpenSalesStore(gFolder);
    NullView view;
    mirandol::lists::SalesLists lists(s, view, context());
    lists.RefreshSalesList({}, false);
    const mirandol::report::SalesReport report(mirandol::report::BuiltinLayout(), view.sales,
                                               {"Filter: Alle Daten", {2025, 1, 2, 8, 0, 0}, ','});
    const fs::path pdf = gFolder / "year.pdf";
    int pages = 0;
    for (auto _ : state) {
        std::string error;
        pages = report.RenderPdf(pdf, error);
        if (pages == 0) state.SkipWithError(error.c_str());
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = static_cast<double>(fs::file_size(pdf)) / 1e6;
}

}  // namespace

BENCHMARK(BM_StoreQueryAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshSalesList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshSalesGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshOverQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportYearToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    fillStore();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(gFolder, ec);
    return 0;
}
