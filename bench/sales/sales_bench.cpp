// The sales list and the sales report over a sales point's year: 100,000
// sales. Side by side in one run: the store's query alone, the refill of the
// sales list (the query plus the list's own work), the same with the grid of
// the main window on screen, and the report of the whole year as a PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "benchsupport/sales_history.h"
#include "list_grid.h"
#include "lists/sales_lists.h"
#include "report/layout_file.h"
#include "report/sales_report.h"

namespace {

namespace fs = std::filesystem;

using benchsupport::kFirstDay;
using benchsupport::kQlid;
using benchsupport::kSales;

fs::path gFolder;

void fillStore() {
    gFolder = benchsupport::MakeTempFolder("mirandol-sales-bench");
    std::mt19937 random(42);
    // Mostly produced, some of every other status the report treats apart.
    const std::int32_t statuses[] = {2, 2, 2, 2, 2, 2, 3, 4, 5, 7, 1};
    benchsupport::FillSalesHistory(
        gFolder, kSales, kQlid, kFirstDay,
        [&](int i, store::NewSale& sale) {
            sale.imrf = std::string(64, 'A');
            sale.gsnr = 4711;
            sale.lfnr = i;
            sale.mdid = i % 3 ? "" : "MD-" + std::to_string(i);
        },
        [&](store::SalesStore& s, int, std::int64_t id) {
            s.UpdateSaleStatus(id, statuses[random() % std::size(statuses)]);
        });
}

// Sees the lists refilled and does nothing with them.
struct NullView : mirandol::lists::ListsView {
    std::shared_ptr<const mirandol::lists::SalesList> sales;
    void ShowSalesList(std::shared_ptr<const mirandol::lists::SalesList> l, std::size_t) override {
        sales = l;
    }
    void SalesRowChanged(std::size_t) override {}
    void SalesRowSelected(std::size_t) override {}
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

// The store and the lists over it, as the station holds them.
struct Lists {
    store::SalesStore store;
    NullView view;
    mirandol::lists::SalesLists lists{store, view, context()};
    Lists() { store.OpenSalesStore(gFolder); }
};

// The main window's grid, on screen.
struct Grid {
    mirandol::SalesGrid grid;
    Grid() {
        grid.resize(1000, 600);
        grid.show();
    }
    void show(const NullView& view) {
        grid.showSalesList(view.sales, 0);
        grid.repaint();
    }
};

void BM_StoreQueryAll(benchmark::State& state) {
    Lists l;
    for (auto _ : state) benchmark::DoNotOptimize(l.store.SalesList(kQlid));
}

void BM_RefreshSalesList(benchmark::State& state) {
    Lists l;
    int rows = 0;
    for (auto _ : state) rows = l.lists.RefreshSalesList({}, false);
    state.counters["rows"] = rows;
}

// The refill as the operator sees it: the main window's grid shows the new
// rows (first rows painted).
void BM_RefreshSalesGrid(benchmark::State& state) {
    Lists l;
    Grid g;
    for (auto _ : state) {
        l.lists.RefreshSalesList({}, false);
        g.show(l.view);
    }
}

// Query and refill with the grid alternately in one loop: the refill's cost
// over the query's as a ratio (the target is at most 1.5).
void BM_RefreshOverQuery(benchmark::State& state) {
    Lists l;
    Grid g;
    using Clock = std::chrono::steady_clock;
    Clock::duration query{}, refresh{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(l.store.SalesList(kQlid));
        const auto t1 = Clock::now();
        l.lists.RefreshSalesList({}, false);
        g.show(l.view);
        const auto t2 = Clock::now();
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
    Lists l;
    l.lists.RefreshSalesList({}, false);
    const mirandol::report::SalesReport report(mirandol::report::BuiltinLayout(), l.view.sales,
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
