/*
 * Builds the station's main window and lets the rest of the program drive it through narrow
 * setters and signals instead of reaching into its widgets. Two stacked widgets hold the pages and
 * their button sheets at matching indexes, and showPage switches both together, so the buttons
 * shown always belong to the shown page. Operator actions leave as signals (settings, info,
 * report, page change, card feed, slot change, closing) for the owner to connect. Closing goes
 * through closeEvent, which refuses while interaction is disabled and otherwise asks first unless
 * closeWithoutQuestion has cleared askBeforeClosing_.
 */
#include "main_win.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "issue_group.h"
#include "list_grid.h"
#include "panel_colour.h"
#include "search_group.h"
#include "station_formats.h"
#include "update_status_line.h"
#include "whitelist_tariff.h"
#include "widget_helpers.h"
#include "window_placement.h"

namespace mirandol {

TMainWin::TMainWin(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainWin");
    setWindowTitle("Norvale Mirandol");
    buildMenu();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    updateStatus_ = new TUpdateStatusLine(central);
    layout->addWidget(updateStatus_);

    pcMain_ = named<QStackedWidget>("pcMain", central);
    // Both stacks are filled issue first, then pre-production, so index 0 and 1 mean the same page
    // in each; showPage and the pageRequested buttons depend on that order.
    pcMain_->addWidget(buildIssuePage());
    pcMain_->addWidget(buildWhitelistPage());
    layout->addWidget(pcMain_, 1);

    pcButtons_ = named<QStackedWidget>("pcButtons", central);
    pcButtons_->addWidget(buildIssueButtons());
    pcButtons_->addWidget(buildWhitelistButtons());
    // A vertical Maximum policy keeps the button sheet at its hint height, so the page stack,
    // added with stretch 1, takes the spare height.
    pcButtons_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(pcButtons_);
    setCentralWidget(central);

    sbPanel0_ = named<QLabel>("sbPanel0", this);
    sbPanel1_ = named<QLabel>("sbPanel1", this);
    sbPanel2_ = named<QLabel>("sbPanel2", this);
    statusBar()->setObjectName("sbStatus");
    // Extra status bar width is shared 1:2:2 between the device type, the status and the
    // open-sales panels.
    statusBar()->addWidget(sbPanel0_, 1);
    statusBar()->addWidget(sbPanel1_, 2);
    statusBar()->addWidget(sbPanel2_, 2);
    // Calling the setters with empty text gives the panels their "Gerätetyp: " and "Status: "
    // prefixes before any device is known.
    showDeviceType(QString());
    showStatus(QString());
    resize(1024, 720);
}

void TMainWin::buildMenu() {
    auto* file = menuBar()->addMenu("&Datei");
    // The quit action calls close(), so it passes through closeEvent and its question just like
    // the title bar's close.
    auto* quit = file->addAction("&Beenden", this, &QWidget::close);
    quit->setObjectName("mBeenden");
    quit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    auto* options = menuBar()->addMenu("&Optionen");
    // The action's slot is the signal itself, so choosing it only emits settingsRequested; the
    // owner does the work.
    options->addAction("&Einstellungen", this, &TMainWin::settingsRequested)
        ->setObjectName("mStandort");
    auto* help = menuBar()->addMenu("&Hilfe");
    help->addAction("Inf&o...", this, &TMainWin::infoRequested)->setObjectName("mInfo");
}

QWidget* TMainWin::buildIssuePage() {
    auto* page = named<QWidget>("tsMirandol");
    auto* layout = new QVBoxLayout(page);

    // issueGroup_, searchGroup_ and sgData_ are set here; the accessors and delegating setters
    // dereference them, so this page must be built in the constructor before any of them is
    // called.
    issueGroup_ = new TIssueGroup(page);
    layout->addWidget(issueGroup_);

    searchGroup_ = new TSearchGroup(page);
    layout->addWidget(searchGroup_);

    sgData_ = new SalesGrid(page);
    layout->addWidget(sgData_, 1);
    return page;
}

QWidget* TMainWin::buildWhitelistPage() {
    auto* page = named<QWidget>("tsWhitelist");
    auto* layout = new QVBoxLayout(page);
    auto* feedRow = new QHBoxLayout;
    cbGetCard_ = named<QComboBox>("cbGetCard", page);
    chbAutoSlotChange_ =
        named<QCheckBox>("chbAutoSlotChange", "Automatischer Schachtwechsel", page);
    feedRow->addWidget(new QLabel("Kartenzufuhr", page));
    feedRow->addWidget(cbGetCard_);
    feedRow->addWidget(chbAutoSlotChange_);
    feedRow->addStretch(1);
    layout->addLayout(feedRow);
    whitelistTariff_ = new TWhitelistTariff(page);
    layout->addWidget(whitelistTariff_);
    pStatusWL_ = named<QLabel>("pStatusWL", page);
    pStatusWL_->setFrameShape(QFrame::Panel);
    pStatusWL_->setFrameShadow(QFrame::Sunken);
    pStatusWL_->setAlignment(Qt::AlignCenter);
    pStatusWL_->setAutoFillBackground(true);
    pStatusWL_->setMinimumHeight(40);
    layout->addWidget(pStatusWL_);
    sgWhitelist_ = new WhitelistGrid(page);
    layout->addWidget(sgWhitelist_, 1);
    // currentIndexChanged also fires on programmatic changes; setCardFeedList blocks it while
    // filling, so cardFeedChosen carries only the operator's choices.
    connect(cbGetCard_, &QComboBox::currentIndexChanged, this, &TMainWin::cardFeedChosen);
    // clicked, unlike toggled, is not emitted by setChecked, so setCardFeedList's check change
    // does not reach autoSlotChangeClicked.
    connect(chbAutoSlotChange_, &QCheckBox::clicked, this, &TMainWin::autoSlotChangeClicked);
    return page;
}

QWidget* TMainWin::buildIssueButtons() {
    auto* sheet = named<QWidget>("tsMirandolButtons");
    auto* layout = new QHBoxLayout(sheet);
    layout->addWidget(named<QLabel>("labFilter", sheet));
    auto* filter = named<QPushButton>("btnFilter", "Daten filtern", sheet);
    // Checkable, so the filter button stays down while filtering is on.
    filter->setCheckable(true);
    layout->addWidget(filter);
    layout->addStretch(1);
    layout->addWidget(named<QPushButton>("btnRead", "Karte lesen", sheet));
    layout->addWidget(named<QPushButton>("btnCancel", "Karte stornieren", sheet));
    layout->addWidget(named<QPushButton>("btnBlock", "Karte sperren", sheet));
    layout->addWidget(named<QPushButton>("btnReproduce", "Karte Neudruck", sheet));
    auto* report = named<QPushButton>("btnReport", "&Report", sheet);
    layout->addWidget(report);
    auto* whitelist = named<QPushButton>("btnWhitelist", "Vorproduktion", sheet);
    // Hidden until showProfileButtons makes it visible for a pre-production profile.
    whitelist->hide();
    layout->addWidget(whitelist);
    connect(report, &QPushButton::clicked, this, &TMainWin::reportRequested);
    // The button only asks for page 1; the owner decides and switches through showPage.
    connect(whitelist, &QPushButton::clicked, this, [this] { emit pageRequested(1); });
    // Alt+F works the filter button wherever the focus is on the issue page.
    auto* filterKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this);
    // The shortcut belongs to the whole window and so also fires on the pre-production page, where
    // the issue sheet and its filter button are hidden; the visibility check makes Alt+F do
    // nothing there.
    connect(filterKey, &QShortcut::activated, filter, [filter] {
        if (filter->isVisible()) filter->click();
    });
    return sheet;
}

