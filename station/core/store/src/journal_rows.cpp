#include "journal_rows.h"

namespace store {

std::int64_t InsertJournalRow(TMyDatabase& db, const std::string& insert,
                              std::vector<SqlValue> values) {
    TMyQuery query(db);
    query.SetStatement(insert, std::move(values));
    if (!query.ExecSQL()) return -1;
    query.SetStatement("select last_insert_rowid() as maxid");
    if (!query.Open() || query.Eof()) return -1;
    return query.AsInteger("maxid");
}

bool DeleteJournalRow(TMyDatabase& db, const char* table, std::int64_t id) {
    TMyQuery query(db);
    query.SetStatement(std::string("delete from ") + table + " where id=?", {id});
    return query.ExecSQL();
}

}  // namespace store
