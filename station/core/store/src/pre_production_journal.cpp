/*
 * Keeps two journal tables on the store's connection. whitelist_run holds one row per
 * pre-production run, with the number of cards produced and an ended flag. whitelist_request holds
 * one row per registration sent. Open creates both tables and must run first. StartRun answers the
 * id that CountCard and EndRun then update, and runs not yet ended come back from InterruptedRuns.
 * Registrations are recorded with their send time, read back through one shared select and deleted
 * by id.
 */
#include "store/pre_production_journal.h"

#include "journal_rows.h"

namespace store {

namespace {

// "IF NOT EXISTS" makes Open repeatable. A table that already exists keeps its columns unchanged.
const char* const kCreate[] = {
    "CREATE TABLE IF NOT EXISTS whitelist_run ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[started] "
    "DATETIME,[total] INTEGER,[produced] INTEGER,[tznr] INTEGER,[tpnr] INTEGER,[fdat] DATETIME,"
    "[tdat] DATETIME,[ended] INTEGER)",
    "CREATE TABLE IF NOT EXISTS whitelist_request ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,[sent] "
    "DATETIME,[chid] INTEGER,[kcnr] TEXT,[tznr] INTEGER,[tpnr] INTEGER,[fdat] DATETIME,[tdat] "
    "DATETIME)",
};

// Wrapping the value as int64 makes an int32 field bind as an integer.
SqlValue integer(std::int64_t v) {
    return SqlValue{v};
}

// NULL or a missing column reads as 0. Values outside the int32 range are narrowed by the cast.
std::int32_t int32Of(const TMyQuery& q, const char* name) {
    return static_cast<std::int32_t>(q.AsInteger(name));
}

}  // namespace

PreProductionJournal::PreProductionJournal(SalesStore& store) : store_(store) {}

bool PreProductionJournal::Open() {
    // Open stops at the first create that fails, so whitelist_request is not created if
    // whitelist_run fails.
    for (const char* statement : kCreate)
        if (!ExecJournalStatement(store_, statement)) return false;
    return true;
}

std::int64_t PreProductionJournal::StartRun(const PreProductionRun& r) {
    // produced and ended start at 0 as literals in the text. The start time comes from the store's
    // clock, not from the run.
    return InsertJournalRow(
        store_,
        "insert into whitelist_run (qlid,started,total,produced,tznr,tpnr,fdat,tdat,ended) values "
        "(?,?,?,0,?,?,?,?,0)",
        {integer(r.qlid), FormatDateTime(store_.clock().Now()), integer(r.total), integer(r.tznr),
         integer(r.tpnr), FormatDateTime(r.fdat), FormatDateTime(r.tdat)});
}

bool PreProductionJournal::CountCard(std::int64_t run, std::int32_t produced) {
    // produced is set to an absolute count rather than incremented, so repeating a call with the
    // same count changes nothing.
    return ExecJournalStatement(store_, "update whitelist_run set produced=? where id=?",
                                {integer(produced), integer(run)});
}

bool PreProductionJournal::EndRun(std::int64_t run) {
    // Once ended is 1, the run no longer appears in InterruptedRuns.
    return ExecJournalStatement(store_, "update whitelist_run set ended=1 where id=?",
                                {integer(run)});
}

std::vector<PreProductionRun> PreProductionJournal::InterruptedRuns(std::int32_t qlid) {
    // Ordering by id returns the oldest run first. ended is not read, since the where clause holds
    // it at 0.
    return SelectJournalRows<PreProductionRun>(
        store_, "select * from whitelist_run where qlid=? and ended=0 order by id",
        {integer(qlid)}, [](const TMyQuery& q) {
            PreProductionRun r;
            r.id = q.AsInteger("id");
            r.qlid = int32Of(q, "qlid");
            r.started = q.AsDateTime("started");
            r.total = int32Of(q, "total");
            r.produced = int32Of(q, "produced");
            r.tznr = int32Of(q, "tznr");
            r.tpnr = int32Of(q, "tpnr");
            r.fdat = q.AsDateTime("fdat");
            r.tdat = q.AsDateTime("tdat");
            return r;
        });
}

std::int64_t PreProductionJournal::RecordRegistration(const WhitelistRegistration& r) {
    return InsertJournalRow(
        store_,
        "insert into whitelist_request (qlid,sent,chid,kcnr,tznr,tpnr,fdat,tdat) values "
        "(?,?,?,?,?,?,?,?)",
        {integer(r.qlid), FormatDateTime(store_.clock().Now()), integer(r.chid), r.kcnr,
         integer(r.tznr), integer(r.tpnr), FormatDateTime(r.fdat), FormatDateTime(r.tdat)});
}

bool PreProductionJournal::ClearRegistration(std::int64_t id) {
    return DeleteJournalRow(store_, "whitelist_request", id);
}

// The condition is pasted into the statement text, and its values go through params. The only
// callers in this file pass fixed conditions.
std::vector<WhitelistRegistration> PreProductionJournal::registrations(
    const std::string& condition, std::vector<SqlValue> params) {
    return SelectJournalRows<WhitelistRegistration>(
        store_, "select * from whitelist_request where " + condition + " order by id",
        std::move(params), [](const TMyQuery& q) {
            WhitelistRegistration r;
            r.id = q.AsInteger("id");
            r.qlid = int32Of(q, "qlid");
            r.sent = q.AsDateTime("sent");
            r.chid = int32Of(q, "chid");
            r.kcnr = q.AsString("kcnr");
            r.tznr = int32Of(q, "tznr");
            r.tpnr = int32Of(q, "tpnr");
            r.fdat = q.AsDateTime("fdat");
            r.tdat = q.AsDateTime("tdat");
            return r;
        });
}

std::vector<WhitelistRegistration> PreProductionJournal::PendingRegistrations(std::int32_t qlid) {
    return registrations("qlid=?", {integer(qlid)});
}

// When several rows match, the lowest id comes first and is the one answered.
std::optional<WhitelistRegistration> PreProductionJournal::PendingRegistration(
    std::int32_t qlid, std::int32_t chid, const std::string& kcnr) {
    auto found =
        registrations("qlid=? and chid=? and kcnr=?", {integer(qlid), integer(chid), kcnr});
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

}  // namespace store
