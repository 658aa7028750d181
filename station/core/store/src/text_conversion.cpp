// The one-time conversion of a store written by the Windows program, whose
// texts are windows-1252 bytes, to UTF-8 (SQLite's own encoding, which the
// rest of the station assumes).
//
// The store's header field user_version records that its texts are UTF-8.
// The Windows program never sets it, so a store coming from there reads 0.
// A store whose cells are all valid UTF-8 (a new one, or one with plain ASCII
// names) is only marked; otherwise the file is first copied aside with
// VACUUM INTO (a consistent copy even while another connection writes), then
// every text cell that is not valid UTF-8 is rewritten in one transaction,
// together with the mark.
#include <system_error>

#include "common/windows1252.h"
#include "store/sales_store.h"

namespace store {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kTextsAreUtf8 = 1;
const char* const kTables[] = {"verkauf", "whitelist"};

struct CellFix {
    const char* table;
    std::int64_t rowid;
    std::string column;
    std::string text;  // UTF-8
};

std::string quotedName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Every text cell of the two tables that is not valid UTF-8, converted.
// None on a store error.
std::optional<std::vector<CellFix>> legacyCells(TMyQuery& q) {
    std::vector<CellFix> fixes;
    for (const char* table : kTables) {
        const auto exists = q.TableExists(table);
        if (!exists) return std::nullopt;
        if (!*exists) continue;
        q.SetStatement(std::string("select rowid as mirandol_rowid, * from ") + table);
        if (!q.Open()) return std::nullopt;
        RowSet rows = q.TakeRows();
        const auto& names = rows.FieldNames();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            for (std::size_t c = 1; c < names.size(); ++c) {
                const std::string_view text = rows.TextView(c);
                if (common::IsValidUtf8(text)) continue;
                fixes.push_back({table, rows.AsInteger(std::size_t{0}), names[c],
                                 common::Windows1252ToUtf8(text)});
            }
        }
    }
    return fixes;
}

std::optional<std::int64_t> userVersion(TMyQuery& q) {
    q.SetStatement("PRAGMA user_version");
    if (!q.Open() || q.Eof()) return std::nullopt;
    return q.AsInteger("user_version");
}

// "Mirandol.windows-1252.db3" beside the store, numbered when taken.
fs::path freeBackupName(const fs::path& file) {
    const std::string stem = file.stem().string() + ".windows-1252";
    std::error_code ec;
    fs::path candidate = file.parent_path() / (stem + file.extension().string());
    for (int n = 2; fs::exists(candidate, ec); ++n)
        candidate =
            file.parent_path() / (stem + "-" + std::to_string(n) + file.extension().string());
    return candidate;
}

bool exec(TMyQuery& q, const std::string& text, std::vector<SqlValue> params = {}) {
    q.SetStatement(text, std::move(params));
    return q.ExecSQL();
}

bool applyFixes(TMyQuery& q, const std::vector<CellFix>& fixes) {
    for (const CellFix& f : fixes) {
        if (!exec(q,
                  std::string("update ") + f.table + " set " + quotedName(f.column) +
                      "=? where rowid=?",
                  {f.text, f.rowid}))
            return false;
    }
    return exec(q, "PRAGMA user_version=" + std::to_string(kTextsAreUtf8));
}

}  // namespace

void SalesStore::convertLegacyTexts(const fs::path& file) {
    textConversion_ = {};
    TMyQuery& q = *q1_;
    const auto version = userVersion(q);
    if (version && *version >= kTextsAreUtf8) return;
    const auto before = version ? legacyCells(q) : std::nullopt;
    if (!before) {
        textConversion_.error = q.LastError();
        return;
    }
    if (!before->empty()) {
        const fs::path backup = freeBackupName(file);
        if (!exec(q, "VACUUM INTO ?", {backup.string()})) {
            textConversion_.error = "no backup copy " + backup.string() + ": " + q.LastError();
            return;
        }
        textConversion_.backup = backup;
    }

    // Read again under the write lock: what is converted is what the
    // transaction sees, and the mark goes in with it.
    if (!exec(q, "BEGIN IMMEDIATE")) {
        textConversion_.error = q.LastError();
        return;
    }
    const auto again = userVersion(q);
    const auto fixes = again && *again < kTextsAreUtf8 ? legacyCells(q) : std::nullopt;
    bool ok = again && (*again >= kTextsAreUtf8 || fixes);
    if (ok && fixes) {
        if (!fixes->empty() && textConversion_.backup.empty()) {
            // Written meanwhile by another program; the next open copies first.
            q.SetStatement("ROLLBACK");
            q.ExecSQL();
            textConversion_.error = "store changed during the conversion";
            return;
        }
        ok = applyFixes(q, *fixes);
        if (ok) {
            textConversion_.converted = !fixes->empty();
            textConversion_.cells = fixes->size();
        }
    }
    if (!ok) textConversion_.error = q.LastError();
    q.SetStatement(ok ? "COMMIT" : "ROLLBACK");
    if (!q.ExecSQL() && ok) {
        textConversion_ = {.error = q.LastError()};
        exec(q, "ROLLBACK");
    }
}

}  // namespace store
