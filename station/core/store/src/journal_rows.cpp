/*
 * Runs journal statements, each on a fresh TMyQuery over the store's first connection that is
 * prepared, run and discarded within the call. A closed store answers kNoJournalRow or false
 * without touching the database. Each failed step is reported through store.Failed.
 */
#include "journal_rows.h"

namespace store {

std::int64_t InsertJournalRow(SalesStore& store, const std::string& insert,
                              std::vector<SqlValue> values) {
    if (!store.IsOpen()) return kNoJournalRow;
    TMyQuery query(store.FirstDatabase());
    query.SetStatement(insert, std::move(values));
    if (!query.ExecSQL()) {
        store.Failed(query);
        return kNoJournalRow;
    }
    // The id is read on the same connection right after the insert, because last_insert_rowid
    // answers for the latest insert on that connection.
    query.SetStatement("select last_insert_rowid() as maxid");
    if (!query.Open()) {
        store.Failed(query);
        return kNoJournalRow;
    }
    return query.Eof() ? -1 : query.AsInteger("maxid");
}

bool ExecJournalStatement(SalesStore& store, const std::string& statement,
                          std::vector<SqlValue> values) {
    if (!store.IsOpen()) return false;
    TMyQuery query(store.FirstDatabase());
    query.SetStatement(statement, std::move(values));
    // On failure the result is whatever Failed answers.
    return query.ExecSQL() || store.Failed(query);
}

bool DeleteJournalRow(SalesStore& store, const char* table, std::int64_t id) {
    return ExecJournalStatement(store, std::string("delete from ") + table + " where id=?", {id});
}

}  // namespace store
