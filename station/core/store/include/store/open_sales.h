// How many of this member's sales are still open: produced but not yet
// confirmed to the server (status 7), and produced by the server but not yet
// written to a carrier or printed (status 1). The station shows both so that
// nothing unsettled goes unnoticed.
#pragma once

#include <cstdint>
#include <optional>

#include "store/sales_store.h"

namespace store {

struct OpenSaleCounts {
    std::int64_t unconfirmed = 0;  // status 7
    std::int64_t unwritten = 0;    // status 1
};

// None on a store error.
std::optional<OpenSaleCounts> CountOpenSales(SalesStore& store, std::int32_t qlid);

}  // namespace store
