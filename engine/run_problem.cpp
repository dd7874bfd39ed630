/*
 * Builds the engine's RunProblem from a benchmark, an instance or a grid of cell texts, and writes
 * one back as text. Instances are copied first and checked afterwards by ProblemDefect; a grid is
 * checked as text before its numbers are read. The pairs always go in job by job, the order that
 * RunProblem::Pair relies on.
 */
#include "engine/run_problem.h"

#include <limits>

#include "engine/texts.h"
#include "init/jsp_problem.h"
#include "init/problem_cells.h"
#include "init/problem_checks.h"
#include "init/texts.h"
#include "platform/grid_texts.h"

RunProblem ProblemOfBenchmark(int index) {
  RunProblem problem = ProblemOfInstance(kBenchmarkInstances[index]);
  // Set last, since the instance's copy comes with -1, which means no optimum to stop at. The
  // index must lie within kBenchmarkInstances.
  problem.benchmark = index;
  return problem;
}

RunProblem ProblemOfInstance(const BenchmarkInstance& instance) {
  RunProblem problem = OperationsOf(instance);
  if (const std::string defect = ProblemDefect(problem); !defect.empty()) throw ProblemRefusal(defect);
  return problem;
}

RunProblem OperationsOf(const BenchmarkInstance& instance) {
  RunProblem problem{instance.JobNum, instance.MachineNum, {}, -1};
  problem.pairs.reserve(std::size_t(instance.JobNum) * std::size_t(instance.MachineNum));
  for (int j = 0; j < instance.JobNum; ++j)
    for (int k = 0; k < instance.MachineNum; ++k) problem.pairs.push_back(instance.Pair(j, k));
  return problem;
}

RunProblem ProblemOfGrid(const GridTexts& grid) {
  // Tested ahead of the other cells, so that an empty first cell reports a missing problem and a
  // later gap a malformed one.
  if (grid.Cell(0, 0).empty()) throw ProblemRefusal(kNoProblemMessage);
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col)
      if (grid.Cell(col, row).empty()) throw ProblemRefusal(kProblemMalformedMessage);
  if (const std::string defect = ProblemGridDefect(grid, ProblemRoom::kSized); !defect.empty())
    throw ProblemRefusal(defect);
  TJspProblem read(grid.RowCount(), grid.ColCount(), -1, ProblemRoom::kSized);
  read.ReadFromGrid(grid);
  RunProblem problem{read.JobNum, read.MachineNum, {}, -1};
  problem.pairs.reserve(std::size_t(read.JobNum) * std::size_t(read.MachineNum));
  for (int j = 0; j < problem.jobs; ++j)
    for (int k = 0; k < problem.machines; ++k)
      problem.pairs.push_back({read.MachineNo[j][k], read.ProcTime[j][k]});
  return problem;
}

std::string ProblemDefect(const RunProblem& problem) {
  std::int64_t total_time = 0;
  for (const BenchmarkPair& pair : problem.pairs) {
    if (pair.Machine < 0 || pair.Machine >= problem.machines) return kMachineOutsideMessage;
    if (pair.Time < 0) return kProblemMalformedMessage;
    total_time += pair.Time;
  }
  // A decoded makespan is at most the sum of all times, so this bound keeps it within 32 bits. The
  // sum is taken in 64 bits: 2147483647 passes, one more is refused.
  if (total_time > std::numeric_limits<std::int32_t>::max()) return kTotalTimeTooLargeMessage;
  return "";
}

std::string ProblemFileText(const RunProblem& problem) {
  std::string text;
  for (int j = 0; j < problem.jobs; ++j) {
    text += '[';
    for (int k = 0; k < problem.machines; ++k) {
      const BenchmarkPair& pair = problem.Pair(j, k);
      text += ProblemCellText(pair.Machine, pair.Time);
    }
    text += "]\n";
  }
  return text;
}
