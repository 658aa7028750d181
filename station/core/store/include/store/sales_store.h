// The station's local sales store "Mirandol.db3": issued cards (`verkauf`)
// and pre-produced cards (`whitelist`), with every statement the station
// issues as a named operation. Values always travel as bound parameters.
//
// Two connections on the same file, each with one query: the first serves
// the schema upgrade, inserts, status updates, the lists and the reprint and
// new-card lookups; the second serves the loop over unconfirmed sales and
// the card lookups of cancel and read, which run while the first is used for
// updates. Only the window thread uses the store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "store/date_text.h"
#include "store/my_database.h"
#include "store/sales_filter.h"
#include "ticket_status/ticket_status.h"

namespace store {

// The ticket status codes (`stat`), under the names the store has always
// used.
using mirandol::TTicketStatus;
using enum mirandol::TTicketStatus;

// The two tables as the station has always created them.
extern const char kCreateVerkauf[];
extern const char kCreateWhitelist[];

// How a ticket was produced (`ptyp`).
enum PrintKind : std::int32_t { pkWindowsPrinter = 0, pkCarrier = 1 };

// The id answered when no row was written or found.
inline constexpr std::int64_t kNoRowId = -1;
// `depf` of a sale without deposit.
inline constexpr std::int32_t kNoDeposit = -1;

// The values of a new sale; the store adds member number, production time,
// status 1 and an empty status time.
struct NewSale {
    std::int32_t srnr = 0;
    std::string hotl;
    std::int32_t tznr = 0;
    std::int32_t tpnr = 0;
    std::string lika, reka, akad, vorn, nacn;
    std::int32_t gesc = 0;
    std::string imaq, imbc, imrf;
    std::int32_t apid = 0;
    std::int32_t gsnr = 0;
    std::int32_t kanr = 0;
    std::int32_t lfnr = 0;
    std::string bpbz, mdid;
    common::DateTime fdat, tdat;
    double prei = 0.0;  // stored rounded to cents (RoundPrice)
    std::int32_t depf = kNoDeposit;
    std::int32_t chid = 12;
    std::string kcnr = "0";
};

// One `verkauf` row as read back.
struct SaleRecord : NewSale {
    std::int64_t id = 0;
    std::int32_t qlid = 0;
    common::DateTime prod;
    std::int32_t stat = tsNotDefined;
    std::optional<common::DateTime> cdat;      // none until the first status change
    std::optional<std::int32_t> ptyp;  // none until a production was confirmed
};

struct NewWhitelistEntry {
    std::int32_t chid = 0;
    std::string kcnr;
    std::int32_t tznr = 0;
    std::int32_t tpnr = 0;
    common::DateTime fdat, tdat;  // the chosen season
    std::int32_t lfdn = 0;
    std::string info;
};

struct WhitelistRecord : NewWhitelistEntry {
    std::int64_t id = 0;
    std::int32_t qlid = 0;
    common::DateTime prod;
};

// A sale whose production the server has not confirmed yet.
struct UnconfirmedSale {
    std::int64_t id = 0;
    std::int32_t srnr = 0;
    std::int32_t chid = 0;
    std::string kcnr;
    std::int32_t ptyp = -1;  // -1 when the row has none
    std::int32_t depf = kNoDeposit;

    // A deposit card printed on paper: the server keeps it at 7 (produced,
    // not yet activated), so its confirmation reports 7, not 2.
    bool IsDepositPaperTicket() const { return ptyp == pkWindowsPrinter && depf != kNoDeposit; }
};

// Reads the current row of a `verkauf` result as a record, finding the
// columns once (results of older stores may lack some or order them
// differently). NULL columns read as 0, empty or time 0; `depf` as -1.
// REQUIRES: `rows` outlives the reader.
class SaleReader {
  public:
    explicit SaleReader(const RowSet& rows);
    SaleRecord Read() const;

  private:
    const RowSet& rows_;
    std::vector<std::size_t> ints_, texts_, dates_;
    std::size_t id_, cdat_, ptyp_, prei_, depf_;
};

// What the one-time conversion of windows-1252 texts did when the store was
// last opened. A store written by the Windows program holds its texts in
// windows-1252; ours are UTF-8. The first open converts every text cell that
// is not valid UTF-8, after copying the file aside, and records in the
// store's user_version that its texts are UTF-8, so it never runs again.
struct TextConversion {
    bool converted = false;        // cells were converted at this open
    std::size_t cells = 0;         // how many
    std::filesystem::path backup;  // the copy made before
    std::string error;             // why it did not run (it runs at the next open)
};

// The price as it is stored: rounded to two decimals exactly as "%7.2f" rounds
// the binary value.
double RoundPrice(double price);

class SalesStore {
  public:
    // Called after every SetSaleStatus with the row id and the new status,
    // so that the sales list can show the change.
    using StatusListener = std::function<void(std::int64_t id, std::int32_t status)>;

    static constexpr const char* kFileName = "Mirandol.db3";

