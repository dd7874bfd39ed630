// The texts of a grid's cells with its row and column counts, kept apart:
// lowering a count hides cells without erasing them, and a cell never
// written reads as "". Neither count goes below 1. The problem grid keeps its
// problem in one; a problem read without a window is held in one as well.
#pragma once

#include <string>
#include <vector>

class GridTexts {
 public:
  GridTexts() = default;
  virtual ~GridTexts() = default;
  GridTexts(const GridTexts&) = default;
  GridTexts& operator=(const GridTexts&) = default;

  int RowCount() const { return row_count_; }
  void SetRowCount(int count);
  int ColCount() const { return col_count_; }
  void SetColCount(int count);

  // Negative indices read as "" and ignore writes.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);

 protected:
  // Told after each change, for a view that shows the cells.
  virtual void CountsChanged() {}
  virtual void CellChanged(int /*col*/, int /*row*/) {}

 private:
  int row_count_ = 5;
  int col_count_ = 5;
  std::vector<std::vector<std::string>> rows_;  // rows_[row][col]; grown as cells are written
};