QWidget* TMainWin::buildWhitelistButtons() {
    auto* sheet = named<QWidget>("tsWhitelistButtons");
    auto* layout = new QHBoxLayout(sheet);
    layout->addStretch(1);
    auto* back = named<QPushButton>("btnMirandol", "Mirandol", sheet);
    layout->addWidget(back);
    connect(back, &QPushButton::clicked, this, [this] { emit pageRequested(0); });
    return sheet;
}

QMenu& TMainWin::copyMenu() {
    return issueGroup_->copyMenu();
}

void TMainWin::showDeviceType(const QString& name) {
    sbPanel0_->setText("Gerätetyp: " + name);
}

void TMainWin::showStatus(const QString& text) {
    sbPanel1_->setText("Status: " + text);
}

void TMainWin::showStatusBarText(const QString& fullText) {
    sbPanel1_->setText(fullText);
}

void TMainWin::showOpenSales(qint64 unconfirmed, qint64 unwritten) {
    // For example 3 and 0 give "nicht bestätigt: 3, vorbereitet: 0".
    sbPanel2_->setText(QStringLiteral("nicht bestätigt: %1, vorbereitet: %2").arg(unconfirmed).arg(unwritten));
}

void TMainWin::setInteractionEnabled(bool enabled) {
    // Kept for closeEvent, which refuses to close while interaction is off; the status bar stays
    // enabled and keeps updating.
    interactionEnabled_ = enabled;
    centralWidget()->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
}

