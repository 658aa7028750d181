// The steps of the main window around its two lists: refilling the sales
// list under the filter in force, the filter and its dialog, the day-change
// reset, the card buttons of the selected sale, and the pre-production list.
// The windows (or the service CLI) show what these steps produce through
// ListsView; everything runs on the window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/date_time.h"
#include "lists/card_buttons.h"
#include "lists/sales_filter_state.h"
#include "lists/sales_list.h"
#include "lists/whitelist_list.h"
#include "store/sales_store.h"

namespace mirandol::lists {

class ListsView {
  public:
    virtual ~ListsView() = default;
    // `sgData` was refilled; `selectedRow` is selected, in column 0.
    virtual void ShowSalesList(std::shared_ptr<const SalesList> list, std::size_t selectedRow) = 0;
    // The status (text, colour) of one row changed.
    virtual void SalesRowChanged(std::size_t row) = 0;
    // The station selected row `row` of the sales list (in column 0).
    virtual void SalesRowSelected(std::size_t row) = 0;
    // `sgWhitelist` was refilled; `selectedRow` is selected, in column 0.
    virtual void ShowWhitelist(std::shared_ptr<const WhitelistList> list,
                               std::size_t selectedRow) = 0;
    // An entry was added to the list shown as row `row` (which was the empty
    // row when it is the only one); it is selected.
    virtual void WhitelistEntryAppended(std::size_t row) = 0;
    // `labFilter`, and the filter button: down exactly while a filter is in force.
    virtual void ShowFilter(const std::string& label, bool down) = 0;
    virtual void ShowCardButtons(const CardButtonStates& states) = 0;
    // The filter dialog, modal; none when the operator cancels.
    virtual std::optional<FilterDialogValues> RunFilterDialog(const FilterDialogValues& values) = 0;
};

// Shows nothing; its filter dialog is always cancelled.
struct NullListsView : ListsView {
    void ShowSalesList(std::shared_ptr<const SalesList>, std::size_t) override {}
    void SalesRowChanged(std::size_t) override {}
    void SalesRowSelected(std::size_t) override {}
    void ShowWhitelist(std::shared_ptr<const WhitelistList>, std::size_t) override {}
    void WhitelistEntryAppended(std::size_t) override {}
    void ShowFilter(const std::string&, bool) override {}
    void ShowCardButtons(const CardButtonStates&) override {}
    std::optional<FilterDialogValues> RunFilterDialog(const FilterDialogValues&) override {
        return std::nullopt;
    }
};

// What the lists take from the running station.
struct ListsContext {
    std::function<std::int32_t()> qlid;        // the member number ("QLID")
    std::function<int()> deviceType;           // "GerType"
    std::function<TariffNames()> tariffNames;  // of the login profile; empty before
};

class SalesLists {
  public:
    SalesLists(store::SalesStore& store, ListsView& view, ListsContext context);

    // The filter at start: the date criterion as "Auf Tag filtern" says,
    // from and to both `today`, the other criteria off. Shows nothing yet.
    void InitFilter(bool filterToday, const common::DateTime& today);

    // Refills the sales list under `condition`; with `rememberDetails` the
    // record of the last row read is kept (Details()). Selects the first
    // row and updates the card buttons. Returns the number of sales.
    int RefreshSalesList(const store::SqlCondition& condition, bool rememberDetails);
    // The same under the condition in force.
    int RefreshSalesList() { return RefreshSalesList(filter_.condition, false); }
    // Condition and caption from the criteria, shown, then the refill.
    void ApplyFilter();
    // No condition, "Filter: Alle Daten", filter button up, refill.
    void ClearFilter();
    // The card search's condition and caption in force, refilled with the
    // details remembered. Returns the number of sales.
    int SetSearchFilter(const store::SqlCondition& condition, const std::string& caption);
    // After a new day's login: only that day's sales.
    void ResetFilterToDay(const common::DateTime& day);

    // The filter button went down (dialog) or up (no filter).
    void btnFilterClick(bool down);
    // "Daten filtern" in the filter dialog: the criteria taken from its
    // values, then ApplyFilter.
    void TakeFilterDialog(const FilterDialogValues& values);

    // A click on a row of either list; the sales list's selected row.
    void SelectSalesRow(std::size_t row);
    // The first row from the top holding the sale with this id and serial
    // number selected and shown so; false (selection unchanged) without one.
    bool SelectSale(std::int64_t id, std::int32_t srnr);
    void UpdateCardButtons();

    void RefreshWhitelist();
    // Adds the whitelist entry with this id as the last row, when found.
    void AppendWhitelistEntry(std::int64_t id);

    // The store changed the status of a sale (SetSaleStatus).
    void SaleStatusChanged(std::int64_t id, std::int32_t status);

    const SalesFilterState& Filter() const { return filter_; }
    // Whether the sales list was filled at least once.
    bool Shown() const { return shown_; }
    std::shared_ptr<const SalesList> SalesListShown() const { return sales_; }
    std::shared_ptr<const WhitelistList> WhitelistShown() const { return whitelist_; }
    std::size_t SelectedRow() const { return selectedRow_; }
    SaleKeys SelectedSale() const { return sales_->Keys(selectedRow_); }
    // The last row read by a refill with details remembered.
    const std::optional<store::SaleRecord>& Details() const { return details_; }

    // The separator of prices in the list; the system's by default.
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

  private:
    void showFilter();

    store::SalesStore& store_;
    ListsView& view_;
    ListsContext context_;
    SalesFilterState filter_;
    std::shared_ptr<SalesList> sales_;
    std::shared_ptr<WhitelistList> whitelist_;
    std::size_t selectedRow_ = 0;
    std::optional<store::SaleRecord> details_;
    bool shown_ = false;
    char decimalSeparator_;
};

}  // namespace mirandol::lists
