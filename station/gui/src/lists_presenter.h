// The lists as the main window shows them: the grids, the filter caption and
// button, the card buttons, the copy menu and the filter dialog. Events of
// these controls go to the station's list steps.
#pragma once

#include <QObject>
#include <memory>

#include "lists/sales_lists.h"

namespace mirandol {

class TMainWin;
class TWinFilter;

class ListsPresenter : public QObject, public lists::ListsView {
    Q_OBJECT
  public:
    explicit ListsPresenter(TMainWin& window);
    ~ListsPresenter() override;

    // Connects the controls' events to `lists` (once, after it exists).
    void bind(lists::SalesLists& lists);
    TWinFilter& filterDialog() { return *filterDialog_; }

    // ListsView
    void ShowSalesList(std::shared_ptr<const lists::SalesList> list,
                       std::size_t selectedRow) override;
    void SalesRowChanged(std::size_t row) override;
    void SalesRowSelected(std::size_t row) override;
    void ShowWhitelist(std::shared_ptr<const lists::WhitelistList> list,
                       std::size_t selectedRow) override;
    void WhitelistEntryAppended(std::size_t row) override;
    void ShowFilter(const std::string& label, bool down) override;
    void ShowCardButtons(const lists::CardButtonStates& states) override;
    std::optional<lists::FilterDialogValues> RunFilterDialog(
        const lists::FilterDialogValues& values) override;

  private:
    // Right mouse button on a cell of the sales list.
    void sgDataMouseDown(int row, int column, const QPoint& globalPos);

    TMainWin& window_;
    lists::SalesLists* lists_ = nullptr;
    std::unique_ptr<TWinFilter> filterDialog_;
};

}  // namespace mirandol
