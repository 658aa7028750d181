// The running station: the main window and its dialogs, the four window
// timers and the station's logic, tied together. The shell is what the logic
// sees as its view; the windows stay thin.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "lists_presenter.h"
#include "main_win.h"
#include "station/station.h"
#include "win_about.h"
#include "win_read_info.h"
#include "win_standort.h"
#include "win_waiting.h"

class QPrinter;

namespace mirandol {

// The system's default printer, "<unbekannt>" when it has no printer.
QString SystemDefaultPrinter();

class StationShell : public QObject, public StationView {
    Q_OBJECT
  public:
    // Creates the main window and runs FormCreate, then creates the other
    // windows. Nothing is shown yet.
    explicit StationShell(StationEnvironment env);
    // FormDestroy.
    ~StationShell() override;

    TMainWin& mainWin() { return *mainWin_; }
    TWinAbout& about() { return *about_; }
    TWinStandort& standort() { return *standort_; }
    TWinWaiting& waiting() { return *waiting_; }
    ListsPresenter& lists() { return *lists_; }
    TWinReadInfo& readInfo() { return *readInfo_; }
    Station& station() { return *station_; }
    QTimer& startTimer() { return StartTimer_; }
    QTimer& dayChecker() { return tDayChecker_; }
    QTimer& nextUpdate() { return tNextUpdate_; }
    QTimer& nextCard() { return tNextCard_; }
    // The printer chosen for tickets; none when the system has no printer.
    QPrinter* ticketPrinter() { return ticketPrinter_.get(); }
    // True once a fatal start-up error closed the main window.
    bool endedByStartupError() const { return fatal_; }

    // StationView
    void ShowDeviceType(const std::string& name) override;
    void ShowStatusPanel(const std::string& text) override;
    void ShowDeviceVersion(const std::string& text) override;
    void SetCaption(const std::string& caption) override;
    void SetIssueEnabled(bool enabled) override;
    void SelectTicketPrinter(const std::string& name) override;
    void SetValidFrom(int year, int month, int day) override;
    void ShowPage(int page) override;
    void ShowProfileButtons(bool preProduction, bool readEnabled) override;
    void ShowCardFeedList(const std::vector<CardFeedEntry>& entries, int selected,
                          std::optional<bool> autoSlotChecked, bool autoSlotEnabled) override;
    void ErrorBox(const std::string& text) override;
    void WarningBox(const std::string& text) override;
    std::optional<SettingsDialogValues> RunSettingsDialog(
        const SettingsDialogValues& values) override;
    void StartStartTimer() override { StartTimer_.start(); }
    void StopStartTimer() override { StartTimer_.stop(); }
    bool StartTimerRunning() const override { return StartTimer_.isActive(); }
    void StartDayChecker() override { tDayChecker_.start(); }
    void ProcessEvents() override;
    lists::ListsView& Lists() override { return *lists_; }
    void ShowSalesReport(const report::SalesReport& report) override;
    void ShowUpdateStatus(const std::string& text) override;
    void ShowUpdatePicture(UpdatePicture picture, bool handCursor) override;
    void InformationBox(const std::string& text) override;
    bool InformationQuestion(const std::string& text) override;
    void StartNextUpdateTimer() override { tNextUpdate_.start(); }
    void StopNextUpdateTimer() override { tNextUpdate_.stop(); }
    void RunOnWindowThread(std::function<void()> task) override;
    void CloseProgram() override { mainWin_->closeWithoutQuestion(); }

    // cards::WaitingWindow: TWinWaiting over the main window.
    void SetWaitingMessage(const std::string& text) override;
    void SetWaitingPhase(int kind, int steps, const std::string& text) override;
    void ShowWaiting() override;
    void CloseWaiting() override;
    bool WaitingVisible() override;
    void SetMainWindowEnabled(bool enabled) override;

    // IssuePageView: the issue group and the pre-production tariff row.
    void ShowIssueStatus(const std::string& text, PanelColour colour) override;
    void SetIssueStatusLines(const std::string& line1, const std::string& line2) override;
    void FillTariffPickers(issue::TariffPage page, const issue::TariffLists& lists, int cardType,
                           int personType) override;
    void SelectTariff(issue::TariffPage page, int cardType, int personType) override;
    void ShowSeasonAndPrice(const std::string& season, const std::string& price) override;
    void ShowValidFrom(const common::DateTime& date, const common::DateTime& latest,
                       bool enabled) override;
    void ShowValidity(const std::string& fromTime, const std::string& caption,
                      const std::string& validTo, bool greyed) override;
    void ShowDeposit(bool checked, bool enabled) override;
    void ShowSeasonList(const std::vector<issue::SeasonEntry>& seasons,
                        bool productionEnabled) override;
    bool CardFeedSelected() override;
    void FocusCardTypePicker(issue::TariffPage page) override;
    void CreatePersonFields(const std::vector<issue::TMasken>& fields) override;
    std::string PersonFieldValue(std::size_t index) override;
    void FocusPersonField(std::size_t index) override;
    void PostPersonFieldFocus(bool moveOn) override;
    void SetIssueInputEnabled(bool enabled) override;
    void Beep() override;
    void InfoBox(const std::string& text) override;
    bool QuestionBox(const std::string& text) override;
    void ShowOpenSales(std::int64_t unconfirmed, std::int64_t unwritten) override;

    // MaintenanceView: the card information window, the search box, the
    // cancel question.
    void ShowCardInfo(const maintenance::CardInfoFields& fields) override;
    void ClearSearchText() override;
    void SelectSearchText() override;
    bool WarningQuestion(const std::string& text) override;
    // PreProductionView: the pre-production page and tNextCard.
    void ShowPreProductionStatus(const std::string& text, PanelColour colour) override;
    std::string QuantityText() override;
    void FocusQuantity() override;
    int SelectedSeason() override;
    int SelectedCardFeed() override;
    void StartNextCardTimer() override { tNextCard_.start(); }
    void StopNextCardTimer() override { tNextCard_.stop(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The issue page's and the settings dialog's events, to the logic.
    void ConnectIssuePage();
    // The search group and the card buttons, to the card maintenance.
    void ConnectMaintenance();
    void FormShow();
    void FirstActivationWhenReady();
    void StartTimerTimer();
    void tDayCheckerTimer();

    std::unique_ptr<TMainWin> mainWin_;
    std::unique_ptr<ListsPresenter> lists_;
    std::unique_ptr<Station> station_;
    std::unique_ptr<TWinAbout> about_;
    std::unique_ptr<TWinStandort> standort_;
    std::unique_ptr<TWinWaiting> waiting_;
    std::unique_ptr<TWinReadInfo> readInfo_;
    std::unique_ptr<QPrinter> ticketPrinter_;
    QTimer StartTimer_, tDayChecker_, tNextUpdate_, tNextCard_;

    bool shown_ = false;
    bool formShowDone_ = false;
    bool activationSeen_ = false;
    bool activated_ = false;
    bool fatal_ = false;
};

}  // namespace mirandol
