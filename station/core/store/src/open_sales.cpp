/*
 * Counts one station's open sales, split between the two open states, with one grouped query on a
 * fresh TMyQuery over the first connection. A state with no rows keeps its default count. nullopt
 * means a closed store or a failed query, and such a failure is not passed to Failed.
 */
#include "store/open_sales.h"

namespace store {

std::optional<OpenSaleCounts> CountOpenSales(SalesStore& store, std::int32_t qlid) {
    if (!store.IsOpen()) return std::nullopt;
    TMyQuery query(store.FirstDatabase());
    query.SetStatement(
        "select stat,count(*) as n from verkauf where qlid=? and stat in (?,?) group by stat",
        {std::int64_t{qlid}, std::int64_t{tsInProduction}, std::int64_t{tsProducedNotCommitted}});
    if (!query.Open()) return std::nullopt;
    OpenSaleCounts counts;
    for (; !query.Eof(); query.Next()) {
        const std::int64_t n = query.AsInteger("n");
        // "group by stat" yields at most one row per state, and any row that is not tsInProduction
        // is tsProducedNotCommitted.
        if (query.AsInteger("stat") == tsInProduction)
            counts.unwritten = n;
        else
            counts.unconfirmed = n;
    }
    return counts;
}

}  // namespace store
