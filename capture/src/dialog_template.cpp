/*
 * Lays out dialogs from fixed templates whose sizes are given in dialog units: ApplyTemplate
 * names, titles, sets the font of and fixes the size of the dialog, and TemplateButton adds a
 * named button placed in the same units.
 */
#include "lenscape/dialog_template.h"

#include <QDialog>
#include <QPushButton>

namespace lenscape {

void ApplyTemplate(QDialog& dialog, const char* objectName, const QString& title, int widthUnits,
                   int heightUnits) {
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(title);
    dialog.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // A fixed size, so the operator cannot resize the dialog.
    dialog.setFixedSize(DluX(widthUnits), DluY(heightUnits));
}

QPushButton* TemplateButton(QDialog& dialog, const char* text, const char* objectName,
                            QRect place) {
    auto* button = new QPushButton(QString::fromLatin1(text), &dialog);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(DluRect(place.x(), place.y(), place.width(), place.height()));
    return button;
}

}  // namespace lenscape
