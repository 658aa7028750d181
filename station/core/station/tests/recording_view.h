// A view that records what the station shows and answers its dialogs from
// a script, so the logic runs without windows.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "station/software_update.h"
#include "station/station_view.h"
#include "station/window_tasks.h"

namespace mirandol {

struct RecordingView : StationView {
    std::string deviceType, statusPanel, deviceVersion, caption;
    bool issueEnabled = false;
    std::vector<std::string> errors, warnings;
    int settingsDialogs = 0;
    std::deque<std::optional<SettingsDialogValues>> dialogAnswers;  // empty: cancel
    bool startTimer = false;
    int startTimerStarts = 0;
    bool dayChecker = false;
    std::string ticketPrinter;
    int page = -1;
    std::string validFrom;  // "yyyy-mm-dd"
    bool preProductionButton = false, readEnabled = false;
    std::vector<CardFeedEntry> cardFeeds;
    int cardFeedSelected = -1;
    bool autoSlotChecked = false, autoSlotEnabled = false;

    void ShowDeviceType(const std::string& name) override { deviceType = name; }
    void ShowStatusPanel(const std::string& text) override { statusPanel = text; }
    void ShowDeviceVersion(const std::string& text) override { deviceVersion = text; }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetIssueEnabled(bool enabled) override { issueEnabled = enabled; }
    void SelectTicketPrinter(const std::string& name) override { ticketPrinter = name; }
    void SetValidFrom(int year, int month, int day) override {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        validFrom = text;
    }
    void ShowPage(int p) override { page = p; }
    void ShowProfileButtons(bool pre, bool read) override {
        preProductionButton = pre;
        readEnabled = read;
    }
    void ShowCardFeedList(const std::vector<CardFeedEntry>& e, int selected,
                          std::optional<bool> checked, bool enabled) override {
        cardFeeds = e;
        cardFeedSelected = selected;
        if (checked) autoSlotChecked = *checked;
        autoSlotEnabled = enabled;
    }
    void ErrorBox(const std::string& text) override { errors.push_back(text); }
    void WarningBox(const std::string& text) override { warnings.push_back(text); }
    std::optional<SettingsDialogValues> RunSettingsDialog(const SettingsDialogValues&) override {
        ++settingsDialogs;
        if (dialogAnswers.empty()) return std::nullopt;
        auto answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
    void StartStartTimer() override {
        startTimer = true;
        ++startTimerStarts;
    }
    void StopStartTimer() override { startTimer = false; }
    bool StartTimerRunning() const override { return startTimer; }
    void StartDayChecker() override { dayChecker = true; }
    void ProcessEvents() override {}

    // The update status line, boxes and questions; questions take the
    // scripted answers in turn (none left: No).
    std::string updateStatus;
    UpdatePicture updatePicture = UpdatePicture::None;
    bool updateHandCursor = false;
    std::vector<std::string> informations, questions;
    std::deque<bool> questionAnswers;
    bool nextUpdateTimer = false;
    bool programClosed = false;

    void ShowUpdateStatus(const std::string& text) override { updateStatus = text; }
    void ShowUpdatePicture(UpdatePicture picture, bool hand) override {
        updatePicture = picture;
        updateHandCursor = hand;
    }
    void InformationBox(const std::string& text) override { informations.push_back(text); }
    bool InformationQuestion(const std::string& text) override {
        questions.push_back(text);
        if (questionAnswers.empty()) return false;
        const bool yes = questionAnswers.front();
        questionAnswers.pop_front();
        return yes;
    }
    void StartNextUpdateTimer() override { nextUpdateTimer = true; }
    void StopNextUpdateTimer() override { nextUpdateTimer = false; }
    void CloseProgram() override { programClosed = true; }

    // Tasks handed to the window thread wait here until the test runs them.
    WindowTasks posted;
    void RunOnWindowThread(std::function<void()> task) override { posted.Post(std::move(task)); }
    std::function<void()> takePosted(std::chrono::milliseconds limit) { return posted.Take(limit); }
    // Plays the window thread for an update check until it rests. False
    // when something never ended.
    bool RunUpdates(SoftwareUpdate& updates) {
        return RunUpdateCheck(posted, nextUpdateTimer, updates, std::chrono::seconds(60));
    }
};

}  // namespace mirandol
