// Where the station's top-level windows appear.
#pragma once

class QWidget;

namespace mirandol {

// Places a top-level window in the middle of its screen.
void CenterOnScreen(QWidget& window);

}  // namespace mirandol
