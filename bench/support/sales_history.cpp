/*
 * Builds the benchmarks' sales history. SaleTime turns a sale's index into a time spread over 365
 * days, and MakeTempFolder creates a unique folder. FillSalesHistory opens a SalesStore there and
 * inserts all sales inside one BEGIN/COMMIT, setting a manual clock to each sale's time before its
 * insert. Any failure aborts the process.
 */
#include "benchsupport/sales_history.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "common/clock.h"

namespace benchsupport {

common::DateTime SaleTime(int i, int count, const common::DateTime& first) {
    // The product is computed in long long because 100000 sales times 31536000 seconds far exceeds
    // int; count must not be zero. With count 100000, sale 1 falls 315 seconds in (00:05:15 on the
    // first day), and sale 50000 falls at 15768000 seconds (day 182, 12:00:00).
    const long long second = static_cast<long long>(i) * 365LL * 86400LL / count;
    common::DateTime t = common::AddDays(first, static_cast<int>(second / 86400));
    // The time of day is always overwritten, so any hour, minute or second in `first` is ignored.
    t.hour = static_cast<int>(second % 86400 / 3600);
    t.minute = static_cast<int>(second % 3600 / 60);
    t.second = static_cast<int>(second % 60);
    return t;
}

std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::string folder = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp replaces the XXXXXX in the string's own buffer, so the returned path is the created
    // folder.
    if (!::mkdtemp(folder.data())) std::abort();
    return folder;
}

void FillSalesHistory(const std::filesystem::path& folder, int count, std::int32_t qlid,
                      const common::DateTime& first,
                      const std::function<void(int, store::NewSale&)>& describe,
                      const std::function<void(store::SalesStore&, int, std::int64_t)>& stored) {
    // The fixed seed makes the drawn names the same on every run.
    std::mt19937 random(42);
    const char* surnames[] = {"Huber", "M\xC3\xBCller", "Gruber", "Wagner", "Pichler", "Moser"};
    const char* names[] = {"Anna", "Bernd", "Clara", "David", "Eva", "Franz"};
    // The store is given this clock, and the loop sets it to each sale's time before that sale's
    // insert.
    common::ManualClock clock;
    store::SalesStore s(clock);
    if (!s.OpenSalesStore(folder)) std::abort();
    s.FirstQuery().SetStatement("BEGIN");
    s.FirstQuery().ExecSQL();
    for (int current = 0; current < count; ++current) {
        clock.SetNow(SaleTime(current, count, first));
        store::NewSale sale;
        sale.srnr = 1000000 + current;
        sale.tznr = 1 + current % 12;
        sale.tpnr = 1 + current % 4;
        sale.lika = "Saisonkarte Winter";
        sale.reka = "Erwachsener";
        // Two draws per sale, first name then surname; changing this order changes every later
        // name.
        sale.vorn = names[random() % 6];
        sale.nacn = surnames[random() % 6];
        sale.fdat = SaleTime(current, count, first);
        sale.tdat = common::AddDays(sale.fdat, 7);
        sale.prei = 25.0 + current % 50;
        sale.chid = 7;
        char serial[20];
        // For sale 10 this gives 0x0400000A, written as "0400000A".
        std::snprintf(serial, sizeof serial, "%08X", 0x04000000u + static_cast<unsigned>(current));
        sale.kcnr = serial;
        // This runs after the defaults are set, so the benchmark can override any of them.
        describe(current, sale);
        const std::int64_t id = s.InsertSale(qlid, sale);
        if (id < 0) std::abort();
        stored(s, current, id);
    }
    s.FirstQuery().SetStatement("COMMIT");
    s.FirstQuery().ExecSQL();
}

}  // namespace benchsupport
