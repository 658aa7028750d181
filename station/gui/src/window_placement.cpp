/*
 * Centres a window's whole frame, title bar included, on its screen's usable area, and does
 * nothing when the window has no screen.
 */
#include "window_placement.h"

#include <QScreen>
#include <QWidget>

namespace mirandol {

void CenterOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace mirandol
