/*
 * Implements the Qt table model and view for the station's sales list and whitelist. GridModel
 * answers Qt's queries from the row count it cached at the last reset or append, and from the
 * subclass's columns, cells and backgrounds; the concrete models swap in a new shared list inside
 * a model reset. ListGrid shows a model as a non-editable table with fixed row height and one
 * selected cell. It sets column widths from the list's columns when their count changes, and
 * reports the operator's row choices and right clicks as signals, while selections it makes itself
 * through selectCell raise no row signal.
 */
#include "list_grid.h"

#include <QColor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include "widget_helpers.h"

namespace mirandol {

namespace {

// Used as the fixed section size of the hidden vertical header, so every row has this height.
constexpr int kRowHeight = 20;
// The grids were laid out for the Windows dialog font of 8 points; with a
// face of Arial's metrics at that size the set column widths hold their
// texts here too ("Arial" resolves to one).
constexpr char kFontFamily[] = "Arial";
constexpr int kFontPoints = 8;

}  // namespace

// Only display text and row background are answered; a row without a colour returns an empty
// variant, so the view paints its default.
QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return q(cell(row, index.column()));
        case Qt::BackgroundRole:
            if (const auto rgb = background(row)) return QColor(rgb->r, rgb->g, rgb->b);
            return {};  // the window colour
        default:
            return {};
    }
}

// Only horizontal titles exist; a section outside the current columns gets an empty variant rather
// than indexing past the span.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto cols = columns();
    if (section < 0 || static_cast<std::size_t>(section) >= cols.size()) return {};
    return QString::fromUtf8(cols[static_cast<std::size_t>(section)].title);
}

// Compares a fresh countRows() with the cached rows_. When the list grew, for example from 3 to 5,
// rows 3 and 4 are announced and rows_ is updated between begin and end. When the count did not
// grow, as when the single empty row is filled and the count stays 1, only the last row is
// repainted.
void GridModel::rowsAppended() {
    const int now = static_cast<int>(countRows());
    if (now > rows_) {
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
    } else if (rows_ > 0) {
        rowChanged(static_cast<std::size_t>(rows_ - 1));
    }
}

// Rows at or past the cached count are ignored, so Qt never gets dataChanged for a row it does not
// know.
void GridModel::rowChanged(std::size_t row) {
    const int r = static_cast<int>(row);
    if (r < rows_) emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

// The list is replaced inside reset(), so rows_ is recounted before endResetModel and Qt sees old
// and new counts only across the reset.
void SalesGridModel::show(std::shared_ptr<const lists::SalesList> list) {
    reset([&] { list_ = std::move(list); });
}

// Without a list the grid still has columns and titles, which frame its single empty row.
std::span<const lists::GridColumn> SalesGridModel::columns() const {
    return list_ ? list_->Columns() : lists::SalesColumns(0);
}

std::string SalesGridModel::cell(std::size_t row, int column) const {
    return list_ ? list_->Cell(row, column) : std::string();
}

std::optional<lists::Rgb> SalesGridModel::background(std::size_t row) const {
    return list_ ? list_->Background(row) : std::nullopt;
}

void WhitelistGridModel::show(std::shared_ptr<const lists::WhitelistList> list) {
    reset([&] { list_ = std::move(list); });
}

std::string WhitelistGridModel::cell(std::size_t row, int column) const {
    return list_ ? list_->Cell(row, column) : std::string();
}

// The model becomes the view's child and is destroyed with it. refilled(0) sets the first column
// widths and selects cell (0, 0) of the empty row.
ListGrid::ListGrid(const char* objectName, GridModel* model, QWidget* parent)
    : QTableView(parent), model_(model) {
    setObjectName(objectName);
    model_->setParent(this);
    setModel(model_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);  // cut at the cell's edge, as the grid always did
    // The same font goes to the header, so the titles fit the set widths as the cells do.
    QFont small(kFontFamily, kFontPoints);
    setFont(small);
    horizontalHeader()->setFont(small);
    refilled(0);
    // clicked also reports a click on the row that is already current, which currentChanged does
    // not.
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& i) { emit rowClicked(i.row()); });
}

void ListGrid::refilled(std::size_t selectedRow) {
    // The operator's column widths stay until the columns themselves change.
    const auto cols = model_->columns();
    // Only the column count is compared, so a new list with as many columns keeps the operator's
    // widths.
    if (cols.size() != widthsSetFor_) {
        for (std::size_t c = 0; c < cols.size(); ++c)
            setColumnWidth(static_cast<int>(c), cols[c].width);
        widthsSetFor_ = cols.size();
    }
    selectCell(selectedRow, 0);
}

void ListGrid::selectCell(std::size_t row, int column) {
    const QModelIndex cell = model_->index(static_cast<int>(row), column);
    // A row past the model's count gives an invalid index, and then nothing is selected.
    if (!cell.isValid()) return;
    // Holds the flag true only while the selection moves, so currentChanged emits no rowClicked
    // for it; the rollback restores the old value afterwards.
    const QScopedValueRollback<bool> fromTheList(selectingForTheList_, true);
    setCurrentIndex(cell);
    scrollTo(cell);
}

void ListGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Arrow keys, page keys, or a press on one row released on another:
    // the buttons follow the row the operator sees selected.
    if (!selectingForTheList_ && current.isValid() && current.row() != previous.row())
        emit rowClicked(current.row());
}

void ListGrid::mousePressEvent(QMouseEvent* event) {
    // A right press is never passed to QTableView, so it does not move the current cell; it is
    // only reported, and only when it lands on a cell.
    if (event->button() == Qt::RightButton) {
        const QModelIndex cell = indexAt(event->position().toPoint());
        if (cell.isValid())
            emit cellRightClicked(cell.row(), cell.column(), event->globalPosition().toPoint());
        return;
    }
    QTableView::mousePressEvent(event);
}

SalesGrid::SalesGrid(QWidget* parent)
    : ListGrid("sgData", new SalesGridModel, parent),
      model_(static_cast<SalesGridModel*>(&gridModel())) {}

void SalesGrid::showSalesList(std::shared_ptr<const lists::SalesList> list,
                              std::size_t selectedRow) {
    model_->show(std::move(list));
    refilled(selectedRow);
}

WhitelistGrid::WhitelistGrid(QWidget* parent)
    : ListGrid("sgWhitelist", new WhitelistGridModel, parent),
      model_(static_cast<WhitelistGridModel*>(&gridModel())) {}

void WhitelistGrid::showWhitelist(std::shared_ptr<const lists::WhitelistList> list,
                                  std::size_t selectedRow) {
    model_->show(std::move(list));
    refilled(selectedRow);
}

void WhitelistGrid::entryAppended(std::size_t row) {
    // The model announces the new rows first, so the index for `row` is valid when it is selected.
    model_->entryAppended();
    selectCell(row, 0);
}

}  // namespace mirandol
