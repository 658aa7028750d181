// One statement: prepare, bind, load every result row, finalize.
#include <sqlite3.h>

#include <bit>
#include <memory>

#include "store/my_database.h"

namespace store {

namespace {

// Statement finalizes its sqlite3_stmt on every return path, including the early returns in the
// middle of stepping in Open.
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Only one statement per text: anything after it but blanks and ";" is
// refused, so a value can never smuggle in a second statement.
bool onlyEndRemains(const char* tail) {
    // A null tail makes the loop skip, so it counts as nothing remaining.
    for (; tail && *tail; ++tail) {
        if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n')
            return false;
    }
    return true;
}

bool bindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite parameters are numbered from 1, so params[0] binds to the first "?".
        const int at = static_cast<int>(i + 1);
        const SqlValue& v = params[i];
        int rc = SQLITE_OK;
        if (const auto* n = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(stmt, at, *n);
        else if (const auto* d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(stmt, at, *d);
        else if (const auto* t = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text64(stmt, at, t->data(), t->size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            rc = sqlite3_bind_null(stmt, at);
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

// Prepares one statement and binds its values; null with `error` set on
// failure.
Statement prepareBound(sqlite3* db, const std::string& text, const std::vector<SqlValue>& params,
                       std::string& error) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &raw, &tail) !=
        SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    Statement stmt(raw);
    // Text made only of blanks or comments prepares successfully but yields a null statement.
    if (!stmt)
        error = "empty statement";
    else if (!onlyEndRemains(tail))
        error = "more than one statement";
    else if (static_cast<std::size_t>(sqlite3_bind_parameter_count(raw)) != params.size())
        error = "parameter count does not match the statement";
    else if (!bindAll(raw, params))
        error = sqlite3_errmsg(db);
    else
        return stmt;
    return nullptr;
}

}  // namespace

void TMyQuery::SetStatement(std::string text, std::vector<SqlValue> params) {
    // The query's text list is replaced by this single text, together with its values.
    sql_.assign(1, std::move(text));
    params_ = std::move(params);
}

// Two texts {"select 1", "from t"} become "select 1 from t;" for Open, with line breaks flattened
// and the ends trimmed, and "select 1\nfrom t;" for ExecSQL. The trailing ";" is among what
// onlyEndRemains accepts.
std::string TMyQuery::joinedText(bool forOpen) const {
    std::string text;
    for (std::size_t i = 0; i < sql_.size(); ++i) {
        if (i > 0) text += forOpen ? " " : "\n";
        text += sql_[i];
    }
    if (forOpen) {
        for (char& c : text) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        text = std::string(trim(text));
    }
    return text + ";";
}

bool TMyQuery::fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

bool TMyQuery::Open() {
    // The old rows are dropped first, so a failed Open never leaves stale rows to read.
    rows_ = RowSet{};
    lastError_.clear();
    if (!db_.IsOpen()) return fail("database not open");
    const std::string text = joinedText(true);
    std::string error;
    Statement stmt = prepareBound(db_.Handle(), text, params_, error);
    if (!stmt) return fail(std::move(error));
    sqlite3_stmt* raw = stmt.get();

    // Rows build up in a local and move into rows_ only after SQLITE_DONE, so an error partway
    // through leaves rows_ empty.
    RowSet rows;
    const int columns = sqlite3_column_count(raw);
    for (int c = 0; c < columns; ++c) rows.names_.emplace_back(sqlite3_column_name(raw, c));
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Each cell of each row adds one entry to types_ and one to payload_, in column order.
            switch (sqlite3_column_type(raw, c)) {
                case SQLITE_INTEGER:
                    rows.types_.push_back(RowSet::Integer);
                    // An integer keeps its 64 bits unchanged in payload_.
                    rows.payload_.push_back(
                        static_cast<std::uint64_t>(sqlite3_column_int64(raw, c)));
                    break;
                case SQLITE_FLOAT:
                    rows.types_.push_back(RowSet::Float);
                    // bit_cast stores the double's exact bits, with no rounding.
                    rows.payload_.push_back(
                        std::bit_cast<std::uint64_t>(sqlite3_column_double(raw, c)));
                    break;
                case SQLITE_NULL:
                    rows.types_.push_back(RowSet::Null);
                    rows.payload_.push_back(0);
                    break;
                default: {  // text, and blobs as their bytes
                    // Text cells are fetched through the blob call as their stored bytes, without
                    // conversion. The pointer is taken before the byte count, as SQLite requires.
                    const auto* data = static_cast<const char*>(sqlite3_column_blob(raw, c));
                    const auto size = static_cast<std::uint64_t>(sqlite3_column_bytes(raw, c));
                    const auto offset = static_cast<std::uint64_t>(rows.texts_.size());
                    // payload_ packs the offset into the high 32 bits and the length into the low
                    // 32. For example, 5 bytes at offset 100 give (100<<32)|5. The check keeps
                    // both within 32 bits.
                    if (offset + size > 0xFFFFFFFFu) return fail("result too large");
                    if (size) rows.texts_.append(data, size);
                    rows.types_.push_back(RowSet::Text);
                    rows.payload_.push_back(offset << 32 | size);
                }
            }
        }
        ++rows.rows_;
    }
    // Stepping stops at the first result that is not a row, and anything but SQLITE_DONE is an
    // error.
    if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db_.Handle()));
    rows_ = std::move(rows);
    return true;
}

bool TMyQuery::ExecSQL() {
    changes_ = 0;
    lastError_.clear();
    if (!db_.IsOpen()) return fail("database not open");
    const std::string text = joinedText(false);
    std::string error;
    Statement stmt = prepareBound(db_.Handle(), text, params_, error);
    if (!stmt) return fail(std::move(error));
    sqlite3_stmt* raw = stmt.get();
    int rc;
    // Any rows the statement yields are stepped past and discarded.
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db_.Handle()));
    // sqlite3_changes counts the rows changed by the latest insert, update or delete on this
    // connection.
    changes_ = sqlite3_changes(db_.Handle());
    return true;
}

std::optional<bool> TMyQuery::TableExists(std::string_view name) {
    if (!db_.IsOpen()) {
        fail("database not open");
        return std::nullopt;
    }
    sqlite3_stmt* raw = nullptr;
    // count(*) always yields one row. Because of "collate nocase", "Verkauf" matches a table named
    // verkauf.
    static const char kText[] =
        "select count(*) from sqlite_master where type='table' and name=?1 collate nocase";
    if (sqlite3_prepare_v2(db_.Handle(), kText, -1, &raw, nullptr) != SQLITE_OK) {
        fail(sqlite3_errmsg(db_.Handle()));
        return std::nullopt;
    }
    Statement stmt(raw);
    // SQLITE_TRANSIENT makes SQLite copy the name, since the string_view's storage is not owned
    // here.
    sqlite3_bind_text64(raw, 1, name.data(), name.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (sqlite3_step(raw) != SQLITE_ROW) {
        fail(sqlite3_errmsg(db_.Handle()));
        return std::nullopt;
    }
    // nullopt means the answer is unknown, which is kept apart from false, meaning no such table.
    return sqlite3_column_int64(raw, 0) > 0;
}

}  // namespace store
