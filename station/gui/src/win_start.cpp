/*
 * Builds a frameless, always-on-top splash window with a sunken bevel around the title, a loading
 * message and the program version. It is centered on every show and painted through the shared
 * framed-panel painter.
 */
#include "win_start.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "framed_panel.h"
#include "window_placement.h"
#include "version_text.h"

namespace mirandol {

TWinStart::TWinStart(QWidget* parent) : QWidget(parent) {
    setObjectName("WinStart");
    // Splash window type with no frame, kept above other windows.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* inner = new QVBoxLayout(bevel);

    auto* title = new QLabel("Norvale  Mirandol", bevel);
    QFont big = title->font();
    // Title at twice the default point size, in bold.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* loading = new QLabel("Programm wird geladen ...", bevel);
    loading->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel("Version " + ProgramVersionText(), bevel);
    version->setObjectName("labVersion");
    version->setAlignment(Qt::AlignCenter);

    inner->addWidget(title);
    inner->addWidget(loading);
    inner->addWidget(version);
    layout->addWidget(bevel);
    // Initial size of 360 by 160 pixels.
    resize(360, 160);
}

void TWinStart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    CenterOnScreen(*this);
}

void TWinStart::paintEvent(QPaintEvent*) {
    // The whole background comes from the shared painter; the event itself is not used.
    PaintFramedPanel(*this);
}

}  // namespace mirandol
