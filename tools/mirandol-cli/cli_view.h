// The station's view for mirandol-cli: every text the station would show the
// operator is kept, in order, for the JSON output; questions are answered
// from --yes; dialogs that need an operator are cancelled; a card wait ends
// after --timeout as if "abbrechen" had been pressed.
#pragma once

#include <string>
#include <vector>

#include "common/clock.h"
#include "station/station_view.h"

namespace mirandolcli {

class CliView : public mirandol::StationView {
  public:
    CliView(bool answerYes, double timeoutSeconds, common::Clock& clock);

    const std::vector<std::string>& messages() const { return messages_; }
    // Adds a text unless it repeats the last one (a card wait repeats its
    // texts while it polls).
    void Say(const std::string& text);

    // What the status bar, the caption and the information window show.
    const std::string& deviceTypeName() const { return deviceType_; }
    const std::string& statusBarText() const { return statusBar_; }
    const std::string& deviceVersion() const { return deviceVersion_; }
    bool issueEnabled() const { return issueEnabled_; }

    void ShowDeviceType(const std::string& name) override { deviceType_ = name; }
    void ShowStatusPanel(const std::string& text) override { statusBar_ = text; }
    void ShowDeviceVersion(const std::string& text) override { deviceVersion_ = text; }
    void SetCaption(const std::string&) override {}
    void SetIssueEnabled(bool enabled) override { issueEnabled_ = enabled; }
    void SelectTicketPrinter(const std::string&) override {}
    void SetValidFrom(int, int, int) override {}
    void ShowPage(int) override {}
    void ShowProfileButtons(bool, bool) override {}
    void ShowCardFeedList(const std::vector<CardFeedEntry>&, int, std::optional<bool>,
                          bool) override {}
    void ErrorBox(const std::string& text) override { Say(text); }
    void WarningBox(const std::string& text) override { Say(text); }
    std::optional<mirandol::SettingsDialogValues> RunSettingsDialog(
        const mirandol::SettingsDialogValues&) override;
    // The start timer only opens the settings dialog, which nobody here can
    // fill in: it never runs.
    void StartStartTimer() override {}
    void StopStartTimer() override {}
    bool StartTimerRunning() const override { return false; }
    void StartDayChecker() override {}
    void ProcessEvents() override;

  protected:
    const bool answerYes_;
    const double timeoutSeconds_;
    common::Clock& clock_;

  private:
    std::vector<std::string> messages_;
    std::string deviceType_, statusBar_, deviceVersion_;
    bool issueEnabled_ = false;
};

}  // namespace mirandolcli
