/*
 * Turns a PanelColour into a colour in the panel's background role: fixed colours for the green
 * and red states, the application's button colour for ButtonFace.
 */
#include "panel_colour.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace mirandol {

namespace {

QColor panelColour(PanelColour colour, const QPalette& palette) {
    switch (colour) {
        case PanelColour::LightGreen: return QColor(0xAA, 0xFF, 0xA4);
        case PanelColour::Green: return QColor(0x00, 0x80, 0x00);
        case PanelColour::LightRed: return QColor(0xFF, 0xA4, 0xA4);
        case PanelColour::ButtonFace: break;
    }
    return palette.color(QPalette::Button);
}

}  // namespace

void SetPanelColour(QWidget& panel, PanelColour colour) {
    QPalette palette = panel.palette();
    // Taken from the application palette rather than the panel's, so ButtonFace clears a colour
    // set earlier.
    palette.setColor(QPalette::Window, panelColour(colour, QApplication::palette()));
    panel.setPalette(palette);
}

}  // namespace mirandol
