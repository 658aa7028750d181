// The station's view for mirandol-cli: every text the station would show the
// operator is kept, in order, for the JSON output; questions are answered
// from --yes; dialogs that need an operator are cancelled; a card wait ends
// after --timeout as if "abbrechen" had been pressed.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/clock.h"
#include "station/station_view.h"
#include "station/window_tasks.h"

namespace mirandol {
class PreProduction;
}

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
    void ShowCardFeedList(const std::vector<CardFeedEntry>& entries, int selected,
                          std::optional<bool>, bool) override {
        cardFeeds_ = entries;
        cardFeed_ = selected;
    }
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

    // The software update. Its status line goes to the messages only when a
    // command lets the check run (ReportUpdates); the boxes always do.
    void ReportUpdates(bool on) { reportUpdates_ = on; }
    mirandol::UpdatePicture updatePicture() const { return updatePicture_; }
    void ShowUpdateStatus(const std::string& text) override;
    void ShowUpdatePicture(mirandol::UpdatePicture picture, bool) override {
        updatePicture_ = picture;
    }
    void InformationBox(const std::string& text) override { Say(text); }
    bool InformationQuestion(const std::string& text) override;
    void StartNextUpdateTimer() override { nextUpdateDue_ = true; }
    void StopNextUpdateTimer() override { nextUpdateDue_ = false; }
    void RunOnWindowThread(std::function<void()> task) override { posted_.Post(std::move(task)); }
    // Plays the window thread until the update check rests; false when a
    // wait for the request or a download ran past `limit`.
    bool RunUpdates(mirandol::SoftwareUpdate& updates, std::chrono::milliseconds limit) {
        return mirandol::RunUpdateCheck(posted_, nextUpdateDue_, updates, limit);
    }

    // The waiting window: its texts are messages; it closes itself after
    // --timeout as if "abbrechen" had been pressed.
    void SetWaitingMessage(const std::string& text) override { Say(text); }
    void SetWaitingPhase(int, int, const std::string& text) override { Say(text); }
    void ShowWaiting() override;
    void CloseWaiting() override { waiting_ = false; }
    bool WaitingVisible() override;
    void SetMainWindowEnabled(bool) override {}

    // The issue page: texts become messages; the person data are what the
    // command typed in; questions are answered from --yes.
    void ShowIssueStatus(const std::string& text, mirandol::PanelColour) override { Say(text); }
    void SetIssueStatusLines(const std::string& line1, const std::string& line2) override {
        Say(line1);
        Say(line2);
    }
    void FillTariffPickers(mirandol::issue::TariffPage, const mirandol::issue::TariffLists&, int,
                           int) override {}
    void SelectTariff(mirandol::issue::TariffPage, int, int) override {}
    void ShowSeasonAndPrice(const std::string&, const std::string&) override {}
    void ShowValidFrom(const common::DateTime&, const common::DateTime&, bool) override {}
    void ShowValidity(const std::string&, const std::string&, const std::string&, bool) override {}
    void ShowDeposit(bool, bool enabled) override { depositEnabled_ = enabled; }
    void ShowSeasonList(const std::vector<mirandol::issue::SeasonEntry>&, bool) override {}
    bool CardFeedSelected() override { return cardFeed_ >= 0; }
    void FocusCardTypePicker(mirandol::issue::TariffPage) override {}
    void CreatePersonFields(const std::vector<mirandol::issue::TMasken>& fields) override;
    std::string PersonFieldValue(std::size_t index) override;
    void FocusPersonField(std::size_t) override {}
    void PostPersonFieldFocus(bool) override {}
    void SetIssueInputEnabled(bool) override {}
    void Beep() override {}
    void InfoBox(const std::string& text) override { Say(text); }
    bool QuestionBox(const std::string& text) override {
        Say(text);
        return answerYes_;
    }
    void ShowOpenSales(std::int64_t, std::int64_t) override {}

    // The card maintenance: the card information window's fields are kept
    // for the output; the cancel question is a question like the others.
    void ShowCardInfo(const mirandol::maintenance::CardInfoFields& fields) override {
        cardInfo_.Update(fields);
        cardInfoShown_ = true;
    }
    void ClearSearchText() override {}
    void SelectSearchText() override {}
    bool WarningQuestion(const std::string& text) override { return QuestionBox(text); }
    // The card information window's fields when it opened; none when not.
    std::optional<mirandol::maintenance::CardInfoFields> cardInfo() const {
        if (!cardInfoShown_) return std::nullopt;
        return cardInfo_;
    }
    // The pre-production page: pStatusWL is a message; "Stückzahl", the
    // season and the card feed are what the command chose; tNextCard is
    // played by the command (RunPreProduction); each card done writes a
    // progress line to standard error.
    void ShowPreProductionStatus(const std::string& text, mirandol::PanelColour) override {
        Say(text);
    }
    std::string QuantityText() override { return quantity_; }
    void FocusQuantity() override {}
    int SelectedSeason() override { return season_; }
    int SelectedCardFeed() override { return cardFeed_; }
    void StartNextCardTimer() override { nextCardDue_ = true; }
    void StopNextCardTimer() override { nextCardDue_ = false; }
    void PreProductionCardDone(const mirandol::PreProducedCard& card) override;

    void SetQuantity(std::string text) { quantity_ = std::move(text); }
    void SelectSeason(int position) { season_ = position; }
    void SelectCardFeed(int position) { cardFeed_ = position; }
    const std::vector<CardFeedEntry>& cardFeeds() const { return cardFeeds_; }
    int cardFeed() const { return cardFeed_; }
    // Plays tNextCard until the run rests.
    void RunPreProduction(mirandol::PreProduction& run);

    // What the command types into a person-data field.
    void SetPersonField(std::size_t index, std::string value) { fields_[index] = std::move(value); }
    bool depositEnabled() const { return depositEnabled_; }
  protected:
    const bool answerYes_;
    const double timeoutSeconds_;
    common::Clock& clock_;

  private:
    std::vector<std::string> messages_;
    std::map<std::size_t, std::string> fields_;
    bool waiting_ = false;
    int64_t waitingSince_ = 0;
    bool depositEnabled_ = false;
    mirandol::maintenance::CardInfoFields cardInfo_;
    bool cardInfoShown_ = false;
    std::string quantity_ = "1";
    int season_ = 0, cardFeed_ = -1;
    std::vector<CardFeedEntry> cardFeeds_;
    bool nextCardDue_ = false;
    std::string deviceType_, statusBar_, deviceVersion_;
    bool issueEnabled_ = false;
    bool reportUpdates_ = false;
    mirandol::UpdatePicture updatePicture_ = mirandol::UpdatePicture::None;
    bool nextUpdateDue_ = false;
    mirandol::WindowTasks posted_;
};

}  // namespace mirandolcli
