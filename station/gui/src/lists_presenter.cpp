/*
 * Connects the main window's list controls to the station's SalesLists and carries that object's
 * view calls back to the widgets. bind must run before any control event arrives, since every
 * handler goes through lists_. The Show and Changed calls forward to the sales and whitelist
 * grids, to the filter label and button, and to card buttons found by object name. The filter
 * dialog is owned here and run modally. A right click on a sales cell fills the window's shared
 * copy menu from the list's entries.
 */
#include "lists_presenter.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "list_grid.h"
#include "main_win.h"
#include "widget_helpers.h"
#include "win_filter.h"

namespace mirandol {

namespace {

// With no caption the button keeps its current text, so btnCancel's text is never changed here.
void setButton(QPushButton* button, bool enabled, const std::optional<std::string>& caption) {
    button->setEnabled(enabled);
    if (caption) button->setText(q(*caption));
}

}  // namespace

ListsPresenter::ListsPresenter(TMainWin& window)
    : window_(window), filterDialog_(std::make_unique<TWinFilter>(&window)) {}

ListsPresenter::~ListsPresenter() = default;

void ListsPresenter::bind(lists::SalesLists& lists) {
    lists_ = &lists;
    auto* filter = window_.findChild<QPushButton*>("btnFilter");
    // clicked carries the button's checked state, which reaches the list step as `down`.
    connect(filter, &QPushButton::clicked, this,
            [this](bool down) { lists_->btnFilterClick(down); });
    connect(&window_.salesGrid(), &ListGrid::rowClicked, this,
            [this](int row) { lists_->SelectSalesRow(static_cast<std::size_t>(row)); });
    connect(&window_.salesGrid(), &ListGrid::cellRightClicked, this,
            &ListsPresenter::sgDataMouseDown);
    // A whitelist row choice only refreshes the card buttons; the row number is not passed on.
    connect(&window_.whitelistGrid(), &ListGrid::rowClicked, this,
            [this] { lists_->UpdateCardButtons(); });
}

void ListsPresenter::ShowSalesList(std::shared_ptr<const lists::SalesList> list,
                                   std::size_t selectedRow) {
    window_.salesGrid().showSalesList(std::move(list), selectedRow);
}

void ListsPresenter::SalesRowChanged(std::size_t row) {
    window_.salesGrid().salesRowChanged(row);
}

void ListsPresenter::SalesRowSelected(std::size_t row) {
    window_.salesGrid().selectCell(row, 0);
}

void ListsPresenter::ShowWhitelist(std::shared_ptr<const lists::WhitelistList> list,
                                   std::size_t selectedRow) {
    window_.whitelistGrid().showWhitelist(std::move(list), selectedRow);
}

void ListsPresenter::WhitelistEntryAppended(std::size_t row) {
    window_.whitelistGrid().entryAppended(row);
}

void ListsPresenter::ShowFilter(const std::string& label, bool down) {
    window_.findChild<QLabel*>("labFilter")->setText(q(label));
    // setChecked does not emit clicked, so showing the filter state does not call btnFilterClick
    // again.
    window_.findChild<QPushButton*>("btnFilter")->setChecked(down);
}

void ListsPresenter::ShowCardButtons(const lists::CardButtonStates& s) {
    setButton(window_.findChild<QPushButton*>("btnCancel"), s.cancelEnabled, std::nullopt);
    setButton(window_.findChild<QPushButton*>("btnBlock"), s.blockEnabled, s.blockCaption);
    setButton(window_.findChild<QPushButton*>("btnReproduce"), s.reproduceEnabled,
              s.reproduceCaption);
}

std::optional<lists::FilterDialogValues> ListsPresenter::RunFilterDialog(
    const lists::FilterDialogValues& values) {
    filterDialog_->setValues(values);
    // exec blocks until the dialog closes; only when it is accepted are its values read back,
    // otherwise the caller gets nullopt.
    if (filterDialog_->exec() != QDialog::Accepted) return std::nullopt;
    return filterDialog_->values();
}

void ListsPresenter::sgDataMouseDown(int row, int column, const QPoint& globalPos) {
    // The grid does not select on a right press, so the cell is selected here and the list step is
    // told the row before the menu is built. Without a list or without entries the selection stays
    // but no menu opens.
    window_.salesGrid().selectCell(static_cast<std::size_t>(row), column);
    lists_->SelectSalesRow(static_cast<std::size_t>(row));
    const lists::SalesList* list = window_.salesGrid().list();
    if (!list) return;
    const auto entries = lists::CopyMenuEntries(*list, static_cast<std::size_t>(row), column);
    if (entries.empty()) return;
    QMenu& menu = window_.copyMenu();
    // The menu is shared with the status panel, so its old actions are cleared first. Each action
    // captures its own text by value, and that text goes to the clipboard unchanged.
    menu.clear();
    for (const lists::CopyMenuEntry& entry : entries) {
        const QString text = q(entry.text);
        menu.addAction(q(entry.caption), this,
                       [text] { QApplication::clipboard()->setText(text); });
    }
    menu.popup(globalPos);
}

}  // namespace mirandol
