// Turning `verkauf` rows into records, by a table of the columns.
#include "store/sales_store.h"

namespace store {

namespace {

// Each entry pairs a column name with a SaleRecord member pointer, so Read fills every field of
// one kind in a single loop.
struct IntField {
    const char* name;
    std::int32_t SaleRecord::*member;
};
struct TextField {
    const char* name;
    std::string SaleRecord::*member;
};
struct DateField {
    const char* name;
    common::DateTime SaleRecord::*member;
};

// Read relies on ints_[i] belonging to kIntFields[i]. The constructor pushes the indexes in table
// order to keep this true, and the same holds for texts_ and dates_.
const IntField kIntFields[] = {
    {"qlid", &SaleRecord::qlid}, {"srnr", &SaleRecord::srnr}, {"stat", &SaleRecord::stat},
    {"tznr", &SaleRecord::tznr}, {"tpnr", &SaleRecord::tpnr}, {"gesc", &SaleRecord::gesc},
    {"chid", &SaleRecord::chid}, {"apid", &SaleRecord::apid}, {"gsnr", &SaleRecord::gsnr},
    {"kanr", &SaleRecord::kanr}, {"lfnr", &SaleRecord::lfnr},
};
const TextField kTextFields[] = {
    {"hotl", &SaleRecord::hotl}, {"lika", &SaleRecord::lika}, {"reka", &SaleRecord::reka},
    {"akad", &SaleRecord::akad}, {"vorn", &SaleRecord::vorn}, {"nacn", &SaleRecord::nacn},
    {"kcnr", &SaleRecord::kcnr}, {"imaq", &SaleRecord::imaq}, {"imbc", &SaleRecord::imbc},
    {"imrf", &SaleRecord::imrf}, {"bpbz", &SaleRecord::bpbz}, {"mdid", &SaleRecord::mdid},
};
const DateField kDateFields[] = {
    {"prod", &SaleRecord::prod}, {"fdat", &SaleRecord::fdat}, {"tdat", &SaleRecord::tdat}};

constexpr std::size_t kMissing = static_cast<std::size_t>(-1);

std::size_t indexOf(const RowSet& rows, const char* name) {
    return rows.FieldIndex(name).value_or(kMissing);
}

}  // namespace

// Column indexes are resolved once per result, so Read does no name lookup per row. The reader
// keeps a reference to rows, which must outlive it.
SaleReader::SaleReader(const RowSet& rows) : rows_(rows) {
    for (const IntField& f : kIntFields) ints_.push_back(indexOf(rows, f.name));
    for (const TextField& f : kTextFields) texts_.push_back(indexOf(rows, f.name));
    for (const DateField& f : kDateFields) dates_.push_back(indexOf(rows, f.name));
    id_ = indexOf(rows, "id");
    cdat_ = indexOf(rows, "cdat");
    ptyp_ = indexOf(rows, "ptyp");
    prei_ = indexOf(rows, "prei");
    depf_ = indexOf(rows, "depf");
}

SaleRecord SaleReader::Read() const {
    // Unknown columns (kMissing) read as NULL: 0, empty, time 0.
    SaleRecord s;
    for (std::size_t i = 0; i < ints_.size(); ++i)
        s.*kIntFields[i].member = static_cast<std::int32_t>(rows_.AsInteger(ints_[i]));
    for (std::size_t i = 0; i < texts_.size(); ++i)
        s.*kTextFields[i].member = rows_.AsString(texts_[i]);
    for (std::size_t i = 0; i < dates_.size(); ++i)
        s.*kDateFields[i].member = ParseDateTime(rows_.TextView(dates_[i]));
    s.id = rows_.AsInteger(id_);
    // Unlike the other fields, cdat and ptyp keep SaleRecord's own defaults when the column is
    // NULL.
    if (!rows_.IsNull(cdat_)) s.cdat = ParseDateTime(rows_.TextView(cdat_));
    if (!rows_.IsNull(ptyp_)) s.ptyp = static_cast<std::int32_t>(rows_.AsInteger(ptyp_));
    s.prei = rows_.AsFloat(prei_);
    // Sales from before the deposit marker existed were no deposit sales.
    s.depf = rows_.IsNull(depf_) ? -1 : static_cast<std::int32_t>(rows_.AsInteger(depf_));
    return s;
}

}  // namespace store
