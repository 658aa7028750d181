/*
 * Fills or reselects a card-type and person-type picker pair while their signals are blocked. A
 * programmatic change therefore never reaches the logic as if the operator had chosen it. Fill
 * clears both pickers before adding entries, then selects.
 */
#include "tariff_pickers.h"

#include <QComboBox>

#include "widget_helpers.h"

namespace mirandol {

void FillTariffPickers(QComboBox& cardTypes, QComboBox& personTypes,
                       const issue::TariffLists& lists, int cardType, int personType) {
    const QSignalBlocker a(&cardTypes), b(&personTypes);
    cardTypes.clear();
    personTypes.clear();
    for (const auto& e : lists.cardTypes) cardTypes.addItem(q(e.text));
    for (const auto& e : lists.personTypes) personTypes.addItem(q(e.text));
    SelectTariffPickers(cardTypes, personTypes, cardType, personType);
}

void SelectTariffPickers(QComboBox& cardTypes, QComboBox& personTypes, int cardType,
                         int personType) {
    const QSignalBlocker a(&cardTypes), b(&personTypes);
    // An index of -1 leaves the picker with no selection.
    cardTypes.setCurrentIndex(cardType);
    personTypes.setCurrentIndex(personType);
}

}  // namespace mirandol