    // `clock` gives the production and status times; it must outlive the
    // store.
    explicit SalesStore(const common::Clock& clock = common::SystemClock());
    ~SalesStore();
    SalesStore(const SalesStore&) = delete;
    SalesStore& operator=(const SalesStore&) = delete;

    // Opens (or creates) `folder`/"Mirandol.db3" on two connections and
    // brings the schema up to date. False when the file cannot be opened or
    // a schema statement fails; the store is then closed.
    bool OpenSalesStore(const std::filesystem::path& folder);
    // Same, with the full path of the database file.
    bool OpenSalesStoreFile(const std::filesystem::path& file);
    void Close();
    bool IsOpen() const;
    // The clock the store's production and status times come from.
    const common::Clock& clock() const { return clock_; }
    // The busy time-out of both connections (see TMyDatabase).
    void SetBusyTimeout(int milliseconds);

    // Adds `column` of SQL type `type` to `table` unless a column of that
    // name exists (letter case ignored). Names must be plain identifiers.
    bool EnsureColumn(const std::string& table, const std::string& column, const std::string& type);

    // Inserts a sale with status 1 and answers its id, or kNoRowId on failure.
    std::int64_t InsertSale(std::int32_t qlid, const NewSale& sale);
    // Inserts a pre-produced card and answers its id, or kNoRowId on failure.
    std::int64_t InsertWhitelistEntry(std::int32_t qlid, const NewWhitelistEntry& entry);

    // The status update of one sale, with or without the print kind; false
    // when the store failed.
    bool UpdateSaleStatus(std::int64_t id, std::int32_t status,
                          std::optional<std::int32_t> printKind = std::nullopt);
    // UpdateSaleStatus with its failure ignored, then the status listener.
    void SetSaleStatus(std::int64_t id, std::int32_t status,
                       std::optional<std::int32_t> printKind = std::nullopt);
    void SetStatusListener(StatusListener listener) { listener_ = std::move(listener); }
    // Called with SQLite's message whenever a statement of the open store
    // fails (the operation itself answers as documented), for the log.
    using ErrorListener = std::function<void(const std::string& error)>;
    void SetErrorListener(ErrorListener listener) { errorListener_ = std::move(listener); }

    // A statement on one of the store's connections failed (also one of the
    // station's own tables, such as the produce journal): its message
    // becomes LastError and goes to the error listener. Returns false.
    bool Failed(const TMyQuery& query);

    // Sales of this member with status 7, in store order (second connection).
    // Empty on a store error.
    std::vector<UnconfirmedSale> UnconfirmedSales(std::int32_t qlid);
    // The newest sale of this member on the given carrier (second
    // connection); none when not found or on a store error.
    std::optional<SaleRecord> FindSaleByCarrier(std::int32_t qlid, std::int32_t chid,
                                                const std::string& kcnr);
    // The sale with this id; none when not found or on a store error.
    std::optional<SaleRecord> FindSaleById(std::int64_t id);
    // The sales list: this member's sales under the filter, newest
    // production first. None on a store error.
    std::optional<RowSet> SalesList(std::int32_t qlid, const SalesFilter& filter = {});
    // The same with a condition of the caller's (the card search builds its
    // own); its values are bound, never pasted.
    std::optional<RowSet> SalesList(std::int32_t qlid, const SqlCondition& condition);
    // The pre-production list, oldest first. None on a store error.
    std::optional<RowSet> WhitelistList(std::int32_t qlid);
    std::optional<WhitelistRecord> FindWhitelistEntry(std::int64_t id);
    // The newest pre-produced card of this member with this carrier type and
    // serial; none when not found or on a store error.
    std::optional<WhitelistRecord> FindWhitelistEntryByCarrier(std::int32_t qlid,
                                                               std::int32_t chid,
                                                               const std::string& kcnr);

    // The current row of a sales list or whitelist result as a record (for
    // many rows of one result, use one SaleReader).
    static SaleRecord SaleFromRow(const RowSet& rows);
    static WhitelistRecord WhitelistFromRow(const RowSet& rows);

    TMyDatabase& FirstDatabase() { return *db1_; }
    TMyDatabase& SecondDatabase() { return *db2_; }
    TMyQuery& FirstQuery() { return *q1_; }
    TMyQuery& SecondQuery() { return *q2_; }
    const std::string& LastError() const { return lastError_; }
    const TextConversion& LastTextConversion() const { return textConversion_; }

  private:
    bool ensureSchema();
    void refreshStatistics();
    void convertLegacyTexts(const std::filesystem::path& file);
    std::int64_t readNewId();
    std::optional<WhitelistRecord> findWhitelistEntry(const char* statement,
                                                      std::vector<SqlValue> params);

    const common::Clock& clock_;
    StatusListener listener_;
    ErrorListener errorListener_;
    std::unique_ptr<TMyDatabase> db1_, db2_;
    std::unique_ptr<TMyQuery> q1_, q2_;
    std::string lastError_;
    TextConversion textConversion_;
};

}  // namespace store
