// A sales point's history for the benchmarks: sales spread evenly over one
// year, stored as the station stores them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "common/date_time.h"
#include "store/sales_store.h"

namespace benchsupport {

// The history the benchmarks measure: a busy sales point's year.
inline constexpr int kSales = 100000;
inline constexpr std::int32_t kQlid = 815;
inline const common::DateTime kFirstDay{2024, 1, 1, 0, 0, 0};

// The production time of sale `i` of `count`, spread evenly over the 365
// days from `first`.
common::DateTime SaleTime(int i, int count, const common::DateTime& first);

// A fresh folder "/tmp/<prefix>-XXXXXX"; the caller removes it.
std::filesystem::path MakeTempFolder(const std::string& prefix);

// Fills the store of `folder`, in one transaction, with `count` sales of
// member `qlid` produced at SaleTime(i): serial 1000000 + i, card type
// 1 + i % 12, category 1 + i % 4, one of six first names and surnames (drawn
// the same way every run), price 25 + i % 50, valid for a week from
// production, carrier 7 with the serial "%08X" of 0x04000000 + i. `describe`
// adds the benchmark's own values; `stored` runs after each insert with the
// new row's id (for status updates).
void FillSalesHistory(const std::filesystem::path& folder, int count, std::int32_t qlid,
                      const common::DateTime& first,
                      const std::function<void(int, store::NewSale&)>& describe,
                      const std::function<void(store::SalesStore&, int, std::int64_t)>& stored);

}  // namespace benchsupport
