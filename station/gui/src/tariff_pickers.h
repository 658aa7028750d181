// Filling and selecting a pair of tariff pickers (card type, person type)
// without it counting as the operator's change.
#pragma once

#include "issue/tariff.h"

class QComboBox;

namespace mirandol {

void FillTariffPickers(QComboBox& cardTypes, QComboBox& personTypes,
                       const issue::TariffLists& lists, int cardType, int personType);
void SelectTariffPickers(QComboBox& cardTypes, QComboBox& personTypes, int cardType,
                         int personType);

}  // namespace mirandol
