/*
 * Works out which card buttons are enabled, and their captions, from the selected row and the
 * device type, and builds the copy menu for a cell of the sales list. UpdateCardButtons starts
 * from the no-sale state and adds to it by status. CopyMenuEntries reads its texts and keys from
 * the SalesList it is given.
 */
#include "lists/card_buttons.h"

#include "settings/station_settings.h"
#include "store/sales_store.h"

namespace mirandol::lists {

CardButtonStates UpdateCardButtons(bool holdsSale, std::int32_t status, int deviceType) {
    const bool paper = deviceType == gtWindowsPrinter;
    const char* renewCaption = paper ? "Karte Neudruck" : "Karte Neu";
    CardButtonStates s;
    // Cancelling reads the card, which paper tickets do not have; a sale
    // that is produced or blocked can be cancelled by its row.
    s.cancelEnabled = !paper;
    if (!holdsSale) {
        s.blockCaption = "Karte sperren";
        s.reproduceCaption = renewCaption;
        return s;
    }
    // Statuses without a case, such as cancelled or renewed, keep only the cancel state set above;
    // block and reproduce stay off.
    switch (status) {
        case store::tsProduced:
            s.cancelEnabled = true;
            s.blockEnabled = true;
            s.blockCaption = "Karte sperren";
            s.reproduceEnabled = true;
            s.reproduceCaption = renewCaption;
            break;
        case store::tsBlocked:
            s.cancelEnabled = true;
            s.blockEnabled = true;
            s.blockCaption = "Karte freigeben";
            break;
        case store::tsInProduction:
            s.reproduceEnabled = true;
            s.reproduceCaption = paper ? "Karte drucken" : "Karte schreiben";
            break;
        default:
            break;
    }
    return s;
}

std::vector<CopyMenuEntry> CopyMenuEntries(const SalesList& list, std::size_t row, int column) {
    if (!list.HoldsSale(row)) return {};
    const std::string cell = list.Cell(row, column);
    // On this column the cell shows the card ID when there is one, so the serial number from the
    // cached keys is offered as well.
    if (column == scCardId)
        return {{"Seriennummer kopieren", std::to_string(list.Keys(row).srnr)},
                {"Karten-ID kopieren", cell}};
    return {{"Kopieren", cell}};
}

}  // namespace mirandol::lists
