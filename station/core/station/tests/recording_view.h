// A view that records what the station shows and answers its dialogs from
// a script, so the logic runs without windows.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "report/sales_report.h"
#include "station/software_update.h"
#include "station/station_view.h"
#include "station/window_tasks.h"

namespace mirandol {

// What the lists show: the last sales list with its selected row, and its
// filter caption.
struct RecordingListsView : lists::ListsView {
    // Holds the list from the last ShowSalesList call and stays null until then; SalesRowChanged
    // records nothing, so only selected follows row changes.
    std::shared_ptr<const lists::SalesList> sales;
    std::size_t selected = 0;
    // Set only by ShowWhitelist, with its row argument ignored; tests read counts and entries
    // through this pointer, so it is null until the station first shows the whitelist.
    std::shared_ptr<const lists::WhitelistList> whitelist;
    std::string filterLabel;
    bool filterDown = false;
    lists::CardButtonStates buttons;

    void ShowSalesList(std::shared_ptr<const lists::SalesList> l, std::size_t row) override {
        sales = l;
        selected = row;
    }
    void SalesRowChanged(std::size_t) override {}
    void SalesRowSelected(std::size_t row) override { selected = row; }
    void ShowWhitelist(std::shared_ptr<const lists::WhitelistList> l, std::size_t) override {
        whitelist = l;
    }
    void WhitelistEntryAppended(std::size_t) override {}
    void ShowFilter(const std::string& label, bool down) override {
        filterLabel = label;
        filterDown = down;
    }
    void ShowCardButtons(const lists::CardButtonStates& s) override { buttons = s; }
    // Every filter dialog gets an empty answer, the same answer an empty dialogAnswers queue gives
    // the settings dialog.
    std::optional<lists::FilterDialogValues> RunFilterDialog(
        const lists::FilterDialogValues&) override {
        return std::nullopt;
    }
};

struct RecordingView : StationView {
    std::string deviceType, statusPanel, deviceVersion, caption;
    bool issueEnabled = false;
    std::vector<std::string> errors, warnings;
    int settingsDialogs = 0;
    // Each RunSettingsDialog call takes the front answer. A scripted std::nullopt cancels that one
    // call, so a script can cancel once and then answer.
    std::deque<std::optional<SettingsDialogValues>> dialogAnswers;  // empty: cancel
    bool startTimer = false;
    // startTimer only holds the current state. This count lets a test tell a restarted timer from
    // one left running.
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
    // SetValidFrom writes the date zero-padded as "yyyy-mm-dd", so a test compares strings; for
    // example (2026, 12, 12) becomes "2026-12-12".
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
        // A checked value of std::nullopt leaves the previous tick as it was; only the list, the
        // selection and the enabled flag are always replaced.
        if (checked) autoSlotChecked = *checked;
        autoSlotEnabled = enabled;
    }
    void ErrorBox(const std::string& text) override { errors.push_back(text); }
    void WarningBox(const std::string& text) override { warnings.push_back(text); }
    // Counts cancelled dialogs too. With no answers scripted, a failed connect yields
    // settingsDialogs == 1 and an empty answer.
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

    RecordingListsView lists;
    int reportsShown = 0;
    lists::ListsView& Lists() override { return lists; }
    void ShowSalesReport(const report::SalesReport&) override { ++reportsShown; }
    // The update status line, boxes and questions; questions take the
    // scripted answers in turn (none left: No).
    std::string updateStatus;
    UpdatePicture updatePicture = UpdatePicture::None;
    bool updateHandCursor = false;
    // Only InformationBox lands here. InformationQuestion goes through QuestionBox, so its text is
    // in questions and it consumes questionAnswers.
    std::vector<std::string> informations;  // questions: see QuestionBox
    bool nextUpdateTimer = false;
    bool programClosed = false;

    void ShowUpdateStatus(const std::string& text) override { updateStatus = text; }
    void ShowUpdatePicture(UpdatePicture picture, bool hand) override {
        updatePicture = picture;
        updateHandCursor = hand;
    }
    void InformationBox(const std::string& text) override { informations.push_back(text); }
    bool InformationQuestion(const std::string& text) override { return QuestionBox(text); }

