// The shell's side of the card maintenance: the search group, the card
// buttons of the issue page, the card information window and the cancel
// question.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "search_group.h"
#include "station_shell.h"
#include "update_boxes.h"

namespace mirandol {

void StationShell::ConnectMaintenance() {
    CardMaintenance& maintenance = station_->maintenance();
    connect(
        &mainWin_->searchGroup(), &TSearchGroup::searchRequested, this,
        [&maintenance](const QString& text) { maintenance.btnSearchClick(text.toStdString()); });
    const auto button = [this](const char* name) {
        return mainWin_->findChild<QPushButton*>(name);
    };
    connect(button("btnRead"), &QPushButton::clicked, this,
            [&maintenance] { maintenance.btnReadClick(); });
    // Block, re-issue and (without a reader) cancel act on the sale selected
    // in the sales list.
    const lists::SalesLists* lists = &station_->lists();
    connect(button("btnCancel"), &QPushButton::clicked, this,
            [m = &maintenance, lists] { m->btnCancelClick(lists->SelectedSale()); });
    connect(button("btnBlock"), &QPushButton::clicked, this,
            [m = &maintenance, lists] { m->btnBlockClick(lists->SelectedSale()); });
    connect(button("btnReproduce"), &QPushButton::clicked, this,
            [m = &maintenance, lists] { m->btnReproduceClick(lists->SelectedSale()); });
}

void StationShell::ShowCardInfo(const maintenance::CardInfoFields& fields) {
    readInfo_->setFields(fields);
    readInfo_->exec();
}

void StationShell::ClearSearchText() {
    mainWin_->searchGroup().clearSearchText();
}

void StationShell::SelectSearchText() {
    mainWin_->searchGroup().selectSearchText();
}

bool StationShell::WarningQuestion(const std::string& text) {
    return QMessageBox::warning(mainWin_.get(), QApplication::applicationDisplayName(),
                                UpdateBoxText(text),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace mirandol
