/*
 * Shows the update's message boxes, both information boxes with the application's display name as
 * title and the logic's CR line breaks turned into newlines. exec() blocks until the operator
 * answers.
 */
#include "update_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include "widget_helpers.h"

namespace mirandol {

namespace {

int runBox(QWidget* parent, const std::string& text, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton defaultButton) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(),
                    UpdateBoxText(text), buttons, parent);
    box.setObjectName("UpdateBox");
    box.setDefaultButton(defaultButton);
    return box.exec();
}

}  // namespace

QString UpdateBoxText(const std::string& text) {
    // Each lone CR becomes a line break: "Done\rRestart?" shows as two lines.
    return q(text).replace(QChar('\r'), QChar('\n'));
}

void ShowUpdateInformation(QWidget* parent, const std::string& text) {
    runBox(parent, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskUpdateQuestion(QWidget* parent, const std::string& text) {
    // Yes is the default button, so Enter agrees. Any other way of leaving the box gives false.
    return runBox(parent, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

}  // namespace mirandol
