/*
 * Holds one query result of sales and turns it into grid cells, column titles and row colours. The
 * constructor caches the id, serial and status of each record in keys_. Record seeks the row set
 * to the row, reads it with the sale reader and then puts the cached status in place of the stored
 * one. Because of this, SetStatus changes the status text and colour without a new query.
 */
#include "lists/sales_list.h"

#include <cstdio>

#include "lists/text_formats.h"
#include "settings/station_settings.h"

namespace mirandol::lists {

namespace {

constexpr GridColumn kSalesColumns[] = {
    {"Produziert am", 116},   {"Karten-ID", 120}, {"Kartentyp", 210}, {"Gültig", 230},
    {"Status", 74},           {"Preis in €", 50}, {"Name", 200},      {"Trevalt Ebenen-Nr.", 115},
    {"DT-Seriennummer", 150},
};
// Paper devices show only the first seven columns, ending with the name.
constexpr std::size_t kPaperColumns = 7;

// The row backgrounds, indexed by status code; none is the window colour.
const std::optional<Rgb> kStatusColours[] = {
    std::nullopt,        // 0 not defined
    std::nullopt,        // 1 in production
    Rgb{170, 255, 164},  // 2 produced: light green
    Rgb{255, 164, 164},  // 3 cancelled: light red
    Rgb{128, 128, 255},  // 4 blocked: light blue
    Rgb{192, 192, 192},  // 5 renewed: silver
    std::nullopt,        // 6 production error
    Rgb{0, 128, 0},      // 7 not confirmed: green
};
// There is one colour per status name, so a new status needs both tables to grow together.
static_assert(std::size(kStatusColours) == TicketStatusNames.size());

std::string nameText(const store::SaleRecord& s) {
    std::string name = s.akad;
    name += ' ';
    name += Trim(s.vorn);
    name += ' ';
    name += Trim(s.nacn);
    // Trimming once more drops the blanks left by empty parts, so a name with no title and no
    // first name comes out as just the surname.
    return std::string(Trim(name));
}

}  // namespace

std::span<const GridColumn> SalesColumns(int deviceType) {
    return std::span(kSalesColumns)
        .first(deviceType == gtWindowsPrinter ? kPaperColumns : std::size(kSalesColumns));
}

std::optional<Rgb> StatusColour(std::int32_t status) {
    // Codes outside the table, such as -1 or 8, get the window colour.
    return status >= 0 && status < static_cast<std::int32_t>(std::size(kStatusColours))
               ? kStatusColours[status]
               : std::nullopt;
}

SalesList::SalesList(int deviceType) : columns_(SalesColumns(deviceType)) {}

// reader_ is built over rows_ after rows_ has taken the result, so rows_ must be declared before
// reader_.
SalesList::SalesList(store::RowSet rows, TariffNames names, int deviceType, char decimalSeparator)
    : rows_(std::move(rows)),
      reader_(std::make_unique<store::SaleReader>(rows_)),
      names_(std::move(names)),
      columns_(SalesColumns(deviceType)),
      decimalSeparator_(decimalSeparator) {
    const auto column = [this](const char* name) {
        return rows_.FieldIndex(name).value_or(static_cast<std::size_t>(-1));
    };
    const std::size_t id = column("id"), srnr = column("srnr"), stat = column("stat");
    keys_.reserve(rows_.RecordCount());
    // Walks every record once, so keys_[row] belongs to record row of the row set; Record relies
    // on this when it seeks.
    for (rows_.First(); !rows_.Eof(); rows_.Next()) {
        keys_.push_back({rows_.AsInteger(id), static_cast<std::int32_t>(rows_.AsInteger(srnr)),
                         static_cast<std::int32_t>(rows_.AsInteger(stat))});
    }
}

std::optional<std::size_t> SalesList::RowOfId(std::int64_t id) const {
    // Id 0 never matches, because elsewhere id 0 means the row holds no sale.
    if (id == 0) return std::nullopt;
    for (std::size_t row = 0; row < keys_.size(); ++row)
        if (keys_[row].id == id) return row;
    return std::nullopt;
}

void SalesList::SetStatus(std::size_t row, std::int32_t status) {
    // Only the cached status changes; the row set keeps its stored value, which Record then
    // overrides.
    if (row < keys_.size()) keys_[row].stat = status;
}

store::SaleRecord SalesList::Record(std::size_t row) const {
    if (row >= keys_.size()) return {};
    rows_.Seek(row);
    store::SaleRecord sale = reader_->Read();
    sale.stat = keys_[row].stat;
    return sale;
}

std::string SalesList::Cell(std::size_t row, int column) const {
    // Columns beyond those of the device give empty text, for example columns 7 and 8 on paper.
    return HoldsSale(row) && column < ColumnCount() ? Cell(Record(row), column) : std::string();
}

std::string SalesList::cardTypeText(const store::SaleRecord& s) const {
    const auto cardType = names_.cardTypes.find(s.tznr);
    const auto category = names_.personCategories.find(s.tpnr);
    // Names from the tariff profile win; the texts stored with the sale stand in when a number is
    // unknown there.
    std::string text = cardType != names_.cardTypes.end() ? cardType->second : s.lika;
    text += " / ";
    text += category != names_.personCategories.end() ? category->second : s.reka;
    // Any depf other than -1 adds the depot mark.
    if (s.depf != -1) text += " (DEPOT)";
    return text;
}

std::string SalesList::Cell(const store::SaleRecord& s, int column) const {
    char text[96];
    switch (column) {
        case scProduced:
            return FormatDateTime("dd.mm.yyyy hh:nn:ss", s.prod);
        case scCardId:
            return s.mdid.empty() ? std::to_string(s.srnr) : s.mdid;
        case scCardType:
            return cardTypeText(s);
        case scValid:
            return FormatDateTime("dd.mm.yyyy hh:nn", s.fdat) + " bis " +
                   FormatDateTime("dd.mm.yyyy hh:nn", s.tdat);
        case scStatus:
            return std::string(ticketStatusName(s.stat));
        case scPrice:
            return FormatFixed(s.prei, 2, decimalSeparator_);
        case scName:
            return nameText(s);
        case scLayerNumber:
            // Four ints of at most eleven characters each, plus three dashes, fit in the buffer.
            // For example, 7, 4711, 5 and 201 give 7-4711-5-201.
            std::snprintf(text, sizeof text, "%d-%d-%d-%d", s.chid, s.gsnr, s.kanr, s.lfnr);
            return text;
        case scCarrierSerial:
            return std::to_string(s.chid) + "-" + s.kcnr;
        default:
            return {};
    }
}

}  // namespace mirandol::lists
