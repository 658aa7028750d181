// Rows of the station's journal tables (produce and status requests): one
// insert with its new id, one delete by id. Each call uses a statement of
// its own on the first connection, so a journal never disturbs the result
// rows the store's queries hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/my_database.h"

namespace store {

// Runs `insert` with its values; the new row's id, or -1 on a store error.
std::int64_t InsertJournalRow(TMyDatabase& db, const std::string& insert,
                              std::vector<SqlValue> values);
// Deletes row `id` of `table` (a plain table name of the station's own).
bool DeleteJournalRow(TMyDatabase& db, const char* table, std::int64_t id);

}  // namespace store
