#include "init/problem_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "init/digit_buffer.h"
#include "init/problem_cells.h"
#include "init/texts.h"
#include "platform/grid_texts.h"

namespace {

// What reading does to the grid, held back until the whole file has been
// read, so that a refused file leaves the grid as it was. The counts follow
// the grid's rule of never going below 1.
class GridDraft {
 public:
  explicit GridDraft(const GridTexts& grid) : row_count_(grid.RowCount()), col_count_(grid.ColCount()) {}

  int RowCount() const { return row_count_; }
  void SetRowCount(int count) { row_count_ = std::max(count, 1); }
  void SetColCount(int count) { col_count_ = std::max(count, 1); }
  void SetPair(int col, int row, std::int32_t machine, std::int32_t time) {
    pairs_.push_back({col, row, machine, time});
  }

  // The counts and the cells written; every other cell keeps its text.
  void ApplyTo(GridTexts& grid) const {
    grid.SetRowCount(row_count_);
    grid.SetColCount(col_count_);
    for (const Pair& pair : pairs_)
      grid.SetCell(pair.col, pair.row, ProblemCellText(pair.machine, pair.time));
  }

 private:
  struct Pair {
    int col, row;
    std::int32_t machine, time;
  };
  int row_count_;
  int col_count_;
  std::vector<Pair> pairs_;  // in reading order
};

bool IsDigit(int byte) { return byte >= '0' && byte <= '9'; }

// Reads one row into the grid's last row, from the byte after its "[" up to
// and including the byte that ends it. A pair still open at the end is
// dropped; the column count becomes the number of pairs read. False when a
// number has more than 9 digits.
bool ReadProblemRow(TTextFile& file, GridDraft& grid) {
  int pairs = 0;
  DigitBuffer buffer;
  buffer.Clear();
  bool machine_next = true;
  std::int32_t machine = 0;
  for (;;) {
    const int byte = file.Read();
    // Bytes of 0x80 and more are a multi-byte character (UTF-8, Shift-JIS):
    // its first byte ends the row as "]" does.
    if (byte == TTextFile::kEnd || byte == 0 || byte >= 0x80 || byte == ']') {
      grid.SetColCount(pairs);
      return true;
    }
    if (IsDigit(byte)) {
      if (!buffer.Store(char(byte))) return false;
    } else if (byte == ',' && machine_next) {
      machine = DigitsToInt(buffer);
      buffer.Clear();
      machine_next = false;
    } else if (byte == ',') {
      grid.SetPair(pairs, grid.RowCount() - 1, machine, DigitsToInt(buffer));
      buffer.Clear();
      ++pairs;
      machine_next = true;
    }
  }
}

}  // namespace

const char* ReadProblemData(TTextFile& file, GridTexts& grid) {
  GridDraft draft(grid);
  draft.SetRowCount(0);  // leaves one row, the one the first row is read into
  for (;;) {
    const int byte = file.Read();
    if (byte == TTextFile::kEnd || byte == 0xFF) break;
    if (byte != '[') continue;
    if (!ReadProblemRow(file, draft)) return kTooManyDigitsMessage;
    draft.SetRowCount(draft.RowCount() + 1);
  }
  // Every row raised the count for the next one; the spare row goes.
  draft.SetRowCount(draft.RowCount() - 1);
  draft.ApplyTo(grid);
  return nullptr;
}
