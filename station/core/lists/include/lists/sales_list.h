// The sales list `sgData`: one row per sale of this sales point, newest
// production first, with its columns, the background of its status and
// three hidden integers (`id`, `srnr`, `stat`). The list always has at least
// one row; a row whose id is 0 is the empty row of a list without sales.
//
// The rows stay as the store returned them; a cell's text is made when it
// is asked for, so refilling the list costs no more than the query.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/sales_store.h"

namespace mirandol::lists {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct GridColumn {
    const char* title;
    int width;  // pixels
};

// Card type and person category names of the login profile.
struct TariffNames {
    std::unordered_map<std::int32_t, std::string> cardTypes;         // tznr -> tzbz
    std::unordered_map<std::int32_t, std::string> personCategories;  // tpnr -> tpbz
};

// The three hidden integers of a row.
struct SaleKeys {
    std::int64_t id = 0;
    std::int32_t srnr = 0;
    std::int32_t stat = 0;
};

enum SalesColumn : int {
    scProduced,       // "Produziert am"
    scCardId,         // "Karten-ID"
    scCardType,       // "Kartentyp"
    scValid,          // "Gültig"
    scStatus,         // "Status"
    scPrice,          // "Preis in €"
    scName,           // "Name"
    scLayerNumber,    // "Trevalt Ebenen-Nr." (not with the Windows printer)
    scCarrierSerial,  // "DT-Seriennummer" (not with the Windows printer)
};

// The columns of the list: 7 with the Windows printer (paper tickets carry no
// carrier), 9 with every other device type.
std::span<const GridColumn> SalesColumns(int deviceType);

// The row background of a status; none for the window colour.
std::optional<Rgb> StatusColour(std::int32_t status);

class SalesList {
  public:
    // A list of `deviceType`'s columns with only its empty row.
    explicit SalesList(int deviceType);
    // The rows of a sales-list query, in its order.
    SalesList(store::RowSet rows, TariffNames names, int deviceType, char decimalSeparator);
    // Cells read the rows in place: a list never moves.
    SalesList(const SalesList&) = delete;
    SalesList& operator=(const SalesList&) = delete;

    std::size_t RowCount() const { return keys_.empty() ? 1 : keys_.size(); }
    std::size_t SaleCount() const { return keys_.size(); }
    std::span<const GridColumn> Columns() const { return columns_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }

    // The hidden integers; all 0 for the empty row.
    SaleKeys Keys(std::size_t row) const { return row < keys_.size() ? keys_[row] : SaleKeys{}; }
    bool HoldsSale(std::size_t row) const { return Keys(row).id != 0; }
    std::optional<std::size_t> RowOfId(std::int64_t id) const;
    // A status change of one sale: its text, colour and hidden status.
    void SetStatus(std::size_t row, std::int32_t status);

    // The whole row as read from the store (status as last set); a default
    // record for the empty row.
    store::SaleRecord Record(std::size_t row) const;
    std::string Cell(std::size_t row, int column) const;
    // The cell of a record read with Record(), for callers that need several.
    std::string Cell(const store::SaleRecord& sale, int column) const;
    std::optional<Rgb> Background(std::size_t row) const { return StatusColour(Keys(row).stat); }

  private:
    std::string cardTypeText(const store::SaleRecord& sale) const;

    mutable store::RowSet rows_;  // only the cursor moves when a row is read
    std::unique_ptr<store::SaleReader> reader_;
    std::vector<SaleKeys> keys_;
    TariffNames names_;
    std::span<const GridColumn> columns_;
    char decimalSeparator_ = '.';
};

}  // namespace mirandol::lists
