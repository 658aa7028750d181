// The windows of the card maintenance as its logic drives them: the card
// information window, the search box and the cancel question. Everything
// runs on the window thread.
#pragma once

#include <string>

#include "maintenance/card_info.h"

namespace mirandol {

class MaintenanceView {
  public:
    virtual ~MaintenanceView() = default;

    // TWinReadInfo "Karteninfo": the fields given replace their texts, the
    // others keep theirs; then the window opens, modal.
    virtual void ShowCardInfo(const maintenance::CardInfoFields& fields) = 0;
    // The search box eBarcode: emptied, or its text selected.
    virtual void ClearSearchText() = 0;
    virtual void SelectSearchText() = 0;
    // A warning box with Yes and No; true for Yes.
    virtual bool WarningQuestion(const std::string& text) = 0;
};

}  // namespace mirandol
