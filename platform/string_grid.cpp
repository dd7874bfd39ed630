/*
 * Joins a grid that keeps its own cell texts to a Qt table view, through a model that reads each
 * text when the view asks for it. The grid's hooks for changed counts and cells pass the news to
 * that model, which remembers only the counts it has announced to the view. Writing through
 * Cells[col][row] goes to the grid itself, never straight to the model.
 */
#include "platform/string_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>

#include "platform/qt_bridge.h"

namespace {

// Shows the grid's counts and cells; it holds no data of its own.
class GridModel : public QAbstractTableModel {
 public:
  GridModel(QObject* parent, const TStringGrid* grid) : QAbstractTableModel(parent), grid_(grid) {}

  // A valid parent is a cell, and cells of a flat table have no children, hence 0.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_rows_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_cols_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Qt names the row first, the grid the column first.
    return ToQString(grid_->Cell(index.column(), index.row()));
  }
  Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }

  // Only the difference is announced: going from 3 rows to 5 inserts rows 3 ... 4, and an equal
  // count tells the view nothing. The count changes between the begin and end calls, as Qt
  // requires of a model.
  void SetRows(int rows) {
    if (rows > shown_rows_) {
      beginInsertRows({}, shown_rows_, rows - 1);
      shown_rows_ = rows;
      endInsertRows();
    } else if (rows < shown_rows_) {
      beginRemoveRows({}, rows, shown_rows_ - 1);
      shown_rows_ = rows;
      endRemoveRows();
    }
  }
  void SetCols(int cols) {
    if (cols > shown_cols_) {
      beginInsertColumns({}, shown_cols_, cols - 1);
      shown_cols_ = cols;
      endInsertColumns();
    } else if (cols < shown_cols_) {
      beginRemoveColumns({}, cols, shown_cols_ - 1);
      shown_cols_ = cols;
      endRemoveColumns();
    }
  }
  void CellChanged(int col, int row) {
    // A cell beyond the announced counts has no valid index, so its change is not passed on.
    if (col < shown_cols_ && row < shown_rows_) emit dataChanged(index(row, col), index(row, col));
  }

 private:
  const TStringGrid* grid_;
  int shown_rows_ = 0;
  int shown_cols_ = 0;
};

// The casts hold because the constructor makes the widget a QTableView and gives it a GridModel.
GridModel* Model(QWidget* widget) {
  return static_cast<GridModel*>(static_cast<QTableView*>(widget)->model());
}

}  // namespace

TStringGrid::TStringGrid(TWinControl* parent) : TControl(parent, new QTableView(parent->ClientWidget())) {
  auto* view = static_cast<QTableView*>(Widget());
  auto* model = new GridModel(view, this);
  view->setModel(model);
  // The model starts at 0 by 0, so these calls insert whatever the grid already counts.
  model->SetRows(RowCount());
  model->SetCols(ColCount());
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setShowGrid(true);
  view->setWordWrap(false);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setFocusPolicy(Qt::StrongFocus);
  view->setTabKeyNavigation(false);  // Tab leaves the grid, as in a desktop grid
}

void TStringGrid::CountsChanged() {
  Model(Widget())->SetRows(RowCount());
  Model(Widget())->SetCols(ColCount());
}

void TStringGrid::CellChanged(int col, int row) { Model(Widget())->CellChanged(col, row); }

void TStringGrid::SetDefaultColWidth(int width) {
  static_cast<QTableView*>(Widget())->horizontalHeader()->setDefaultSectionSize(width);
}

void TStringGrid::SetDefaultRowHeight(int height) {
  auto* header = static_cast<QTableView*>(Widget())->verticalHeader();
  // Left alone, the least section size follows the style and font, and rows could not be made
  // lower than that.
  header->setMinimumSectionSize(1);
  header->setDefaultSectionSize(height);
}

TGridCell::operator std::string() const { return grid_->Cell(col_, row_); }

TGridCell& TGridCell::operator=(const std::string& text) {
  grid_->SetCell(col_, row_, text);
  return *this;
}
