// The colours of the status panels (pStatus on the issue page, pStatusWL on
// the pre-production page).
#pragma once

#include "station/issue_page_view.h"

class QWidget;

namespace mirandol {

// Fills `panel` (which fills its background) with `colour`.
void SetPanelColour(QWidget& panel, PanelColour colour);

}  // namespace mirandol