    // The waiting window: what it showed, and "abbrechen" after some polls.
    std::vector<std::string> waitingTexts;
    bool waitingVisible = false, mainWindowEnabled = true;
    // polls only rises while the waiting window is visible and is never reset, so it counts across
    // every waiting window. With abortAfterPolls = 3, the third visible ProcessEvents closes the
    // window as an abort would. The default -1 is never reached because polls starts at 0 and only
    // grows.
    int polls = 0, abortAfterPolls = -1;
    // Called synchronously after the text is recorded, so the test can present the next card the
    // moment the station asks for it.
    std::function<void(const std::string&)> onWaitingText;  // acts for the operator
    void waitingText(const std::string& text) {
        waitingTexts.push_back(text);
        if (onWaitingText) onWaitingText(text);
    }
    void SetWaitingMessage(const std::string& text) override { waitingText(text); }
    // The phase numbers are dropped; only the text is recorded, in the same list as plain
    // messages.
    void SetWaitingPhase(int, int, const std::string& text) override { waitingText(text); }
    void ShowWaiting() override { waitingVisible = true; }
    // Closing also re-enables the main window, so a test sees the state an abort leaves even if
    // the station never re-enables it itself.
    void CloseWaiting() override {
        waitingVisible = false;
        mainWindowEnabled = true;
    }
    bool WaitingVisible() override { return waitingVisible; }
    void SetMainWindowEnabled(bool enabled) override { mainWindowEnabled = enabled; }
    void ProcessEvents() override {
        if (waitingVisible && ++polls == abortAfterPolls) CloseWaiting();
    }
    // Searches every text shown during the test, not just the latest one.
    bool waited(const std::string& text) const {
        return std::find(waitingTexts.begin(), waitingTexts.end(), text) != waitingTexts.end();
    }

    // The issue page.
    std::string panelText, line1, line2;
    PanelColour panelColour = PanelColour::ButtonFace;
    // Both FillTariffPickers and SelectTariff overwrite the entry for their page, so it holds the
    // last card and person positions for that page.
    std::map<issue::TariffPage, std::pair<int, int>> tariff;  // selected positions
    // Filled only when the issue page's pickers are filled. choosePreProduction looks names up
    // here to get the position it selects on the pre-production page; a missing name yields the
    // list size.
    std::vector<std::string> cardTypes, personTypes;            // issue page entries
    std::string season, price, fromTime, validToCaption, validTo;
    bool greyed = false, depositChecked = false, depositEnabled = false;
    std::string validFromDay;
    bool validFromEnabled = false;
    std::vector<issue::SeasonEntry> seasons;
    bool productionEnabled = false;
    std::vector<std::string> fields;  // person-data values, typed by the test
    int focusedField = -1, beeps = 0, personFocusPosts = 0;
    bool issueInputEnabled = true;
    std::vector<std::string> infos, questions;
    std::deque<bool> questionAnswers;  // empty: No
    // -1 means ShowOpenSales has not been called yet.
    std::int64_t unconfirmed = -1, unwritten = -1;

