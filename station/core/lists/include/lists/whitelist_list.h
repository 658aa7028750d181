// The pre-production list `sgWhitelist`: one row per pre-produced card,
// oldest first. Like the sales list it always has at least one row; a list
// without entries shows one empty row.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "lists/sales_list.h"

namespace mirandol::lists {

enum WhitelistColumn : int {
    wcProduced,       // "Vorproduziert am"
    wcCarrierSerial,  // "DT-Seriennummer"
    wcCardType,       // "Kartentyp"
    wcSeason,         // "Gültig im Zeitraum"
    wcReference,      // "Ref-No."
    wcInfo,           // "Infotext"
};

std::span<const GridColumn> WhitelistColumns();

class WhitelistList {
  public:
    WhitelistList() = default;
    WhitelistList(std::vector<store::WhitelistRecord> entries, TariffNames names);

    std::size_t RowCount() const { return entries_.empty() ? 1 : entries_.size(); }
    std::size_t EntryCount() const { return entries_.size(); }
    std::span<const GridColumn> Columns() const { return WhitelistColumns(); }
    int ColumnCount() const { return static_cast<int>(Columns().size()); }

    // Adds an entry as the last row; the empty row of an empty list becomes it.
    void Append(store::WhitelistRecord entry) { entries_.push_back(std::move(entry)); }
    const store::WhitelistRecord* Entry(std::size_t row) const {
        return row < entries_.size() ? &entries_[row] : nullptr;
    }
    std::string Cell(std::size_t row, int column) const;

  private:
    std::vector<store::WhitelistRecord> entries_;
    TariffNames names_;
};

}  // namespace mirandol::lists
