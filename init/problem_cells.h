// The cells of the problem grid, "machine,time,": the walk over their digits
// that every reader of the grid shares, and the one way a cell is written.
#pragma once

#include <cstdint>
#include <string>

#include "init/digit_buffer.h"

// Walks cell texts: digits gather in the digit buffer (at most 9 are kept,
// as the grid's writers never write more), every other character but the
// comma is passed over, and each comma ends a number. The buffer carries on
// from one cell to the next, so a cell must end with its comma.
class CellScanner {
 public:
  CellScanner() { buffer_.Clear(); }

  // Calls on_number(value, comma) for each comma of the text, comma counting
  // the cell's commas from 1; it returns false to stop the walk. Returns the
  // cell's number of commas, or -1 when on_number stopped it.
  template <class OnNumber>
  int Scan(const std::string& text, OnNumber on_number) {
    int commas = 0;
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        buffer_.Store(c);
      } else if (c == ',') {
        const std::int32_t value = DigitsToInt(buffer_);
        buffer_.Clear();
        if (!on_number(value, ++commas)) return -1;
      }
    }
    return commas;
  }

 private:
  DigitBuffer buffer_;
};

// The cell text of an operation: "machine,time,".
inline std::string ProblemCellText(std::int32_t machine, std::int32_t time) {
  return std::to_string(machine) + "," + std::to_string(time) + ",";
}
