// The data a report walks: a data set with a cursor and named fields. The
// sales report's data set reads the sales list from its bottom row up, so the
// sales come oldest first.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/date_time.h"
#include "lists/sales_list.h"
#include "store/sales_store.h"

namespace mirandol::report {

// A field's value; monostate when it has none.
using ReportValue =
    std::variant<std::monostate, std::string, double, std::int64_t, common::DateTime>;

enum class FieldType { Text, Number, Date };

struct FieldInfo {
    const char* name;
    FieldType type;
};

class ReportDataSet {
  public:
    virtual ~ReportDataSet() = default;
    virtual std::span<const FieldInfo> Fields() const = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual bool Eof() const = 0;
    // The current record's field (an index into Fields()).
    virtual ReportValue Value(int field) const = 0;
};

// The fields of the sales report, in this order.
enum SalesField : int {
    sfDatum,
    sfMdid,
    sfTyp,
    sfValid,
    sfStatus,
    sfStatusId,
    sfPreis,
    sfName,
    sfSrnr
};
std::span<const FieldInfo> SalesReportFields();
// The index of a field of the sales report (letter case ignored); -1 when none.
int SalesReportField(std::string_view name);

// "DATUM" of a "Produziert am" cell, read back by position (day 1-2, month
// 4-5, year 7-10, hour 12-13, minute 15-16, second 18-19); parts that are no
// numbers count as 1, 1, 1970, 0, 0, 0; none when the date is impossible.
std::optional<common::DateTime> DateOfProducedCell(std::string_view cell);

// `frxUserDataSet` over a sales list: First stands on the last row (the
// oldest sale) and is at its end at once when the list holds no sale; Next
// moves up a row and is at the end past the first; Prior moves down a row,
// never past the last.
class SalesDataSet : public ReportDataSet {
  public:
    explicit SalesDataSet(std::shared_ptr<const lists::SalesList> list);

    std::span<const FieldInfo> Fields() const override { return SalesReportFields(); }
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override { return row_ < 0; }
    ReportValue Value(int field) const override;

  private:
    void moveTo(std::int64_t row);

    std::shared_ptr<const lists::SalesList> list_;
    std::int64_t row_ = -1;  // -1: above the first row (the title row)
    store::SaleRecord current_;
};

}  // namespace mirandol::report
