// The shell's side of the issue page and of card waits: what the logic
// shows goes to the issue group, the pre-production tariff row and the
// waiting window; what the operator does there goes to the issue page's
// logic.
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QMessageBox>
#include <QTimer>

#include "issue_group.h"
#include "station_shell.h"
#include "whitelist_tariff.h"
#include "widget_helpers.h"

namespace mirandol {

namespace {

// Keeps only the calendar day of a DateTime; hour, minute and second are dropped.
QDate day(const common::DateTime& t) {
    return QDate(t.year, t.month, t.day);
}

}  // namespace

// Wires the issue group and the pre-production tariff row to the issue page's logic. Both send the
// picker position to the same SelectCardType and SelectPersonType calls, and TariffPage tells them
// which pair of pickers it came from.
void StationShell::ConnectIssuePage() {
    TIssueGroup& group = mainWin_->issueGroup();
    IssuePage& page = station_->issuePage();
    using issue::TariffPage;
    connect(&group, &TIssueGroup::cardTypeChosen, this,
            [&page](int pos) { page.SelectCardType(TariffPage::Issue, pos); });
    connect(&group, &TIssueGroup::personTypeChosen, this,
            [&page](int pos) { page.SelectPersonType(TariffPage::Issue, pos); });
    // The date picker gives only a day, so the logic gets it at midnight: the 3rd of May becomes
    // {y, 5, 3, 0, 0, 0}.
    connect(&group, &TIssueGroup::validFromChosen, this, [&page](const QDate& d) {
        page.dtFromChange(common::DateTime{d.year(), d.month(), d.day(), 0, 0, 0});
    });
    connect(&group, &TIssueGroup::depositClicked, this,
            [&page](bool checked) { page.chbDepotClick(checked); });
    connect(&group, &TIssueGroup::issueClicked, this, [&page] { page.bFreigabeClick(); });
    TWhitelistTariff& row = mainWin_->whitelistTariff();
    connect(&row, &TWhitelistTariff::cardTypeChosen, this,
            [&page](int pos) { page.SelectCardType(TariffPage::PreProduction, pos); });
    connect(&row, &TWhitelistTariff::personTypeChosen, this,
            [&page](int pos) { page.SelectPersonType(TariffPage::PreProduction, pos); });
    PreProduction& run = station_->preProduction();
    connect(&row, &TWhitelistTariff::productionClicked, this, [&run] { run.btnProdClick(); });
    connect(&tNextCard_, &QTimer::timeout, this, [&run] { run.tNextCardTimer(); });
    // Closing the waiting window by hand re-enables the main window just as CloseWaiting does, so
    // the window is not left disabled.
    connect(waiting_.get(), &TWinWaiting::closed, this, [this] { SetMainWindowEnabled(true); });
    // The test print uses the printer and x/y offsets shown in the settings dialog at that moment,
    // not values stored anywhere else.
    connect(standort_.get(), &TWinStandort::testPrintRequested, this, [this, &page] {
        const SettingsDialogValues v = standort_->values();
        page.TestPrint(v.printer, v.x, v.y);
    });
}

void StationShell::SetWaitingMessage(const std::string& text) {
    waiting_->setMessage(q(text));
}

void StationShell::SetWaitingPhase(int kind, int steps, const std::string& text) {
    waiting_->setPhase(kind, steps, q(text));
}

void StationShell::ShowWaiting() {
    waiting_->show();
    // raise puts the waiting window in front of the main window even when it was already shown.
    waiting_->raise();
}

void StationShell::CloseWaiting() {
    waiting_->close();
    // Enabling here as well means CloseWaiting leaves the main window usable no matter how the
    // waiting window reacts to close().
    SetMainWindowEnabled(true);
}

bool StationShell::WaitingVisible() {
    return waiting_->isVisible();
}

void StationShell::SetMainWindowEnabled(bool enabled) {
    mainWin_->setInteractionEnabled(enabled);
}

void StationShell::ShowIssueStatus(const std::string& text, PanelColour colour) {
    mainWin_->issueGroup().setStatusPanel(q(text), colour);
}

void StationShell::SetIssueStatusLines(const std::string& line1, const std::string& line2) {
    mainWin_->issueGroup().setStatusLines(q(line1), q(line2));
}

void StationShell::FillTariffPickers(issue::TariffPage page, const issue::TariffLists& lists,
                                     int cardType, int personType) {
    // Any page other than Issue goes to the pre-production row. The same rule applies in
    // SelectTariff below.
    if (page == issue::TariffPage::Issue)
        mainWin_->issueGroup().fillPickers(lists, cardType, personType);
    else
        mainWin_->whitelistTariff().fillPickers(lists, cardType, personType);
}

void StationShell::SelectTariff(issue::TariffPage page, int cardType, int personType) {
    if (page == issue::TariffPage::Issue)
        mainWin_->issueGroup().selectTariff(cardType, personType);
    else
        mainWin_->whitelistTariff().selectTariff(cardType, personType);
}

void StationShell::ShowSeasonAndPrice(const std::string& season, const std::string& price) {
    mainWin_->issueGroup().showSeasonAndPrice(q(season), q(price));
}

void StationShell::ShowValidFrom(const common::DateTime& date, const common::DateTime& latest,
                                 bool enabled) {
    mainWin_->issueGroup().showValidFrom(day(date), day(latest), enabled);
}

void StationShell::ShowValidity(const std::string& fromTime, const std::string& caption,
                                const std::string& validTo, bool greyed) {
    mainWin_->issueGroup().showValidity(q(fromTime), q(caption), q(validTo), greyed);
}

void StationShell::ShowDeposit(bool checked, bool enabled) {
    mainWin_->issueGroup().showDeposit(checked, enabled);
}

void StationShell::ShowSeasonList(const std::vector<issue::SeasonEntry>& seasons,
                                  bool productionEnabled) {
    mainWin_->whitelistTariff().showSeasons(seasons, productionEnabled);
}

bool StationShell::CardFeedSelected() {
    // QComboBox reports index -1 when it is empty or has no current entry, so only a real choice
    // counts as selected.
    return mainWin_->findChild<QComboBox*>("cbGetCard")->currentIndex() >= 0;
}

void StationShell::FocusCardTypePicker(issue::TariffPage page) {
    // These are the object names of the card type pickers on the issue page and on the
    // pre-production row.
    const char* name = page == issue::TariffPage::Issue ? "cbLiKa" : "cbLiKaWL";
    if (auto* picker = mainWin_->findChild<QComboBox*>(name)) picker->setFocus();
}

void StationShell::CreatePersonFields(const std::vector<issue::TMasken>& fields) {
    IssuePage& page = station_->issuePage();
    // Each key typed in a person field goes to the logic with that field's index. The group
    // receives the logic's answer through the returned value.
    mainWin_->issueGroup().createPersonFields(
        fields, [&page](std::size_t i, char32_t key) { return page.PersonFieldKey(i, key); });
}

std::string StationShell::PersonFieldValue(std::size_t index) {
    return s(mainWin_->issueGroup().personFieldValue(index));
}

void StationShell::FocusPersonField(std::size_t index) {
    if (QWidget* field = mainWin_->issueGroup().personField(index)) field->setFocus();
}

// The posted message of the person-data focus: the first field gets the
// focus; with `moveOn` the focus moves on once and the message comes again.
void StationShell::PostPersonFieldFocus(bool moveOn) {
    // A zero-delay single shot runs after the events already queued, like a posted message. It
    // does nothing once the window is hidden or shows a page other than 0. With moveOn the pass
    // runs three times: field 0 gets the focus, the focus moves to the next widget in the chain,
    // then field 0 gets it again.
    QTimer::singleShot(0, this, [this, moveOn] {
        if (!mainWin_->isVisible() || mainWin_->currentPage() != 0) return;
        FocusPersonField(0);
        if (!moveOn) return;
        QTimer::singleShot(0, this, [this] {
            if (QWidget* focused = QApplication::focusWidget()) focused->nextInFocusChain()->setFocus();
            PostPersonFieldFocus(false);
        });
    });
}

void StationShell::SetIssueInputEnabled(bool enabled) {
    mainWin_->issueGroup().setInputEnabled(enabled);
}

void StationShell::Beep() {
    QApplication::beep();
}

void StationShell::InfoBox(const std::string& text) {
    // The box is parented to the main window and titled with the application's display name, as is
    // the question box below.
    QMessageBox::information(mainWin_.get(), QApplication::applicationDisplayName(), q(text));
}

bool StationShell::QuestionBox(const std::string& text) {
    // Only Yes gives true; any other way of leaving the box gives false.
    return QMessageBox::question(mainWin_.get(), QApplication::applicationDisplayName(), q(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void StationShell::ShowOpenSales(std::int64_t unconfirmed, std::int64_t unwritten) {
    mainWin_->showOpenSales(unconfirmed, unwritten);
}

void StationShell::ShowPreProductionStatus(const std::string& text, PanelColour colour) {
    mainWin_->setPreProductionStatus(q(text), colour);
}

std::string StationShell::QuantityText() {
    // The quantity comes back as raw text, and the logic turns it into a number.
    return s(mainWin_->whitelistTariff().quantityText());
}

void StationShell::FocusQuantity() {
    mainWin_->whitelistTariff().focusQuantity();
}

int StationShell::SelectedSeason() {
    return mainWin_->whitelistTariff().selectedSeason();
}

int StationShell::SelectedCardFeed() {
    return mainWin_->selectedCardFeed();
}

}  // namespace mirandol
