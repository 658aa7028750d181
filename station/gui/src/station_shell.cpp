/*
 * Connects the Qt windows to the Station logic: it owns the main window, the dialogs, the list
 * presenter and the Station, and serves the Station's view calls through widgets, message boxes
 * and printers. Construction runs in a fixed order: timers, formats, main window, waiting window,
 * presenter, the Station and its FormCreate, then the remaining dialogs and the connections.
 * Start-up goes on from the main window's first Show and first WindowActivate, caught by an event
 * filter and queued; the first activation reaches the Station only after FormShow has succeeded.
 * The destructor stops the timers and calls FormDestroy before releasing the windows.
 */
#include "station_shell.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>

#include "station_formats.h"
#include "win_report_preview.h"
#include "update_boxes.h"
#include "update_status_line.h"
#include "widget_helpers.h"

namespace mirandol {

namespace {

constexpr const char* kTicketJobTitle = "Norvale Mirandol - Ticketdruck";

}  // namespace

StationShell::StationShell(StationEnvironment env) {
    // The timers exist before FormCreate, which may start StartTimer.
    StartTimer_.setObjectName("StartTimer");
    // StartTimer fires once, 500 ms after start.
    StartTimer_.setInterval(500);
    StartTimer_.setSingleShot(true);
    tDayChecker_.setObjectName("tDayChecker");
    // Repeats every 10 s; its handler stops and restarts it around DayChange.
    tDayChecker_.setInterval(10000);
    tNextUpdate_.setObjectName("tNextUpdate");
    tNextUpdate_.setInterval(100);
    tNextUpdate_.setSingleShot(true);
    tNextCard_.setObjectName("tNextCard");
    tNextCard_.setInterval(10);
    tNextCard_.setSingleShot(true);
    connect(&StartTimer_, &QTimer::timeout, this, &StationShell::StartTimerTimer);
    connect(&tDayChecker_, &QTimer::timeout, this, &StationShell::tDayCheckerTimer);

    // The program's formats come first, independent of the system's.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ApplyStationFormats(*app);
    mainWin_ = std::make_unique<TMainWin>();
    // FormCreate may open a card wait's window before the other windows exist.
    waiting_ = std::make_unique<TWinWaiting>(mainWin_.get());
    // Installed before the Station exists; it reacts only to Show and WindowActivate, which come
    // once the window is shown.
    mainWin_->installEventFilter(this);
    lists_ = std::make_unique<ListsPresenter>(*mainWin_);
    station_ = std::make_unique<Station>(*this, std::move(env));
    // Bound after the Station is built, since the lists come from it, and before FormCreate, so
    // lists filled there already reach the grids.
    lists_->bind(station_->lists());
    station_->FormCreate();

    about_ = std::make_unique<TWinAbout>(mainWin_.get());
    // Created after FormCreate, so it takes the version found there directly.
    about_->setDeviceVersion(q(station_->deviceVersion()));
    standort_ = std::make_unique<TWinStandort>(mainWin_.get());
    readInfo_ = std::make_unique<TWinReadInfo>(mainWin_.get());
    ConnectIssuePage();
    ConnectMaintenance();

    connect(mainWin_.get(), &TMainWin::settingsRequested, this,
            [this] { station_->ApplySettings(); });
    connect(mainWin_.get(), &TMainWin::infoRequested, this, [this] { about_->exec(); });
    connect(mainWin_.get(), &TMainWin::reportRequested, this,
            [this] { station_->btnReportClick(); });
    connect(mainWin_.get(), &TMainWin::pageRequested, this,
            [this](int page) { station_->SwitchPage(page); });
    connect(&tNextUpdate_, &QTimer::timeout, this, [this] { station_->updates().tNextUpdateTimer(); });
    connect(&mainWin_->updateStatusLine(), &TUpdateStatusLine::imageClicked, this,
            [this] { station_->updates().ImageAnimateClick(); });
    connect(mainWin_.get(), &TMainWin::closing, this, [this] { station_->updates().FormCloseQuery(); });
    connect(mainWin_.get(), &TMainWin::cardFeedChosen, this, [this](int position) {
        // The list position is stored, not the card-feed code: choosing the third entry writes 2
        // under "Get Card".
        station_->settings().GetCard = position;
        station_->WriteSettingKey("Get Card", position);
    });
    connect(mainWin_.get(), &TMainWin::autoSlotChangeClicked, this, [this](bool on) {
        station_->settings().AutoSlotChange = on;
        station_->WriteSettingKey("Auto Slot Change", on ? 1 : 0);
    });
}

StationShell::~StationShell() {
    StartTimer_.stop();
    tDayChecker_.stop();
    tNextUpdate_.stop();
    tNextCard_.stop();
    mainWin_->removeEventFilter(this);
    station_->FormDestroy();
    // The dialogs are children of the main window: release them first.
    lists_.reset();
    waiting_.reset();
    readInfo_.reset();
    standort_.reset();
    about_.reset();
}

bool StationShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainWin_.get()) {
        if (event->type() == QEvent::Show && !shown_) {
            // shown_ keeps FormShow to the first Show, even when the window is later hidden and
            // shown again.
            shown_ = true;
            // After the window is on screen, outside its show handling.
            QMetaObject::invokeMethod(this, &StationShell::FormShow, Qt::QueuedConnection);
        } else if (event->type() == QEvent::WindowActivate && !activationSeen_) {
            activationSeen_ = true;
            // Activation may come before FormShow has finished; FirstActivationWhenReady then
            // returns, and FormShow calls it again when done.
            QMetaObject::invokeMethod(this, &StationShell::FirstActivationWhenReady,
                                      Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void StationShell::FormShow() {
    // Other windows of the application are not shown at start.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != mainWin_.get() && w->isVisible() && !qobject_cast<QMessageBox*>(w)) w->close();
    if (!station_->FormShow()) {
        // fatal_ also keeps FirstActivationWhenReady from ever passing the first activation on.
        fatal_ = true;
        mainWin_->closeWithoutQuestion();
        return;
    }
    formShowDone_ = true;
    FirstActivationWhenReady();
}

// The first activation counts once FormShow has let the program go on.
void StationShell::FirstActivationWhenReady() {
    // Whichever comes last, the activation event or the end of FormShow, passes all four checks,
    // and activated_ keeps it to a single FirstActivation.
    if (activated_ || !activationSeen_ || !formShowDone_ || fatal_) return;
    activated_ = true;
    station_->FirstActivation();
}

void StationShell::StartTimerTimer() {
    station_->StartTimerTimer();
}

void StationShell::tDayCheckerTimer() {
    // Stopped while DayChange runs, so a modal box opened there, which runs its own event loop,
    // gets no second tick; the next 10 s count from its end.
    tDayChecker_.stop();
    station_->DayChange();
    tDayChecker_.start();
}

void StationShell::ShowDeviceType(const std::string& name) {
    mainWin_->showDeviceType(q(name));
}

void StationShell::ShowStatusPanel(const std::string& text) {
    mainWin_->showStatusBarText(q(text));
}

void StationShell::ShowDeviceVersion(const std::string& text) {
    // FormCreate connects before the information window exists; it takes
    // the text when it is created.
    if (about_) about_->setDeviceVersion(q(text));
}

void StationShell::SetCaption(const std::string& caption) {
    mainWin_->setWindowTitle(q(caption));
}

void StationShell::SetIssueEnabled(bool enabled) {
    mainWin_->setIssueEnabled(enabled);
}

void StationShell::SelectTicketPrinter(const std::string& name) {
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) return;
    QString chosen = q(name);
    // An unknown name falls back to the system default: asking for a printer that is not installed
    // selects the default printer instead.
    if (!printers.contains(chosen)) chosen = QPrinterInfo::defaultPrinterName();
    if (chosen.isEmpty()) return;  // the system's own choice stays
    // Created on the first successful choice and reused after, keeping any settings not set here.
    if (!ticketPrinter_) ticketPrinter_ = std::make_unique<QPrinter>();
    ticketPrinter_->setPrinterName(chosen);
    ticketPrinter_->setPageOrientation(QPageLayout::Portrait);
    ticketPrinter_->setDocName(kTicketJobTitle);
}

void StationShell::SetValidFrom(int year, int month, int day) {
    mainWin_->setValidFrom(QDate(year, month, day));
}

void StationShell::ShowPage(int page) {
    mainWin_->showPage(page);
}

void StationShell::ShowProfileButtons(bool preProduction, bool readEnabled) {
    mainWin_->showProfileButtons(preProduction, readEnabled);
}

void StationShell::ShowCardFeedList(const std::vector<CardFeedEntry>& entries, int selected,
                                    std::optional<bool> autoSlotChecked, bool autoSlotEnabled) {
    QStringList texts;
    QList<int> codes;
    for (const CardFeedEntry& e : entries) {
        texts << q(e.text);
        codes << e.code;
    }
    mainWin_->setCardFeedList(texts, codes, selected, autoSlotChecked, autoSlotEnabled);
}

void StationShell::ErrorBox(const std::string& text) {
    // Line breaks in the station's box texts are single CR characters.
    QMessageBox::critical(mainWin_.get(), QApplication::applicationDisplayName(),
                          UpdateBoxText(text));
}

void StationShell::WarningBox(const std::string& text) {
    QMessageBox::warning(mainWin_.get(), QApplication::applicationDisplayName(), q(text));
}

std::optional<SettingsDialogValues> StationShell::RunSettingsDialog(
    const SettingsDialogValues& values) {
    // The printer list is read afresh for each opening of the dialog.
    QStringList printers = QPrinterInfo::availablePrinterNames();
    standort_->setValues(values, printers);
    // Cancelling the dialog gives no values, and the caller keeps its settings.
    if (standort_->exec() != QDialog::Accepted) return std::nullopt;
    return standort_->values();
}

void StationShell::ShowSalesReport(const report::SalesReport& report) {
    QPrinter printer(QPrinter::HighResolution);
    // Printer and preview live only for the modal run of the preview.
    TWinReportPreview preview(report, &printer, mainWin_.get());
    preview.exec();
}

void StationShell::ProcessEvents() {
    // Lets the Station keep the windows painted and responsive while it works in a long step.
    QCoreApplication::processEvents();
}

void StationShell::ShowUpdateStatus(const std::string& text) {
    mainWin_->updateStatusLine().setStatusText(q(text));
}

void StationShell::ShowUpdatePicture(UpdatePicture picture, bool handCursor) {
    mainWin_->updateStatusLine().showPicture(QString::fromLatin1(UpdatePictureName(picture)),
                                             handCursor);
}

void StationShell::InformationBox(const std::string& text) {
    ShowUpdateInformation(mainWin_.get(), text);
}

bool StationShell::InformationQuestion(const std::string& text) {
    return AskUpdateQuestion(mainWin_.get(), text);
}

void StationShell::RunOnWindowThread(std::function<void()> task) {
    // Queued on the shell: dropped when the shell is gone before it runs.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

QString SystemDefaultPrinter() {
    // kUnknownName both when no printer is installed and when none is the default.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) return QString::fromLatin1(kUnknownName);
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? QString::fromLatin1(kUnknownName) : name;
}

}  // namespace mirandol
