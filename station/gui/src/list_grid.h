// The station's two lists as Qt grids: a table model over the rows the
// lists compute (cells made when shown, no widget per cell) and a table view
// with the grid's manners: a title row, rows 20 pixels high, resizable
// columns of set widths, a background per row, one selected cell.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "lists/sales_list.h"
#include "lists/whitelist_list.h"

namespace mirandol {

// Rows and columns are counted when the owner says the list changed, so
// that Qt sees a change only between its begin and end notifications.
class GridModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns().size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    virtual std::span<const lists::GridColumn> columns() const = 0;
    virtual std::string cell(std::size_t row, int column) const = 0;
    virtual std::optional<lists::Rgb> background(std::size_t /*row*/) const { return std::nullopt; }

  protected:
    virtual std::size_t countRows() const = 0;
    // Runs `replace` between the reset notifications.
    template <typename Fn>
    void reset(Fn&& replace) {
        beginResetModel();
        replace();
        rows_ = static_cast<int>(countRows());
        endResetModel();
    }
    // The list grew to countRows() (or its only, empty row was filled).
    void rowsAppended();
    void rowChanged(std::size_t row);

  private:
    int rows_ = 0;
};

class SalesGridModel : public GridModel {
  public:
    using GridModel::GridModel;
    void show(std::shared_ptr<const lists::SalesList> list);
    void statusChanged(std::size_t row) { rowChanged(row); }
    const lists::SalesList* list() const { return list_.get(); }

    std::span<const lists::GridColumn> columns() const override;
    std::string cell(std::size_t row, int column) const override;
    std::optional<lists::Rgb> background(std::size_t row) const override;

  private:
    std::size_t countRows() const override { return list_ ? list_->RowCount() : 1; }
    std::shared_ptr<const lists::SalesList> list_;
};

class WhitelistGridModel : public GridModel {
  public:
    using GridModel::GridModel;
    void show(std::shared_ptr<const lists::WhitelistList> list);
    void entryAppended() { rowsAppended(); }

    std::span<const lists::GridColumn> columns() const override {
        return lists::WhitelistColumns();
    }
    std::string cell(std::size_t row, int column) const override;

  private:
    std::size_t countRows() const override { return list_ ? list_->RowCount() : 1; }
    std::shared_ptr<const lists::WhitelistList> list_;
};

// A grid over one of the models.
class ListGrid : public QTableView {
    Q_OBJECT
  public:
    // Takes the model as its child.
    ListGrid(const char* objectName, GridModel* model, QWidget* parent = nullptr);
    GridModel& gridModel() const { return *model_; }
    // The column widths of the list and the cell (row, 0) selected.
    void refilled(std::size_t selectedRow);
    // The cell (row, column) selected and in view.
    void selectCell(std::size_t row, int column);

  signals:
    // The operator chose a row: with the mouse or by moving the selection
    // with the keyboard (not when the list itself selects one).
    void rowClicked(int row);
    void cellRightClicked(int row, int column, const QPoint& globalPos);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    GridModel* model_;
    bool selectingForTheList_ = false;  // selectCell, not the operator
    std::size_t widthsSetFor_ = 0;  // column count the widths were set for
};

class SalesGrid : public ListGrid {
    Q_OBJECT
  public:
    explicit SalesGrid(QWidget* parent = nullptr);
    void showSalesList(std::shared_ptr<const lists::SalesList> list, std::size_t selectedRow);
    void salesRowChanged(std::size_t row) { model_->statusChanged(row); }
    const lists::SalesList* list() const { return model_->list(); }

  private:
    SalesGridModel* model_;
};

class WhitelistGrid : public ListGrid {
    Q_OBJECT
  public:
    explicit WhitelistGrid(QWidget* parent = nullptr);
    void showWhitelist(std::shared_ptr<const lists::WhitelistList> list, std::size_t selectedRow);
    void entryAppended(std::size_t row);

  private:
    WhitelistGridModel* model_;
};

}  // namespace mirandol
