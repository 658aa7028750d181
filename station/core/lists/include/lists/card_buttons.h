// The cancel, block and re-issue buttons follow the selected sale: its
// status and the device type decide which are enabled and what the block and
// re-issue buttons say. The copy menu of the sales list offers what the
// clicked cell holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lists/sales_list.h"

namespace mirandol::lists {

struct CardButtonStates {
    bool cancelEnabled = false;                   // btnCancel "Karte stornieren"
    bool blockEnabled = false;                    // btnBlock
    std::optional<std::string> blockCaption;      // none: unchanged
    bool reproduceEnabled = false;                // btnReproduce
    std::optional<std::string> reproduceCaption;  // none: unchanged

    bool operator==(const CardButtonStates&) const = default;
};

// `holdsSale` false for the empty row (its status is then ignored).
CardButtonStates UpdateCardButtons(bool holdsSale, std::int32_t status, int deviceType);

struct CopyMenuEntry {
    std::string caption;
    std::string text;  // what goes on the clipboard
};

// The copy menu for a cell of the sales list: in "Karten-ID" the serial
// number and the card ID, elsewhere the cell's text. Empty for the empty row
// (no menu opens).
std::vector<CopyMenuEntry> CopyMenuEntries(const SalesList& list, std::size_t row, int column);

}  // namespace mirandol::lists
