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
    std::vector<ProduceRequest> pending;
    if (!store_.IsOpen()) return pending;
    TMyQuery query(store_.FirstDatabase());
    query.SetStatement("select * from produce_request where qlid=? order by id", {std::int64_t{qlid}});
    if (!query.Open()) {
        store_.Failed(query);
        return pending;
    }
    for (; !query.Eof(); query.Next()) {
        ProduceRequest r;
        r.id = query.AsInteger("id");
        r.qlid = static_cast<std::int32_t>(query.AsInteger("qlid"));
        r.sent = query.AsDateTime("sent");
        r.tznr = static_cast<std::int32_t>(query.AsInteger("tznr"));
        r.tpnr = static_cast<std::int32_t>(query.AsInteger("tpnr"));
        r.lika = query.AsString("lika");
        r.reka = query.AsString("reka");
        r.prei = query.AsFloat("prei");
        r.gesc = static_cast<std::int32_t>(query.AsInteger("gesc"));
        r.akad = query.AsString("akad");
        r.vorn = query.AsString("vorn");
        r.nacn = query.AsString("nacn");
        r.fdat = query.AsDateTime("fdat");
        r.depf = static_cast<std::int32_t>(query.AsInteger("depf"));
        r.chid = static_cast<std::int32_t>(query.AsInteger("chid"));
        r.kcnr = query.AsString("kcnr");
        r.renews = query.IsNull("renews") ? -1 : query.AsInteger("renews");
        r.srnr = static_cast<std::int32_t>(query.AsInteger("srnr"));
        pending.push_back(std::move(r));
    }
    return pending;
}

}  // namespace store
