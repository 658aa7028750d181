// The local half of a card search over a sales point's year (100,000
// sales): the sales list refilled under "Seriennummer = N" with the last row
// remembered, and the card information window's fields made from it. Side
// by side: the store as the station opens it, and the same store without its
// index on the serial number, the full scan a search would otherwise cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "benchsupport/sales_history.h"
#include "lists/sales_lists.h"
#include "maintenance/card_info.h"

namespace {

namespace fs = std::filesystem;
namespace lists = mirandol::lists;

using benchsupport::kFirstDay;
using benchsupport::kQlid;
using benchsupport::kSales;

fs::path gIndexed;  // the store's folder as the station opens it
fs::path gPlain;    // a copy without the serial-number index

void fillStores() {
    gIndexed = benchsupport::MakeTempFolder("mirandol-maintenance-bench");
    benchsupport::FillSalesHistory(
        gIndexed, kSales, kQlid, kFirstDay, [](int, store::NewSale&) {},
        [](store::SalesStore&, int, std::int64_t) {});
    gPlain = gIndexed / "plain";
    fs::create_directory(gPlain);
    fs::copy_file(gIndexed / store::SalesStore::kFileName, gPlain / store::SalesStore::kFileName);
}

struct NullView : lists::ListsView {
    void ShowSalesList(std::shared_ptr<const lists::SalesList>, std::size_t) override {}
    void SalesRowChanged(std::size_t) override {}
    void SalesRowSelected(std::size_t) override {}
    void ShowWhitelist(std::shared_ptr<const lists::WhitelistList>, std::size_t) override {}
    void WhitelistEntryAppended(std::size_t) override {}
    void ShowFilter(const std::string&, bool) override {}
    void ShowCardButtons(const lists::CardButtonStates&) override {}
    std::optional<lists::FilterDialogValues> RunFilterDialog(
        const lists::FilterDialogValues&) override {
        return std::nullopt;
    }
};

struct Lists {
    store::SalesStore store;
    NullView view;
    lists::SalesLists lists{
        store, view, {[] { return kQlid; }, [] { return 4; }, [] { return lists::TariffNames{}; }}};
    explicit Lists(const fs::path& folder, bool dropSerialIndex = false) {
        store.OpenSalesStore(folder);
        if (!dropSerialIndex) return;
        store.FirstQuery().SetStatement("DROP INDEX IF EXISTS verkauf_srnr");
        store.FirstQuery().ExecSQL();
    }
};

// Serial numbers of the history in a fixed random order, so the pages the
// look-ups touch are not always the same.
std::vector<std::int32_t> serials() {
    std::vector<std::int32_t> out(1000);
    std::mt19937 random(7);
    for (auto& s : out) s = 1000000 + static_cast<std::int32_t>(random() % kSales);
    return out;
}

void search(benchmark::State& state, Lists& l) {
    const auto wanted = serials();
    std::size_t next = 0;
    int found = 0;
    for (auto _ : state) {
        const std::int32_t srnr = wanted[next++ % wanted.size()];
        found += l.lists.SetSearchFilter({"srnr=?", {std::int64_t{srnr}}},
                                         "Seriennummer = " + std::to_string(srnr));
        benchmark::DoNotOptimize(
            mirandol::maintenance::CardInfoOfSale(*l.lists.Details(), {"Karte", "Person"}, ','));
    }
    if (found != static_cast<int>(state.iterations())) state.SkipWithError("a sale was not found");
}

void BM_SearchBySerial(benchmark::State& state) {
    Lists l(gIndexed);
    search(state, l);
}

void BM_SearchBySerialWithoutIndex(benchmark::State& state) {
    Lists l(gPlain, true);
    search(state, l);
}

}  // namespace

BENCHMARK(BM_SearchBySerial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchBySerialWithoutIndex)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    fillStores();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(gIndexed, ec);
    return 0;
}
