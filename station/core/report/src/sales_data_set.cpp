/*
 * Exposes a sales list as a report data set: a fixed table of nine named fields, one cursor row,
 * and values read from the current record or its cells. First puts the cursor on the list's last
 * row, Next steps towards row 0, and Prior steps back up. A row below zero means there is no
 * current record, and Value then gives an empty value. The produced cell is parsed from fixed
 * character positions into a date, which is dropped when its parts do not form a valid moment.
 */
#include <cctype>
#include <charconv>

#include "lists/text_formats.h"
#include "report/report_data.h"

namespace mirandol::report {

namespace {

// The position of each entry is the field index that SalesReportField returns.
constexpr FieldInfo kSalesFields[] = {
    {"DATUM", FieldType::Date},   {"MDID", FieldType::Text},   {"TYP", FieldType::Text},
    {"VALID", FieldType::Text},   {"STATUS", FieldType::Text}, {"STATUS_ID", FieldType::Number},
    {"PREIS", FieldType::Number}, {"NAME", FieldType::Text},   {"SRNR", FieldType::Number},
};

// The number at characters [from, from + length) of `cell`; `fallback` when
// they are not all digits.
int numberAt(std::string_view cell, std::size_t from, std::size_t length, int fallback) {
    // Parts beyond the cell's end give the fallback. For example, a 10-character cell gives the
    // fallback for every time part, since those start at position 11.
    if (from + length > cell.size()) return fallback;
    int value = 0;
    const char* begin = cell.data() + from;
    const auto [end, ec] = std::from_chars(begin, begin + length, value);
    // The first character must be a digit because from_chars would accept a leading minus sign,
    // and end == begin + length requires that every character was read.
    return ec == std::errc() && end == begin + length &&
                   std::isdigit(static_cast<unsigned char>(*begin))
               ? value
               : fallback;
}

}  // namespace

std::span<const FieldInfo> SalesReportFields() {
    return kSalesFields;
}

// The match is exact but ignores case. For example, "preis" gives 6 and an unknown name gives -1.
int SalesReportField(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kSalesFields); ++i) {
        const std::string_view field = kSalesFields[i].name;
        if (field.size() == name.size() &&
            std::equal(field.begin(), field.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

// Reads day, month and year at positions 0, 3 and 6, and hour, minute and second at 11, 14 and 17.
// Missing parts take 1, 1, 1970 and zeros, so "31.12.2015" alone gives midnight of that day.
std::optional<common::DateTime> DateOfProducedCell(std::string_view cell) {
    const common::DateTime t{numberAt(cell, 6, 4, 1970), numberAt(cell, 3, 2, 1),
                             numberAt(cell, 0, 2, 1),    numberAt(cell, 11, 2, 0),
                             numberAt(cell, 14, 2, 0),   numberAt(cell, 17, 2, 0)};
    if (!t.Valid()) return std::nullopt;
    return t;
}

SalesDataSet::SalesDataSet(std::shared_ptr<const lists::SalesList> list) : list_(std::move(list)) {}

// A negative row does not read a record; current_ keeps the old one, and Value ignores it.
void SalesDataSet::moveTo(std::int64_t row) {
    row_ = row;
    if (row_ >= 0) current_ = list_->Record(static_cast<std::size_t>(row_));
}

void SalesDataSet::First() {
    moveTo(static_cast<std::int64_t>(list_->SaleCount()) - 1);
}

void SalesDataSet::Next() {
    // Stops at -1, so further calls past row 0 do nothing.
    if (row_ >= 0) moveTo(row_ - 1);
}

void SalesDataSet::Prior() {
    // Never moves past the last row. From -1 it goes back to row 0.
    if (row_ + 1 < static_cast<std::int64_t>(list_->SaleCount())) moveTo(row_ + 1);
}

ReportValue SalesDataSet::Value(int field) const {
    if (row_ < 0) return {};
    using lists::SalesColumn;
    const auto text = [this](SalesColumn column) { return list_->Cell(current_, column); };
    switch (field) {
        case sfDatum:
            // An unparsable or invalid date gives an empty value, not a default date.
            if (auto date = DateOfProducedCell(text(lists::scProduced))) return *date;
            return {};
        case sfMdid:
            return text(lists::scCardId);
        case sfTyp:
            return text(lists::scCardType);
        case sfValid:
            return text(lists::scValid);
        case sfStatus:
            return text(lists::scStatus);
        case sfStatusId:
            return std::int64_t{current_.stat};
        case sfPreis:
            return store::RoundPrice(current_.prei);  // the price cell's value
        case sfName:
            return text(lists::scName);
        case sfSrnr:
            // A serial number of 0 counts as none.
            if (current_.srnr != 0) return std::int64_t{current_.srnr};
            return {};
        default:
            // An unknown field index gives an empty text, not the empty value returned when there
            // is no row.
            return std::string();
    }
}

}  // namespace mirandol::report
