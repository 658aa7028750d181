// Opening the sales store, its schema and its upgrade, status updates.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "store/sales_store.h"

namespace store {

// Older stores keep whatever columns they had; the upgrade list below adds
// the missing ones.
const char kCreateVerkauf[] =
    "CREATE TABLE verkauf ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[prod] DATETIME,[srnr] "
    "INTEGER,[stat] INTEGER,[cdat] DATETIME,[hotl] TEXT,[tznr] INTEGER,[tpnr] INTEGER,[lika] "
    "TEXT,[reka] TEXT,[akad] TEXT,[vorn] TEXT,[nacn] TEXT,[gesc] INTEGER,[chid] INTEGER,[kcnr] "
    "TEXT,[imaq] TEXT,[imbc] TEXT,[imrf] TEXT,[apid] INTEGER,[gsnr] INTEGER,[kanr] "
    "INTEGER,[lfnr] INTEGER,[ptyp] INTEGER,[bpbz] TEXT,[mdid] TEXT,[fdat] DATETIME,[tdat] "
    "DATETIME,[prei] FLOAT,[depf] INTEGER);";

const char kCreateWhitelist[] =
    "CREATE TABLE whitelist ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[prod] DATETIME,[chid] "
    "INTEGER,[kcnr] TEXT,[tznr] INTEGER,[tpnr] INTEGER,[fdat] DATETIME,[tdat] DATETIME,[lfdn] "
    "INTEGER,[info] TEXT);";

namespace {

// Columns that older stores lack, added in this order.
struct UpgradeColumn {
    const char* name;
    const char* type;
};
constexpr std::array<UpgradeColumn, 10> kUpgradeColumns{{
    {"depf", "INTEGER"},
    {"chid", "INTEGER"},
    {"kcnr", "TEXT"},
    {"imbc", "TEXT"},
    {"imrf", "TEXT"},
    {"ptyp", "INTEGER"},
    {"apid", "INTEGER"},
    {"gsnr", "INTEGER"},
    {"kanr", "INTEGER"},
    {"lfnr", "INTEGER"},
}};

// Indexes (best effort) that keep the sales list and the card lookups fast over a whole
// sales history. Older versions of the station read and write a store with
// them unchanged.
const char* const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS verkauf_qlid_prod ON verkauf (qlid, prod)",
    "CREATE INDEX IF NOT EXISTS verkauf_kcnr ON verkauf (kcnr)",
    "CREATE INDEX IF NOT EXISTS whitelist_carrier ON whitelist (qlid, chid, kcnr)",
    // The card search lists the sales of one serial number.
    "CREATE INDEX IF NOT EXISTS verkauf_srnr ON verkauf (srnr)",
};

bool isIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

bool isTypeName(const std::string& type) {
    return !type.empty() && std::all_of(type.begin(), type.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '(' || c == ')' ||
               c == ',';
    });
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

SalesStore::SalesStore(const common::Clock& clock) : clock_(clock) {}

SalesStore::~SalesStore() {
    Close();
}

bool SalesStore::Failed(const TMyQuery& query) {
    lastError_ = query.LastError();
    if (errorListener_) errorListener_(lastError_);
    return false;
}

bool SalesStore::OpenSalesStore(const std::filesystem::path& folder) {
    return OpenSalesStoreFile(folder / kFileName);
}

bool SalesStore::OpenSalesStoreFile(const std::filesystem::path& file) {
    Close();
    lastError_.clear();
    db1_ = std::make_unique<TMyDatabase>();
    db2_ = std::make_unique<TMyDatabase>();
    for (TMyDatabase* db : {db1_.get(), db2_.get()}) {
        db->SetFileName(file.string());
        if (!db->SetKind(DatabaseKind::SQLite)) {
            lastError_ = db->LastError();
            Close();
            return false;
        }
    }
    q1_ = std::make_unique<TMyQuery>(*db1_);
    q2_ = std::make_unique<TMyQuery>(*db2_);
    for (TMyDatabase* db : {db1_.get(), db2_.get()}) {
        db->SetConnectionTimeout(10);
        db->SetConnected(true);
    }
    convertLegacyTexts(file);
    if (!ensureSchema()) {
        Close();
        return false;
    }
    return true;
}

bool SalesStore::ensureSchema() {
    const auto hasSales = q1_->TableExists("verkauf");
    if (!hasSales) return Failed(*q1_);
    if (*hasSales) {
        for (const UpgradeColumn& c : kUpgradeColumns) {
            if (!EnsureColumn("verkauf", c.name, c.type)) return false;
        }
    } else {
        q1_->SetStatement(kCreateVerkauf);
        if (!q1_->ExecSQL()) return Failed(*q1_);
    }
    const auto hasWhitelist = q1_->TableExists("whitelist");
    if (!hasWhitelist) return Failed(*q1_);
    if (!*hasWhitelist) {
        q1_->SetStatement(kCreateWhitelist);
        if (!q1_->ExecSQL()) return Failed(*q1_);
    }
    // The indexes only speed things up: a store on which one cannot be made
    // (a table of an unexpected shape) works without it.
    for (const char* index : kIndexes) {
        q1_->SetStatement(index);
        q1_->ExecSQL();
    }
    refreshStatistics();
    return true;
}

// Without statistics SQLite takes an equal member number for a rare one and
// lists the sales of one serial number by walking all of the member's sales
// in date order. A bounded sample of the table tells it better; it is taken
// again once the store has grown to twice the size the last one saw, so a
// store is written for it only now and then. Like the indexes, best effort.
void SalesStore::refreshStatistics() {
    constexpr int kSampleRows = 1000;
    q1_->SetStatement("select max(id) from verkauf");
    if (!q1_->Open()) return;
    const std::int64_t rows = q1_->Rows().AsInteger(std::size_t{0});
    std::int64_t seen = 0;
    q1_->SetStatement("select stat from sqlite_stat1 where tbl='verkauf' limit 1");
    if (q1_->Open() && !q1_->Eof())
        seen = std::strtoll(q1_->Rows().AsString(std::size_t{0}).c_str(), nullptr, 10);
    q1_->Close();
    if (rows == 0 || (seen > 0 && rows <= 2 * seen)) return;
    q1_->SetStatement("PRAGMA analysis_limit=" + std::to_string(kSampleRows));
    q1_->ExecSQL();
    q1_->SetStatement("ANALYZE verkauf");
    q1_->ExecSQL();
}

bool SalesStore::EnsureColumn(const std::string& table, const std::string& column,
                              const std::string& type) {
    if (!q1_) {
        lastError_ = "store not open";
        return false;
    }
    // Table and column names cannot be bound; only plain names are accepted.
    if (!isIdentifier(table) || !isIdentifier(column) || !isTypeName(type)) {
        lastError_ = "invalid table, column or type name";
        return false;
    }
    q1_->Close();
    q1_->SetStatement("PRAGMA table_info(" + table + ");");
    if (!q1_->Open()) return Failed(*q1_);
    for (; !q1_->Eof(); q1_->Next()) {
        if (sameName(q1_->AsString("name"), column)) return true;
    }
    q1_->Close();
    q1_->SetStatement("ALTER TABLE " + table + " ADD COLUMN " + column + " " + type + ";");
    if (!q1_->ExecSQL()) return Failed(*q1_);
    return true;
}

void SalesStore::Close() {
    q1_.reset();
    q2_.reset();
    db1_.reset();
    db2_.reset();
}

bool SalesStore::IsOpen() const {
    return db1_ && db1_->IsOpen() && db2_ && db2_->IsOpen();
}

void SalesStore::SetBusyTimeout(int milliseconds) {
    if (!IsOpen()) return;
    db1_->SetBusyTimeout(milliseconds);
    db2_->SetBusyTimeout(milliseconds);
}

bool SalesStore::UpdateSaleStatus(std::int64_t id, std::int32_t status,
                                  std::optional<std::int32_t> printKind) {
    if (!q1_) {
        lastError_ = "store not open";
        return false;
    }
    const std::string now = FormatDateTime(clock_.Now());
    if (printKind) {
        q1_->SetStatement("update verkauf set stat=?,ptyp=?,cdat=? where id=?",
                          {std::int64_t{status}, std::int64_t{*printKind}, now, id});
    } else {
        q1_->SetStatement("update verkauf set stat=?,cdat=? where id=?",
                          {std::int64_t{status}, now, id});
    }
    return q1_->ExecSQL() || Failed(*q1_);
}

void SalesStore::SetSaleStatus(std::int64_t id, std::int32_t status,
                               std::optional<std::int32_t> printKind) {
    // A failed update is ignored: the list shows the new status all the same
    // until it is read again from the store.
    UpdateSaleStatus(id, status, printKind);
    if (listener_) listener_(id, status);
}

}  // namespace store
