/*
 * Journals produce requests in produce_request on the store's connection. Record stores a request
 * with its send time and answers its id, Pending lists one station's requests oldest first, and
 * Clear deletes one by id. Open must run before the others: it creates the table and adds the
 * renews and srnr columns to a table that lacks them.
 */
#include "store/produce_journal.h"

#include "journal_rows.h"

namespace store {

namespace {

const char kCreate[] =
    "CREATE TABLE IF NOT EXISTS produce_request ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[sent] "
    "DATETIME,[tznr] INTEGER,[tpnr] INTEGER,[lika] TEXT,[reka] TEXT,[prei] FLOAT,[gesc] "
    "INTEGER,[akad] TEXT,[vorn] TEXT,[nacn] TEXT,[fdat] DATETIME,[depf] INTEGER,[chid] "
    "INTEGER,[kcnr] TEXT,[renews] INTEGER,[srnr] INTEGER)";

}  // namespace

ProduceJournal::ProduceJournal(SalesStore& store) : store_(store) {}

bool ProduceJournal::Open() {
    // The order matters: EnsureColumn runs only once the table exists, and each step runs only if
    // the one before it succeeded.
    return ExecJournalStatement(store_, kCreate) &&
           store_.EnsureColumn("produce_request", "renews", "INTEGER") &&
           store_.EnsureColumn("produce_request", "srnr", "INTEGER");
}

std::int64_t ProduceJournal::Record(const ProduceRequest& r) {
    return InsertJournalRow(
        store_,
        "insert into produce_request (qlid,sent,tznr,tpnr,lika,reka,prei,gesc,akad,vorn,nacn,fdat,"
        "depf,chid,kcnr,renews,srnr) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {std::int64_t{r.qlid}, FormatDateTime(store_.clock().Now()), std::int64_t{r.tznr},
         std::int64_t{r.tpnr}, r.lika, r.reka, RoundPrice(r.prei), std::int64_t{r.gesc}, r.akad,
         r.vorn, r.nacn, FormatDateTime(r.fdat), std::int64_t{r.depf}, std::int64_t{r.chid},
         r.kcnr, r.renews, std::int64_t{r.srnr}});
}

bool ProduceJournal::Clear(std::int64_t id) {
    return DeleteJournalRow(store_, "produce_request", id);
}

std::vector<ProduceRequest> ProduceJournal::Pending(std::int32_t qlid) {
    return SelectJournalRows<ProduceRequest>(
        store_, "select * from produce_request where qlid=? order by id", {std::int64_t{qlid}},
        [](const TMyQuery& q) {
            ProduceRequest r;
            r.id = q.AsInteger("id");
            r.qlid = static_cast<std::int32_t>(q.AsInteger("qlid"));
            r.sent = q.AsDateTime("sent");
            r.tznr = static_cast<std::int32_t>(q.AsInteger("tznr"));
            r.tpnr = static_cast<std::int32_t>(q.AsInteger("tpnr"));
            r.lika = q.AsString("lika");
            r.reka = q.AsString("reka");
            r.prei = q.AsFloat("prei");
            r.gesc = static_cast<std::int32_t>(q.AsInteger("gesc"));
            r.akad = q.AsString("akad");
            r.vorn = q.AsString("vorn");
            r.nacn = q.AsString("nacn");
            r.fdat = q.AsDateTime("fdat");
            r.depf = static_cast<std::int32_t>(q.AsInteger("depf"));
            r.chid = static_cast<std::int32_t>(q.AsInteger("chid"));
            r.kcnr = q.AsString("kcnr");
            // A NULL renews, as in rows stored before EnsureColumn added the column, reads as -1
            // rather than 0.
            r.renews = q.IsNull("renews") ? -1 : q.AsInteger("renews");
            // A NULL srnr reads as 0.
            r.srnr = static_cast<std::int32_t>(q.AsInteger("srnr"));
            return r;
        });
}

}  // namespace store
