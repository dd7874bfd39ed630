/*
 * Writes a comma after each number, since CellScanner ends numbers only there.
 */
#include "init/problem_cells.h"

#include "platform/conversions.h"

std::string ProblemCellText(std::int32_t machine, std::int32_t time) {
  return IntToStr(machine) + "," + IntToStr(time) + ",";
}
