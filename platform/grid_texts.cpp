/*
 * Keeps cell texts in rows that grow only when a non-empty text is written beyond them,
 * independently of the counts. Each setter ends by calling the hook through which a view follows
 * the change.
 */
#include "platform/grid_texts.h"

#include <algorithm>
#include <cstddef>

namespace {
// Cell returns a reference, so an absent cell needs a string that outlives the call.
const std::string kEmpty;
}  // namespace

void GridTexts::SetRowCount(int count) {
  row_count_ = std::max(count, 1);
  CountsChanged();
}

void GridTexts::SetColCount(int count) {
  col_count_ = std::max(count, 1);
  CountsChanged();
}

const std::string& GridTexts::Cell(int col, int row) const {
  if (row < 0 || col < 0 || std::size_t(row) >= rows_.size()) return kEmpty;
  const auto& cells = rows_[std::size_t(row)];
  return std::size_t(col) < cells.size() ? cells[std::size_t(col)] : kEmpty;
}

void GridTexts::SetCell(int col, int row, const std::string& text) {
  if (row < 0 || col < 0) return;
  if (std::size_t(row) >= rows_.size()) {
    if (text.empty()) return;
    rows_.resize(std::size_t(row) + 1);
  }
  auto& cells = rows_[std::size_t(row)];
  if (std::size_t(col) >= cells.size()) {
    if (text.empty()) return;
    cells.resize(std::size_t(col) + 1);
  }
  cells[std::size_t(col)] = text;
  CellChanged(col, row);
}
