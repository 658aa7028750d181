#pragma once

class QWidget;

namespace mirandol {

// The look of the splash and waiting windows: a rectangle with a black frame
// filled with the button face colour. Call from paintEvent.
void PaintFramedPanel(QWidget& widget);

}  // namespace mirandol
