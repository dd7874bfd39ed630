// A grid of cell texts that the user can select but not type into.
// Cell texts are kept apart from the row and column counts: lowering a count
// hides cells without erasing them, and a cell never written reads as "".
// Neither count goes below 1.
#pragma once

#include <string>
#include <vector>

#include "platform/control.h"

class TStringGrid;

// Cells[col][row] reads or writes the text of one cell.
class TGridCell {
 public:
  operator std::string() const;
  TGridCell& operator=(const std::string& text);
  bool operator==(const std::string& text) const { return std::string(*this) == text; }

 private:
  friend class TGridColumn;
  TGridCell(TStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}
  TStringGrid* grid_;
  int col_, row_;
};

class TGridColumn {
 public:
  TGridCell operator[](int row) const { return TGridCell(grid_, col_, row); }

 private:
  friend class TGridCells;
  TGridColumn(TStringGrid* grid, int col) : grid_(grid), col_(col) {}
  TStringGrid* grid_;
  int col_;
};

class TGridCells {
 public:
  TGridColumn operator[](int col) const { return TGridColumn(grid_, col); }

 private:
  friend class TStringGrid;
  explicit TGridCells(TStringGrid* grid) : grid_(grid) {}
  TStringGrid* grid_;
};

class TStringGrid : public TControl {
 public:
  explicit TStringGrid(TWinControl* parent);

  int RowCount() const { return row_count_; }
  void SetRowCount(int count);
  int ColCount() const { return col_count_; }
  void SetColCount(int count);
  void SetDefaultColWidth(int width);
  void SetDefaultRowHeight(int height);

  // Negative indices read as "" and ignore writes.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);

  TGridCells Cells{this};

 private:
  int row_count_ = 5;
  int col_count_ = 5;
  std::vector<std::vector<std::string>> rows_;  // rows_[row][col]; grown as cells are written
};
