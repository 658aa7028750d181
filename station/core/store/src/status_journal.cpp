/*
 * Keeps a journal of status requests in a status_request table inside the sales store's own
 * database, passing every statement through the shared journal helpers. Open creates the table and
 * must run before Record, Clear or Pending. Record stamps each row with the store clock's current
 * time. Clear deletes one row by id. Pending returns the rows of one qlid in ascending id order.
 */
#include "store/status_journal.h"

#include "journal_rows.h"

namespace store {

namespace {

// IF NOT EXISTS lets Open run on every start without touching an existing table or its rows.
const char kCreate[] =
    "CREATE TABLE IF NOT EXISTS status_request ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[sent] "
    "DATETIME,[sale] INTEGER,[srnr] INTEGER,[stat] INTEGER,[chid] INTEGER,[kcnr] TEXT)";

}  // namespace

StatusJournal::StatusJournal(SalesStore& store) : store_(store) {}

bool StatusJournal::Open() {
    return ExecJournalStatement(store_, kCreate);
}

std::int64_t StatusJournal::Record(const StatusRequest& r) {
    return InsertJournalRow(
        store_,
        "insert into status_request (qlid,sent,sale,srnr,stat,chid,kcnr) "
        "values (?,?,?,?,?,?,?)",
        {std::int64_t{r.qlid}, FormatDateTime(store_.clock().Now()), r.sale, std::int64_t{r.srnr},
         std::int64_t{r.stat}, std::int64_t{r.chid}, r.kcnr});
}

bool StatusJournal::Clear(std::int64_t id) {
    return DeleteJournalRow(store_, "status_request", id);
}

std::vector<StatusRequest> StatusJournal::Pending(std::int32_t qlid) {
    return SelectJournalRows<StatusRequest>(
        store_, "select * from status_request where qlid=? order by id", {std::int64_t{qlid}},
        [](const TMyQuery& q) {
            StatusRequest r;
            r.id = q.AsInteger("id");
            // Integer columns are read as 64-bit and narrowed to the struct's 32-bit fields; a
            // NULL column reads as 0.
            r.qlid = static_cast<std::int32_t>(q.AsInteger("qlid"));
            r.sent = q.AsDateTime("sent");
            r.sale = q.AsInteger("sale");
            r.srnr = static_cast<std::int32_t>(q.AsInteger("srnr"));
            r.stat = static_cast<std::int32_t>(q.AsInteger("stat"));
            r.chid = static_cast<std::int32_t>(q.AsInteger("chid"));
            r.kcnr = q.AsString("kcnr");
            return r;
        });
}

}  // namespace store
