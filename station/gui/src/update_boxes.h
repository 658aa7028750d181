// The message boxes of the software update: the success message (OK) and
// the question before the activation (Yes/No), both information boxes.
// The logic's texts break lines with single CR characters.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace mirandol {

QString UpdateBoxText(const std::string& text);
void ShowUpdateInformation(QWidget* parent, const std::string& text);
bool AskUpdateQuestion(QWidget* parent, const std::string& text);

}  // namespace mirandol
