// Statements on the station's journal tables (produce, status and
// pre-production requests): one insert with its new id, one statement, one
// delete by id. Each call uses a statement of its own on the store's first
// connection, so a journal never disturbs the result rows the store's
// queries hold. A closed store fails them quietly; a failed statement goes
// through SalesStore::Failed (its message to the error listener).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/my_database.h"
#include "store/sales_store.h"

namespace store {

// The id InsertJournalRow answers when no row was inserted.
inline constexpr std::int64_t kNoJournalRow = kNoRowId;

// Runs `insert` with its values; the new row's id, or kNoJournalRow on a
// store error.
std::int64_t InsertJournalRow(SalesStore& store, const std::string& insert,
                              std::vector<SqlValue> values);
// Runs one statement (a create, an update) with its values.
bool ExecJournalStatement(SalesStore& store, const std::string& statement,
                          std::vector<SqlValue> values = {});
// Deletes row `id` of `table` (a plain table name of the station's own).
bool DeleteJournalRow(SalesStore& store, const char* table, std::int64_t id);

// Runs `select` with its values and makes one Row of each result row with
// `read(query)`, in order; none on a closed store or a failed statement.
template <typename Row, typename Read>
std::vector<Row> SelectJournalRows(SalesStore& store, const std::string& select,
                                   std::vector<SqlValue> values, Read read) {
    std::vector<Row> rows;
    if (!store.IsOpen()) return rows;
    TMyQuery query(store.FirstDatabase());
    query.SetStatement(select, std::move(values));
    if (!query.Open()) {
        store.Failed(query);
        return rows;
    }
    for (; !query.Eof(); query.Next()) rows.push_back(read(query));
    return rows;
}

}  // namespace store
