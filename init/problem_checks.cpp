/*
 * Refuses a problem at the first defect met, going from the cheap size test through the cells to
 * the total time, which is known only once every cell has been read. An empty string means that no
 * defect was found.
 */
#include "init/problem_checks.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "init/capacity.h"
#include "init/problem_cells.h"
#include "init/texts.h"
#include "platform/grid_texts.h"

std::string ProblemGridDefect(const GridTexts& grid, ProblemRoom room) {
  const int jobs = grid.RowCount();
  const int machines = grid.ColCount();
  const bool window = room == ProblemRoom::kWindow;
  if (window && (jobs > kMaxJobs || machines > kMaxMachines)) return kProblemTooLargeMessage;

  std::vector<int> operations_on(machines, 0);
  // Summed in 64 bits so that the sum can pass the limit and still be compared with it: three
  // times of 999999999 make 2999999997, above 2147483647.
  std::int64_t total_time = 0;
  CellScanner scanner;
  const char* defect = nullptr;
  for (int j = 0; j < jobs; ++j) {
    for (int k = 0; k < machines; ++k) {
      // A cell names one machine and one time: "machine,time,".
      const int commas = scanner.Scan(grid.Cell(k, j), [&](std::int32_t value, int comma) {
        if (comma > 1) {
          total_time += value;
        } else if (value >= machines) {
          defect = kMachineOutsideMessage;
        } else if (++operations_on[std::size_t(value)] > kMaxJobs && window) {
          defect = kMachineOverfullMessage;
        }
        return defect == nullptr;
      });
      if (defect) return defect;
      if (commas != 2) return kProblemMalformedMessage;
    }
  }
  if (total_time > std::numeric_limits<std::int32_t>::max()) return kTotalTimeTooLargeMessage;
  return "";
}
