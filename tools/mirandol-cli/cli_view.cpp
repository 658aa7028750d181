#include "cli_view.h"

#include <QCoreApplication>

namespace mirandolcli {

CliView::CliView(bool answerYes, double timeoutSeconds, common::Clock& clock)
    : answerYes_(answerYes), timeoutSeconds_(timeoutSeconds), clock_(clock) {}

void CliView::Say(const std::string& text) {
    if (text.empty() || (!messages_.empty() && messages_.back() == text)) return;
    messages_.push_back(text);
}

std::optional<mirandol::SettingsDialogValues> CliView::RunSettingsDialog(
    const mirandol::SettingsDialogValues&) {
    Say("Login");  // the settings dialog's caption: the station would ask here
    return std::nullopt;
}

void CliView::ShowUpdateStatus(const std::string& text) {
    if (reportUpdates_) Say(text);
}

bool CliView::InformationQuestion(const std::string& text) {
    Say(text);
    return answerYes_;
}

void CliView::ProcessEvents() {
    // The ticket library may post work to the application object.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace mirandolcli
