#include "store/status_journal.h"

#include "journal_rows.h"

namespace store {

namespace {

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
    std::vector<StatusRequest> pending;
    if (!store_.IsOpen()) return pending;
    TMyQuery query(store_.FirstDatabase());
    query.SetStatement("select * from status_request where qlid=? order by id",
                       {std::int64_t{qlid}});
    if (!query.Open()) {
        store_.Failed(query);
        return pending;
    }
    for (; !query.Eof(); query.Next()) {
        StatusRequest r;
        r.id = query.AsInteger("id");
        r.qlid = static_cast<std::int32_t>(query.AsInteger("qlid"));
        r.sent = query.AsDateTime("sent");
        r.sale = query.AsInteger("sale");
        r.srnr = static_cast<std::int32_t>(query.AsInteger("srnr"));
        r.stat = static_cast<std::int32_t>(query.AsInteger("stat"));
        r.chid = static_cast<std::int32_t>(query.AsInteger("chid"));
        r.kcnr = query.AsString("kcnr");
        pending.push_back(std::move(r));
    }
    return pending;
}

}  // namespace store
