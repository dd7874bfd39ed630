/*
 * Gives a job-shop problem its two tables, inside the object or in one block of the problem's own
 * size, and fills them from the grid's cell texts. Both kinds are reached through MachineNo and
 * ProcTime. Sized tables start at zero, the window's unused entries at -1.
 */
#include "init/jsp_problem.h"

#include <algorithm>

#include "init/owned_array.h"
#include "init/problem_cells.h"
#include "platform/grid_texts.h"

TJspProblem* JspProblem = nullptr;

TJspProblem::TJspProblem(std::int32_t job_num, std::int32_t machine_num, std::int32_t problem_no,
                         ProblemRoom room)
    : JobNum(job_num), MachineNum(machine_num), OptimumFound(0), ProblemNo(problem_no) {
  const NoMemoryEnd end = room == ProblemRoom::kWindow ? NoMemoryEnd::kWindow : NoMemoryEnd::kRaise;
  MachineOpCount = NewOwnedArray<std::int32_t>(MachineNum, end);
  JobOpCount = NewOwnedArray<std::int32_t>(JobNum, end);
  if (room == ProblemRoom::kSized) {
    const std::int64_t entries = std::int64_t(std::max(JobNum, 1)) * std::max(MachineNum, 1);
    // One block holds both tables, machines first: 3 jobs on 4 machines take 24 elements, with the
    // times from element 12.
    sized_tables_ = NewOwnedArray<std::int32_t>(2 * entries, end);
    room_jobs_ = std::max(JobNum, 1);
    MachineNo = TableRows(sized_tables_, std::max(MachineNum, 1));
    ProcTime = TableRows(sized_tables_ + entries, std::max(MachineNum, 1));
    return;
  }
  room_jobs_ = kMaxJobs;
  MachineNo = TableRows(&window_machine_no_[0][0], kMaxMachines);
  ProcTime = TableRows(&window_proc_time_[0][0], kMaxMachines);
  // Every entry outside the problem holds -1; a problem wider or longer than
  // the tables simply leaves none outside.
  const int used_columns = std::clamp(MachineNum, 0, kMaxMachines);
  for (int j = 0; j < kMaxJobs; ++j) {
    // With 3 machines, a row of the problem is filled from column 3, a row past JobNum from column
    // 0.
    const int first_unused = j < JobNum ? used_columns : 0;
    std::fill(MachineNo[j] + first_unused, MachineNo[j] + kMaxMachines, -1);
    std::fill(ProcTime[j] + first_unused, ProcTime[j] + kMaxMachines, -1);
  }
}

TJspProblem::~TJspProblem() {
  delete[] MachineOpCount;
  delete[] JobOpCount;
  delete[] sized_tables_;
}

void TJspProblem::ReadFromGrid(const GridTexts& grid) {
  CellScanner scanner;
  bool machine_next = true;  // the toggle carries over from cell to cell
  for (int j = 0; j < JobNum; ++j) {
    for (int k = 0; k < MachineNum; ++k) {
      const bool inside = j < RoomJobs() && k < RoomMachines();
      // A cell outside the room is still scanned, so the toggle stays in step. From "2,15," the 2
      // goes to MachineNo, the 15 to ProcTime.
      scanner.Scan(grid.Cell(k, j), [&](std::int32_t value, int) {
        if (inside) (machine_next ? MachineNo : ProcTime)[j][k] = value;
        machine_next = !machine_next;
        return true;
      });
    }
  }
}
