// A grid of cell texts that the user can select but not type into, showing
// the texts and counts it keeps (GridTexts).
#pragma once

#include <string>

#include "platform/control.h"
#include "platform/grid_texts.h"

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

class TStringGrid : public TControl, public GridTexts {
 public:
  explicit TStringGrid(TWinControl* parent);

  void SetDefaultColWidth(int width);
  void SetDefaultRowHeight(int height);

  TGridCells Cells{this};

 private:
  void CountsChanged() override;
  void CellChanged(int col, int row) override;
};
