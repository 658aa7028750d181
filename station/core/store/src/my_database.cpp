// One SQLite connection.
#include <sqlite3.h>

#include "store/my_database.h"

namespace store {

TMyDatabase::~TMyDatabase() {
    Release();
}

// Each switch first closes any current connection and clears the last error. Only the SQLite kind
// opens a file; every other kind succeeds without a connection.
bool TMyDatabase::SetKind(DatabaseKind kind) {
    Release();
    kind_ = kind;
    lastError_.clear();
    if (kind != DatabaseKind::SQLite) return true;
    if (fileName_.empty()) {
        // SQLite would open a private temporary database: never what we want.
        lastError_ = "no database file name";
        return false;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName_.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A handle that was allocated gives a more specific message than the bare result code, and
        // it must still be closed.
        lastError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return false;
    }
    // With this set, failures report extended result codes rather than only the primary ones.
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    return true;
}

bool TMyDatabase::SetBusyTimeout(int milliseconds) {
    return db_ && sqlite3_busy_timeout(db_, milliseconds) == SQLITE_OK;
}

void TMyDatabase::Release() {
    if (db_) {
        // sqlite3_close_v2 defers the real close until every statement still open on the handle is
        // finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

}  // namespace store
