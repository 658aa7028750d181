// One SQLite connection.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/my_database.h"

namespace store {

TMyDatabase::~TMyDatabase() {
    Release();
}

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
    // SQLite would open a file it may not write read-only, and every sale
    // after that would be lost; a file made read-only (even for root, who
    // may write it anyway) is refused.
    struct stat st {};
    if (::stat(fileName_.c_str(), &st) == 0 &&
        (!(st.st_mode & S_IWUSR) || ::access(fileName_.c_str(), W_OK) != 0)) {
        lastError_ = fileName_ + " is read-only";
        return false;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName_.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        lastError_ = fileName_ + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        lastError_ = fileName_ + " can only be opened read-only";
        sqlite3_close(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another program (the service tool, a backup) may hold the file for a
    // moment; wait for it rather than fail at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    db_ = db;
    return true;
}

bool TMyDatabase::SetBusyTimeout(int milliseconds) {
    return db_ && sqlite3_busy_timeout(db_, milliseconds) == SQLITE_OK;
}

void TMyDatabase::Release() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

}  // namespace store