void TMainWin::setIssueEnabled(bool enabled) {
    issueGroup_->setIssueEnabled(enabled);
}

void TMainWin::showProfileButtons(bool preProduction, bool readEnabled) {
    // Found by the object names given in buildIssueButtons; renaming a button there breaks this
    // lookup.
    findChild<QPushButton*>("btnWhitelist")->setVisible(preProduction);
    findChild<QPushButton*>("btnRead")->setEnabled(readEnabled);
}

void TMainWin::setCardFeedList(const QStringList& texts, const QList<int>& codes, int selected,
                               std::optional<bool> autoSlotChecked, bool autoSlotEnabled) {
    // The blocker lasts to the end of the method, so clear, addItem and setCurrentIndex emit no
    // currentIndexChanged.
    const QSignalBlocker block(cbGetCard_);
    cbGetCard_->clear();
    // codes.value gives 0 past its end: three texts with two codes leave the third item with code
    // 0.
    for (qsizetype i = 0; i < texts.size(); ++i) cbGetCard_->addItem(texts[i], codes.value(i));
    cbGetCard_->setCurrentIndex(selected);
    // An empty optional leaves the check box as the operator left it; only its enabled state is
    // always set.
    if (autoSlotChecked) chbAutoSlotChange_->setChecked(*autoSlotChecked);
    chbAutoSlotChange_->setEnabled(autoSlotEnabled);
}

void TMainWin::setPreProductionStatus(const QString& text, PanelColour colour) {
    pStatusWL_->setText(text);
    SetPanelColour(*pStatusWL_, colour);
}

QString TMainWin::preProductionStatus() const {
    return pStatusWL_->text();
}

int TMainWin::selectedCardFeed() const {
    // The position in the list, not the card-feed code stored with the item; -1 when the list is
    // empty or nothing is chosen.
    return cbGetCard_->currentIndex();
}

void TMainWin::setStatusPanelText(const QString& text) {
    // Always resets the panel to the button colour, whatever colour an earlier call gave it.
    issueGroup_->setStatusPanel(text, PanelColour::ButtonFace);
}

QString TMainWin::statusPanelText() const {
    return issueGroup_->statusPanelText();
}

void TMainWin::setStatusLines(const QString& line1, const QString& line2) {
    issueGroup_->setStatusLines(line1, line2);
}

void TMainWin::setValidFrom(const QDate& date) {
    issueGroup_->setValidFrom(date);
}

void TMainWin::showPage(int page) {
    // Any value other than 1 shows the issue page: showPage(2) and showPage(-1) both select index
    // 0.
    const int index = page == 1 ? 1 : 0;
    pcMain_->setCurrentIndex(index);
    pcButtons_->setCurrentIndex(index);
}

int TMainWin::currentPage() const {
    // Read from the page stack only; showPage keeps the button stack at the same index.
    return pcMain_->currentIndex();
}

void TMainWin::closeWithoutQuestion() {
    // Clearing the flag first makes closeEvent skip both the disabled-window check and the
    // question.
    askBeforeClosing_ = false;
    close();
}

void TMainWin::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Centred only on the first show; later shows keep wherever the operator moved the window.
    if (!placed_) {
        placed_ = true;
        CenterOnScreen(*this);
    }
}

void TMainWin::closeEvent(QCloseEvent* event) {
    // While a card operation runs the window is disabled: only the waiting
    // window's "abbrechen" acts, so the title bar's close does not either.
    if (askBeforeClosing_ && !interactionEnabled_) {
        // Ignoring keeps the window open; the waiting window stays in charge.
        event->ignore();
        return;
    }
    if (askBeforeClosing_ &&
        QMessageBox::question(this, windowTitle(), "Wollen Sie das Programm beenden ?",
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // closing is emitted only once the close is accepted, on the asked and the unasked path alike.
    emit closing();
    event->accept();
}

}  // namespace mirandol
