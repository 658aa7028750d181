/*
 * Ties the sales store to the view. It queries sales and pre-produced cards, wraps each result in
 * a new list object and hands the view a shared pointer to it. It then keeps the filter, the
 * selected row and the card buttons in step. A filter change rebuilds the condition from the
 * criteria and refreshes. Each refresh replaces sales_, resets the selection to row 0 and updates
 * the buttons. A status change reported by the store touches only the cached status of one row.
 */
#include "lists/sales_lists.h"

#include "lists/text_formats.h"

namespace mirandol::lists {

SalesLists::SalesLists(store::SalesStore& store, ListsView& view, ListsContext context)
    : store_(store),
      view_(view),
      context_(std::move(context)),
      sales_(std::make_shared<SalesList>(context_.deviceType())),
      whitelist_(std::make_shared<WhitelistList>()),
      decimalSeparator_(SystemDecimalSeparator()) {}

void SalesLists::InitFilter(bool filterToday, const common::DateTime& today) {
    SetDayFilter(filter_, today);
    // Only the criteria are set; nothing is queried until ApplyFilter or another refresh runs.
    filter_.criteria.byDate = filterToday;
}

int SalesLists::RefreshSalesList(const store::SqlCondition& condition, bool rememberDetails) {
    const int deviceType = context_.deviceType();
    // A failing query leaves the list with its empty row, without a message.
    auto rows = store_.IsOpen() ? store_.SalesList(context_.qlid(), condition) : std::nullopt;
    sales_ = rows ? std::make_shared<SalesList>(std::move(*rows), context_.tariffNames(),
                                                deviceType, decimalSeparator_)
                  : std::make_shared<SalesList>(deviceType);
    // Keeps the record of the last sale row; an empty result leaves the earlier details_ in place.
    if (rememberDetails && sales_->SaleCount() > 0)
        details_ = sales_->Record(sales_->SaleCount() - 1);
    selectedRow_ = 0;
    shown_ = true;
    view_.ShowSalesList(sales_, selectedRow_);
    UpdateCardButtons();
    // The empty row is not counted, so a list without sales returns 0.
    return static_cast<int>(sales_->SaleCount());
}

void SalesLists::showFilter() {
    view_.ShowFilter(filter_.label, filter_.InForce());
}

void SalesLists::ApplyFilter() {
    BuildFilter(filter_);
    showFilter();
    RefreshSalesList(filter_.condition, false);
}

void SalesLists::ClearFilter() {
    // The criteria are kept, so the next filter dialog opens with them filled in.
    filter_.condition = {};
    filter_.label = kAllDataLabel;
    showFilter();
    RefreshSalesList(filter_.condition, false);
}

int SalesLists::SetSearchFilter(const store::SqlCondition& condition, const std::string& caption) {
    // A search brings its own condition and leaves the criteria untouched.
    filter_.condition = condition;
    filter_.label = FilterLabel(condition, caption);
    showFilter();
    return RefreshSalesList(condition, true);
}

void SalesLists::ResetFilterToDay(const common::DateTime& day) {
    SetDayFilter(filter_, day);
    ApplyFilter();
}

void SalesLists::btnFilterClick(bool down) {
    if (!down) {
        ClearFilter();
        return;
    }
    const auto values = view_.RunFilterDialog(DialogValuesFrom(filter_.criteria));
    if (!values) {
        showFilter();  // back to the state of the filter in force
        return;
    }
    TakeFilterDialog(*values);
}

void SalesLists::TakeFilterDialog(const FilterDialogValues& values) {
    filter_.criteria = CriteriaFrom(values);
    ApplyFilter();
}

void SalesLists::SelectSalesRow(std::size_t row) {
    // A row beyond the list falls back to the first row.
    selectedRow_ = row < sales_->RowCount() ? row : 0;
    UpdateCardButtons();
}

bool SalesLists::SelectSale(std::int64_t id, std::int32_t srnr) {
    for (std::size_t row = 0; row < sales_->SaleCount(); ++row) {
        const SaleKeys keys = sales_->Keys(row);
        // Both id and serial must match; if nothing matches, the selection stays as it was.
        if (keys.id != id || keys.srnr != srnr) continue;
        selectedRow_ = row;
        view_.SalesRowSelected(row);
        UpdateCardButtons();
        return true;
    }
    return false;
}

void SalesLists::UpdateCardButtons() {
    const SaleKeys keys = sales_->Keys(selectedRow_);
    // An id of 0, as in the empty row, counts as no sale.
    view_.ShowCardButtons(lists::UpdateCardButtons(keys.id != 0, keys.stat, context_.deviceType()));
}

void SalesLists::RefreshWhitelist() {
    std::vector<store::WhitelistRecord> entries;
    if (auto rows = store_.IsOpen() ? store_.WhitelistList(context_.qlid()) : std::nullopt) {
        entries.reserve(rows->RecordCount());
        for (rows->First(); !rows->Eof(); rows->Next())
            entries.push_back(store::SalesStore::WhitelistFromRow(*rows));
    }
    whitelist_ = std::make_shared<WhitelistList>(std::move(entries), context_.tariffNames());
    // Selects the last row, which for an empty list is its one empty row, row 0.
    view_.ShowWhitelist(whitelist_, whitelist_->RowCount() - 1);
}

void SalesLists::AppendWhitelistEntry(std::int64_t id) {
    auto entry = store_.IsOpen() ? store_.FindWhitelistEntry(id) : std::nullopt;
    if (!entry) return;
    whitelist_->Append(std::move(*entry));
    // RowCount() - 1 also fits the first entry of an empty list: the count stays 1 because the
    // entry replaces the empty row.
    view_.WhitelistEntryAppended(whitelist_->RowCount() - 1);
}

void SalesLists::SaleStatusChanged(std::int64_t id, std::int32_t status) {
    const auto row = sales_->RowOfId(id);
    // A sale that is not in the current filtered list is ignored.
    if (!row) return;
    sales_->SetStatus(*row, status);
    view_.SalesRowChanged(*row);
}

}  // namespace mirandol::lists