    void ShowIssueStatus(const std::string& text, PanelColour colour) override {
        panelText = text;
        panelColour = colour;
    }
    void SetIssueStatusLines(const std::string& a, const std::string& b) override {
        line1 = a;
        line2 = b;
    }
    void FillTariffPickers(issue::TariffPage page, const issue::TariffLists& lists, int card,
                           int person) override {
        if (page == issue::TariffPage::Issue) {
            cardTypes.clear();
            personTypes.clear();
            for (const auto& e : lists.cardTypes) cardTypes.push_back(e.text);
            for (const auto& e : lists.personTypes) personTypes.push_back(e.text);
        }
        tariff[page] = {card, person};
    }
    void SelectTariff(issue::TariffPage page, int card, int person) override {
        tariff[page] = {card, person};
    }
    void ShowSeasonAndPrice(const std::string& s, const std::string& p) override {
        season = s;
        price = p;
    }
    void ShowValidFrom(const common::DateTime& d, const common::DateTime&, bool enabled) override {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
        validFromDay = text;
        validFromEnabled = enabled;
    }
    void ShowValidity(const std::string& from, const std::string& caption, const std::string& to,
                      bool grey) override {
        fromTime = from;
        validToCaption = caption;
        validTo = to;
        greyed = grey;
    }
    void ShowDeposit(bool checked, bool enabled) override {
        depositChecked = checked;
        depositEnabled = enabled;
    }
    void ShowSeasonList(const std::vector<issue::SeasonEntry>& s, bool production) override {
        seasons = s;
        productionEnabled = production;
    }
    // Any index from 0 up counts as a selection; the initial -1 means none.
    bool CardFeedSelected() override { return cardFeedSelected >= 0; }
    void FocusCardTypePicker(issue::TariffPage) override {}
    void CreatePersonFields(const std::vector<issue::TMasken>& defs) override {
        fields.assign(defs.size(), "");
        if (defs.size() > 3) fields[3] = "0";  // a list starts at its first item
    }
    // An index beyond the created fields reads as an empty string rather than failing.
    std::string PersonFieldValue(std::size_t i) override { return i < fields.size() ? fields[i] : ""; }
    void FocusPersonField(std::size_t i) override { focusedField = static_cast<int>(i); }
    void PostPersonFieldFocus(bool) override { ++personFocusPosts; }
    void SetIssueInputEnabled(bool enabled) override { issueInputEnabled = enabled; }
    void Beep() override { ++beeps; }
    void InfoBox(const std::string& text) override { infos.push_back(text); }
    // Each question is recorded before its answer is taken, so questions also lists the ones
    // answered No by default.
    bool QuestionBox(const std::string& text) override {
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
    void ShowOpenSales(std::int64_t u, std::int64_t w) override {
        unconfirmed = u;
        unwritten = w;
    }

    // The card maintenance: the card information window keeps its fields
    // between searches; warning questions take the scripted answers too.
    maintenance::CardInfoFields cardInfo;
    int cardInfoShown = 0;
    std::string searchText;
    bool searchTextSelected = false;
    std::vector<std::string> warningQuestions;
    void ShowCardInfo(const maintenance::CardInfoFields& fields) override {
        cardInfo.Update(fields);
        ++cardInfoShown;
    }
    void ClearSearchText() override { searchText.clear(); }
    void SelectSearchText() override { searchTextSelected = true; }
    // Shares questionAnswers with QuestionBox, so a script mixing both kinds of question is
    // consumed in call order; the texts go to warningQuestions.
    bool WarningQuestion(const std::string& text) override {
        warningQuestions.push_back(text);
        if (questionAnswers.empty()) return false;
        const bool yes = questionAnswers.front();
        questionAnswers.pop_front();
        return yes;
    }

    // The pre-production page: "Stückzahl", the season and card feed
    // selected (the card feed as the station showed it), pStatusWL, the
    // cards reported and tNextCard.
    std::string quantity = "1";
    int seasonSelected = 0;
    std::string preProductionStatus;
    PanelColour preProductionColour = PanelColour::ButtonFace;
    // Counts FocusQuantity calls; an unreadable quantity such as "zwei" is expected to raise it to
    // 1.
    int quantityFocused = 0;
    // produce calls tNextCardTimer for as long as this stays true, so the station must call
    // StopNextCardTimer to end the run or the test loop never returns.
    bool nextCardTimer = false;
    std::vector<PreProducedCard> preProduced;
    void ShowPreProductionStatus(const std::string& text, PanelColour colour) override {
        preProductionStatus = text;
        preProductionColour = colour;
    }
    std::string QuantityText() override { return quantity; }
    void FocusQuantity() override { ++quantityFocused; }
    // With no seasons shown, the answer is -1 whatever seasonSelected holds, so a test's choice
    // only counts once ShowSeasonList has filled seasons.
    int SelectedSeason() override { return seasons.empty() ? -1 : seasonSelected; }
    // Returns the index the station itself last passed to ShowCardFeedList, so production uses the
    // feed the station selected.
    int SelectedCardFeed() override { return cardFeedSelected; }
    void StartNextCardTimer() override { nextCardTimer = true; }
    void StopNextCardTimer() override { nextCardTimer = false; }
    // Cards are appended in the order reported; a test clears preProduced between runs so that
    // index 0 is the new run's first card.
    void PreProductionCardDone(const PreProducedCard& card) override { preProduced.push_back(card); }
};

}  // namespace mirandol
