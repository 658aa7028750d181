// Thin layer over the SQLite C API: a connection (`TMyDatabase`) and a
// statement with its result rows (`TMyQuery`).
//
// A query reads every result row into memory when it is opened and ends its
// statement at once, so no read lock stays on the file while the caller
// walks the rows; updates through a second connection never wait for it.
// Only one thread may use a connection and its queries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "store/date_text.h"

struct sqlite3;

namespace store {

// A value bound to a "?" placeholder: NULL, whole number, number or text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// The result rows of one query, with a cursor. Cells are kept compactly (a
// type byte and eight bytes per cell, texts in one buffer), so a result of a
// whole sales history stays small.
class RowSet {
  public:
    RowSet() = default;

    std::size_t RecordCount() const { return rows_; }
    std::size_t FieldCount() const { return names_.size(); }
    const std::vector<std::string>& FieldNames() const { return names_; }
    // Index of a column, its name compared without regard to letter case.
    std::optional<std::size_t> FieldIndex(std::string_view name) const;

    // Cursor: First() puts it on the first row; EOF is true past the last row
    // or when there are no rows.
    void First() { cursor_ = 0; }
    // Puts the cursor on row `row` (past the end when there is none).
    void Seek(std::size_t row) { cursor_ = row < rows_ ? row : rows_; }
    void Next() {
        if (cursor_ < rows_) ++cursor_;
    }
    bool Eof() const { return cursor_ >= rows_; }
    std::size_t RecNo() const { return cursor_; }
    // Bytes held for the rows (for measurements).
    std::size_t MemoryUsed() const {
        return types_.capacity() + payload_.capacity() * sizeof(std::uint64_t) + texts_.capacity();
    }

    // The current row's column. A NULL reads as 0 / 0.0 / "", an unknown
    // column name or a cursor past the end likewise. Numbers are converted
    // as SQLite converts them: a text "12x" reads as 12, a number as text in
    // its shortest exact decimal form.
    bool IsNull(std::string_view name) const;
    std::int64_t AsInteger(std::string_view name) const;
    double AsFloat(std::string_view name) const;
    std::string AsString(std::string_view name) const;
    common::DateTime AsDateTime(std::string_view name) const;

    bool IsNull(std::size_t column) const;
    std::int64_t AsInteger(std::size_t column) const;
    double AsFloat(std::size_t column) const;
    std::string AsString(std::size_t column) const;
    // A text cell without a copy; empty for other cells.
    std::string_view TextView(std::size_t column) const;

  private:
    friend class TMyQuery;
    enum Type : std::uint8_t { Null, Integer, Float, Text };
    std::size_t cell(std::size_t column) const { return cursor_ * names_.size() + column; }
    bool valid(std::size_t column) const { return cursor_ < rows_ && column < names_.size(); }

    std::vector<std::string> names_;
    std::vector<std::uint8_t> types_;
    std::vector<std::uint64_t> payload_;  // integer, double bits, or text offset<<32 | length
    std::string texts_;
    std::size_t rows_ = 0;
    std::size_t cursor_ = 0;
};

enum class DatabaseKind { None, SQLite };

// One connection to a database file.
class TMyDatabase {
  public:
    TMyDatabase() = default;
    ~TMyDatabase();
    TMyDatabase(const TMyDatabase&) = delete;
    TMyDatabase& operator=(const TMyDatabase&) = delete;

    // Full path of the database file; set before the kind.
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
    const std::string& FileName() const { return fileName_; }

    // Selecting the SQLite kind opens the file at once (SQLite creates it when
    // missing). Returns false when it cannot be opened; LastError tells why.
    bool SetKind(DatabaseKind kind);
    DatabaseKind Kind() const { return kind_; }

    // Accepted and without effect for the SQLite kind.
    void SetConnectionTimeout(int seconds) { connectionTimeout_ = seconds; }
    int ConnectionTimeout() const { return connectionTimeout_; }
    void SetConnected(bool connected) { connected_ = connected; }
    bool Connected() const { return connected_; }

    // How long a statement waits for another connection's lock (another
    // program on the same file) before it fails as busy; 0: not at all.
    bool SetBusyTimeout(int milliseconds);

    // Closes the SQLite connection.
    void Release();

    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }
    const std::string& LastError() const { return lastError_; }

  private:
    friend class TMyQuery;
    std::string fileName_;
    DatabaseKind kind_ = DatabaseKind::None;
    int connectionTimeout_ = 0;
    bool connected_ = false;
    sqlite3* db_ = nullptr;
    std::string lastError_;
};

// One statement text with its parameters and, after Open, its result rows.
class TMyQuery {
  public:
    // REQUIRES: `db` outlives the query.
    explicit TMyQuery(TMyDatabase& db) : db_(db) {}

    // The statement as text lines; callers clear it and add one statement.
    std::vector<std::string>& SQL() { return sql_; }
    // Values for the statement's "?" placeholders, in order. Clearing the SQL
    // lines does not clear them; SetStatement sets both.
    std::vector<SqlValue>& Params() { return params_; }
    void SetStatement(std::string text, std::vector<SqlValue> params = {});

    // Joins the lines (line breaks become blanks), trims, appends ";" and
    // runs the text as a query. Every result row is loaded and the cursor
    // stands on the first one; a previous result is released first. False on
    // an error (the result is then empty).
    bool Open();
    // Joins the lines, appends ";" and executes the statement without result.
    bool ExecSQL();
    // Releases nothing for SQLite; kept for callers that close before and
    // after each use.
    void Close() {}

    bool Eof() const { return rows_.Eof(); }
    void Next() { rows_.Next(); }
    std::size_t RecordCount() const { return rows_.RecordCount(); }

    // Whether a table of that name exists (letter case ignored); nullopt on
    // an error of the store.
    std::optional<bool> TableExists(std::string_view name);

    bool IsNull(std::string_view name) const { return rows_.IsNull(name); }
    std::int64_t AsInteger(std::string_view name) const { return rows_.AsInteger(name); }
    double AsFloat(std::string_view name) const { return rows_.AsFloat(name); }
    std::string AsString(std::string_view name) const { return rows_.AsString(name); }
    common::DateTime AsDateTime(std::string_view name) const { return rows_.AsDateTime(name); }

    const RowSet& Rows() const { return rows_; }
    // Hands the loaded rows to the caller; the query is left empty.
    RowSet TakeRows() { return std::exchange(rows_, RowSet{}); }

    // Rows changed by the last ExecSQL.
    int ChangedRows() const { return changes_; }
    const std::string& LastError() const { return lastError_; }

  private:
    std::string joinedText(bool forOpen) const;
    bool fail(std::string message);

    TMyDatabase& db_;
    std::vector<std::string> sql_;
    std::vector<SqlValue> params_;
    RowSet rows_;
    int changes_ = 0;
    std::string lastError_;
};

}  // namespace store
