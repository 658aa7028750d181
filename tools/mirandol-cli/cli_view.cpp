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

void CliView::RunOnWindowThread(std::function<void()> task) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    postedReady_.notify_all();
}

std::function<void()> CliView::takePosted(std::chrono::milliseconds limit) {
    std::unique_lock lock(postedMutex_);
    postedReady_.wait_for(lock, limit, [this] { return !posted_.empty(); });
    if (posted_.empty()) return {};
    auto task = std::move(posted_.front());
    posted_.pop_front();
    return task;
}

bool CliView::RunUntil(const std::function<bool()>& idle,
                       const std::function<void()>& nextUpdateTick,
                       std::chrono::milliseconds limit) {
    for (;;) {
        if (auto task = takePosted(std::chrono::milliseconds(0))) {
            task();
        } else if (nextUpdateDue_) {
            nextUpdateDue_ = false;
            nextUpdateTick();  // no need to wait the 100 ms here
        } else if (idle()) {
            return true;
        } else if (auto late = takePosted(limit)) {
            late();
        } else {
            return false;
        }
    }
}

void CliView::ProcessEvents() {
    // The ticket library may post work to the application object.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace mirandolcli
