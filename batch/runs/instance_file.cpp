/*
 * Turns the window's grid into problem file text, or into a LoadedProblem once the grid has passed
 * its check.
 */
#include "batch/runs/instance_file.h"

#include "init/jsp_problem.h"
#include "init/problem_checks.h"
#include "main_window/widget_roles.h"

std::string ProblemFileText() {
  const TStringGrid& grid = ProblemGrid();
  std::string text;
  for (int j = 0; j < grid.RowCount(); ++j) {
    text += '[';
    // Cells are joined without a separator, so each brings its own commas: "0,3," and "1,5," give
    // [0,3,1,5,].
    for (int k = 0; k < grid.ColCount(); ++k) text += grid.Cell(k, j);
    text += "]\n";
  }
  return text;
}

LoadedProblem ProblemOfGrid(const TStringGrid& grid) {
  // The check comes first, so a grid with a defect never reaches ReadFromGrid.
  if (const std::string defect = ProblemGridDefect(grid); !defect.empty()) throw ProblemFormatError(defect);
  TJspProblem read(grid.RowCount(), grid.ColCount(), -1);
  read.ReadFromGrid(grid);
  LoadedProblem problem{read.JobNum, read.MachineNum, {}};
  for (int j = 0; j < problem.jobs; ++j)
    for (int k = 0; k < problem.machines; ++k)
      problem.pairs.push_back({read.MachineNo[j][k], read.ProcTime[j][k]});
  return problem;
}
