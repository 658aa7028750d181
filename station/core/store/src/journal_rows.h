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

#include "store/sales_store.h"

namespace store {

// Runs `insert` with its values; the new row's id, or -1 on a store error.
std::int64_t InsertJournalRow(SalesStore& store, const std::string& insert,
                              std::vector<SqlValue> values);
// Runs one statement (a create, an update) with its values.
bool ExecJournalStatement(SalesStore& store, const std::string& statement,
                          std::vector<SqlValue> values = {});
// Deletes row `id` of `table` (a plain table name of the station's own).
bool DeleteJournalRow(SalesStore& store, const char* table, std::int64_t id);

}  // namespace store
