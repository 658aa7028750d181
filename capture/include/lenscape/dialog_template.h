// Dialogs laid out like the original's dialog templates. Their places are
// in dialog units of the templates' font, MS Sans Serif 8: four horizontal
// units are 6 pixels, eight vertical units 13.
#pragma once

#include <QRect>

#include "lenscape/class_api.h"

class QDialog;
class QPushButton;
class QString;

namespace lenscape {

constexpr int DluX(int units) {
    return (units * 6 + 2) / 4;
}
constexpr int DluY(int units) {
    return (units * 13 + 4) / 8;
}
constexpr QRect DluRect(int x, int y, int width, int height) {
    return {DluX(x), DluY(y), DluX(width), DluY(height)};
}

// Object name, title, the template font and a fixed size in dialog units.
LS_CLASS_API void ApplyTemplate(QDialog& dialog, const char* objectName, const QString& title,
                                int widthUnits, int heightUnits);
// A push button with its caption and object name at a place in dialog units.
LS_CLASS_API QPushButton* TemplateButton(QDialog& dialog, const char* text,
                                         const char* objectName, QRect place);

}  // namespace lenscape
