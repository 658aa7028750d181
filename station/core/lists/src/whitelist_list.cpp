/*
 * Supplies the columns and cell texts of the pre-production list. Each cell is built on demand
 * from the entry of its row. A row without an entry, such as the empty row of an empty list, gives
 * empty text.
 */
#include "lists/whitelist_list.h"

#include "lists/text_formats.h"

namespace mirandol::lists {

namespace {

// Kept in the order of WhitelistColumn, whose values index these columns.
constexpr GridColumn kWhitelistColumns[] = {
    {"Vorproduziert am", 116},   {"DT-Seriennummer", 150}, {"Kartentyp", 140},
    {"Gültig im Zeitraum", 125}, {"Ref-No.", 50},          {"Infotext", 500},
};

std::string nameOr(const std::unordered_map<std::int32_t, std::string>& names, std::int32_t number,
                   const char* key) {
    const auto found = names.find(number);
    // An unknown number shows as its key and value, for example tznr=8.
    return found != names.end() ? found->second : std::string(key) + "=" + std::to_string(number);
}

std::string day(const common::DateTime& t) {
    return FormatDateTime("dd.mm.yyyy", t);
}

}  // namespace

std::span<const GridColumn> WhitelistColumns() {
    return kWhitelistColumns;
}

WhitelistList::WhitelistList(std::vector<store::WhitelistRecord> entries, TariffNames names)
    : entries_(std::move(entries)), names_(std::move(names)) {}

std::string WhitelistList::Cell(std::size_t row, int column) const {
    const store::WhitelistRecord* e = Entry(row);
    if (!e) return {};
    switch (column) {
        case wcProduced:
            return FormatDateTime("dd.mm.yyyy hh:nn:ss", e->prod);
        case wcCarrierSerial:
            return std::to_string(e->chid) + "-" + e->kcnr;
        case wcCardType:
            return nameOr(names_.cardTypes, e->tznr, "tznr") + " / " +
                   nameOr(names_.personCategories, e->tpnr, "tpnr");
        case wcSeason:
            return day(e->fdat) + " - " + day(e->tdat);
        case wcReference:
            // The running number gets a W in front, so 816 gives W816.
            return "W" + std::to_string(e->lfdn);
        case wcInfo:
            return e->info;
        default:
            return {};
    }
}

}  // namespace mirandol::lists
