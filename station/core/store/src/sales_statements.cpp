// The statements of the sales store: inserts, lookups and lists.
#include <charconv>

#include "store/sales_store.h"

namespace store {

namespace {

// cdat is the literal NULL, so the 29 columns take 28 values, in column order with cdat skipped.
// prepareBound refuses the statement if the count of values differs.
const char kInsertSale[] =
    "insert into verkauf (qlid,prod,srnr,stat,cdat,hotl,tznr,tpnr,lika,reka,akad,vorn,nacn,gesc,"
    "imaq,imbc,imrf,apid,gsnr,kanr,lfnr,bpbz,mdid,fdat,tdat,prei,depf,chid,kcnr) values "
    "(?,?,?,?,NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

const char kInsertWhitelist[] =
    "insert into whitelist (qlid,prod,chid,kcnr,tznr,tpnr,fdat,tdat,lfdn,info) values "
    "(?,?,?,?,?,?,?,?,?,?)";

const char kLastInsertId[] = "select last_insert_rowid() as maxid";
const char kUnconfirmed[] =
    "select id,srnr,chid,kcnr,ptyp,depf from verkauf where qlid=? and stat=?";
const char kSaleByCarrier[] =
    "select * from verkauf where qlid=? and chid=? and kcnr=? order by id desc";
const char kSaleById[] = "select * from verkauf where id=?";
const char kWhitelistList[] = "select * from whitelist where qlid=? order by prod";
const char kWhitelistById[] = "select * from whitelist where id=?";
const char kWhitelistByCarrier[] =
    "select * from whitelist where qlid=? and chid=? and kcnr=? order by id desc limit 1";

SqlValue integer(std::int64_t v) {
    return SqlValue{v};
}

std::int32_t int32Of(const RowSet& rows, const char* name) {
    return static_cast<std::int32_t>(rows.AsInteger(name));
}

}  // namespace

// 9.999 prints as "10.00" and reads back as 10.0. The 400-character buffer holds fixed notation of
// the largest double. If to_chars fails, the price is returned unrounded.
double RoundPrice(double price) {
    // Fixed notation with two decimals rounds exactly as printf's "%7.2f",
    // but always with "." and whatever the process locale says.
    char text[400];
    const auto written =
        std::to_chars(text, text + sizeof text, price, std::chars_format::fixed, 2);
    if (written.ec != std::errc()) return price;  // infinity, NaN
    double rounded = price;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

// This must follow the insert on q1_'s connection with no other insert in between. A rowid of 0 or
// less answers -1, and a failed lookup answers kNoRowId.
std::int64_t SalesStore::readNewId() {
    q1_->Close();
    q1_->SetStatement(kLastInsertId);
    if (!q1_->Open() || q1_->Eof()) {
        Failed(*q1_);
        return kNoRowId;
    }
    const std::int64_t id = q1_->AsInteger("maxid");
    q1_->Close();
    return id > 0 ? id : -1;
}

std::int64_t SalesStore::InsertSale(std::int32_t qlid, const NewSale& s) {
    // Without q1_, the call answers kNoRowId and never touches the database.
    if (!q1_) return kNoRowId;
    // Each use of the shared q1_ or q2_ begins with Close. Rows that a caller still holds through
    // either query are therefore valid only until the next call that uses it.
    q1_->Close();
    // Every new sale starts at tsInProduction, and prod is stamped from the store's clock.
    q1_->SetStatement(kInsertSale, {integer(qlid),
                                    FormatDateTime(clock_.Now()),
                                    integer(s.srnr),
                                    integer(tsInProduction),
                                    s.hotl,
                                    integer(s.tznr),
                                    integer(s.tpnr),
                                    s.lika,
                                    s.reka,
                                    s.akad,
                                    s.vorn,
                                    s.nacn,
                                    integer(s.gesc),
                                    s.imaq,
                                    s.imbc,
                                    s.imrf,
                                    integer(s.apid),
                                    integer(s.gsnr),
                                    integer(s.kanr),
                                    integer(s.lfnr),
                                    s.bpbz,
                                    s.mdid,
                                    FormatDateTime(s.fdat),
                                    FormatDateTime(s.tdat),
                                    RoundPrice(s.prei),
                                    integer(s.depf),
                                    integer(s.chid),
                                    s.kcnr});
    if (!q1_->ExecSQL()) {
        Failed(*q1_);
        return kNoRowId;
    }
    return readNewId();
}

std::int64_t SalesStore::InsertWhitelistEntry(std::int32_t qlid, const NewWhitelistEntry& e) {
    if (!q1_) return kNoRowId;
    q1_->Close();
    q1_->SetStatement(
        kInsertWhitelist,
        {integer(qlid), FormatDateTime(clock_.Now()), integer(e.chid), e.kcnr, integer(e.tznr),
         integer(e.tpnr), FormatDateTime(e.fdat), FormatDateTime(e.tdat), integer(e.lfdn), e.info});
    if (!q1_->ExecSQL()) {
        Failed(*q1_);
        return kNoRowId;
    }
    return readNewId();
}

std::vector<UnconfirmedSale> SalesStore::UnconfirmedSales(std::int32_t qlid) {
    std::vector<UnconfirmedSale> sales;
    if (!q2_) return sales;
    q2_->Close();
    q2_->SetStatement(kUnconfirmed, {integer(qlid), integer(tsProducedNotCommitted)});
    if (!q2_->Open()) {
        Failed(*q2_);
        return sales;
    }
    // A NULL ptyp or depf reads as -1, so it stays distinct from a stored 0.
    const auto orNone = [&](const char* column) {
        return q2_->IsNull(column) ? -1 : static_cast<std::int32_t>(q2_->AsInteger(column));
    };
    for (; !q2_->Eof(); q2_->Next()) {
        sales.push_back(UnconfirmedSale{
            q2_->AsInteger("id"), static_cast<std::int32_t>(q2_->AsInteger("srnr")),
            static_cast<std::int32_t>(q2_->AsInteger("chid")), q2_->AsString("kcnr"),
            orNone("ptyp"), orNone("depf")});
    }
    q2_->Close();
    return sales;
}

std::optional<SaleRecord> SalesStore::FindSaleByCarrier(std::int32_t qlid, std::int32_t chid,
                                                        const std::string& kcnr) {
    if (!q2_) return std::nullopt;
    q2_->Close();
    q2_->SetStatement(kSaleByCarrier, {integer(qlid), integer(chid), kcnr});
    if (!q2_->Open()) {
        Failed(*q2_);
        return std::nullopt;
    }
    // Several rows for one carrier: the newest (largest id) is the one.
    if (q2_->Eof()) return std::nullopt;
    return SaleFromRow(q2_->Rows());
}

std::optional<SaleRecord> SalesStore::FindSaleById(std::int64_t id) {
    if (!q1_) return std::nullopt;
    q1_->Close();
    q1_->SetStatement(kSaleById, {integer(id)});
    if (!q1_->Open()) {
        Failed(*q1_);
        return std::nullopt;
    }
    if (q1_->Eof()) return std::nullopt;
    return SaleFromRow(q1_->Rows());
}

std::optional<RowSet> SalesStore::SalesList(std::int32_t qlid, const SalesFilter& filter) {
    return SalesList(qlid, BuildSalesCondition(filter));
}

// The caller's condition is wrapped in parentheses, so an "or" inside it cannot escape the qlid
// restriction. For example, "srnr=?" with 5 gives "where qlid=? and (srnr=?)" with params {qlid,
// 5}.
std::optional<RowSet> SalesStore::SalesList(std::int32_t qlid, const SqlCondition& condition) {
    if (!q1_) return std::nullopt;
    std::vector<SqlValue> params{integer(qlid)};
    std::string where = "where qlid=?";
    if (!condition.text.empty()) {
        where += " and (" + condition.text + ")";
        params.insert(params.end(), condition.params.begin(), condition.params.end());
    }
    q1_->Close();
    q1_->SetStatement("select * from verkauf " + where + " order by prod desc", std::move(params));
    if (!q1_->Open()) {
        Failed(*q1_);
        return std::nullopt;
    }
    return q1_->TakeRows();
}

std::optional<RowSet> SalesStore::WhitelistList(std::int32_t qlid) {
    if (!q1_) return std::nullopt;
    q1_->Close();
    q1_->SetStatement(kWhitelistList, {integer(qlid)});
    if (!q1_->Open()) {
        Failed(*q1_);
        return std::nullopt;
    }
    return q1_->TakeRows();
}

std::optional<WhitelistRecord> SalesStore::FindWhitelistEntry(std::int64_t id) {
    return findWhitelistEntry(kWhitelistById, {integer(id)});
}

std::optional<WhitelistRecord> SalesStore::FindWhitelistEntryByCarrier(std::int32_t qlid,
                                                                       std::int32_t chid,
                                                                       const std::string& kcnr) {
    return findWhitelistEntry(kWhitelistByCarrier, {integer(qlid), integer(chid), kcnr});
}

// Both whitelist lookups share this. By id it finds at most one row, and by carrier the "limit 1"
// with "order by id desc" keeps only the newest row.
std::optional<WhitelistRecord> SalesStore::findWhitelistEntry(const char* statement,
                                                              std::vector<SqlValue> params) {
    if (!q1_) return std::nullopt;
    q1_->Close();
    q1_->SetStatement(statement, std::move(params));
    if (!q1_->Open()) {
        Failed(*q1_);
        return std::nullopt;
    }
    if (q1_->Eof()) return std::nullopt;
    return WhitelistFromRow(q1_->Rows());
}

SaleRecord SalesStore::SaleFromRow(const RowSet& rows) {
    return SaleReader(rows).Read();
}

// Columns missing from the result read as 0, an empty string or a default DateTime.
WhitelistRecord SalesStore::WhitelistFromRow(const RowSet& r) {
    WhitelistRecord w;
    w.id = r.AsInteger("id");
    w.qlid = int32Of(r, "qlid");
    w.prod = r.AsDateTime("prod");
    w.chid = int32Of(r, "chid");
    w.kcnr = r.AsString("kcnr");
    w.tznr = int32Of(r, "tznr");
    w.tpnr = int32Of(r, "tpnr");
    w.fdat = r.AsDateTime("fdat");
    w.tdat = r.AsDateTime("tdat");
    w.lfdn = int32Of(r, "lfdn");
    w.info = r.AsString("info");
    return w;
}

}  // namespace store
