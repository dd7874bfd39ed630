/*
 * Builds the run's problem tables: the constructor allocates the counters and marks the unused
 * entries, and ReadFromGrid must then fill the used ones, which are left unset until then.
 */
#include "init/jsp_problem.h"

#include <algorithm>

#include "init/owned_array.h"
#include "init/problem_cells.h"
#include "platform/string_grid.h"

TJspProblem* JspProblem = nullptr;

TJspProblem::TJspProblem(std::int32_t job_num, std::int32_t machine_num, std::int32_t problem_no)
    : JobNum(job_num), MachineNum(machine_num), OptimumFound(0), ProblemNo(problem_no) {
  MachineOpCount = NewOwnedArray<std::int32_t>(MachineNum);
  JobOpCount = NewOwnedArray<std::int32_t>(JobNum);
  // Every entry outside the problem holds -1; a problem wider or longer than
  // the tables simply leaves none outside.
  const int used_columns = std::clamp(MachineNum, 0, kMaxMachines);
  for (int j = 0; j < kMaxJobs; ++j) {
    // With 6 machines, a job's row gets -1 from column 6 on; a row past JobNum gets it from column
    // 0.
    const int first_unused = j < JobNum ? used_columns : 0;
    std::fill(MachineNo[j] + first_unused, MachineNo[j] + kMaxMachines, -1);
    std::fill(ProcTime[j] + first_unused, ProcTime[j] + kMaxMachines, -1);
  }
}

TJspProblem::~TJspProblem() {
  delete[] MachineOpCount;
  delete[] JobOpCount;
}

void TJspProblem::ReadFromGrid(const TStringGrid& grid) {
  CellScanner scanner;
  // A cell "2,15," puts 2 in MachineNo and 15 in ProcTime; an odd number of commas would swap the
  // roles in the cells after it.
  bool machine_next = true;  // the toggle carries over from cell to cell
  for (int j = 0; j < JobNum; ++j) {
    for (int k = 0; k < MachineNum; ++k) {
      // Cells beyond the tables are still scanned, which keeps the toggle in step, but not stored.
      const bool inside = j < kMaxJobs && k < kMaxMachines;
      scanner.Scan(grid.Cell(k, j), [&](std::int32_t value, int) {
        if (inside) (machine_next ? MachineNo : ProcTime)[j][k] = value;
        machine_next = !machine_next;
        return true;
      });
    }
  }
}
