/*
 * Fills the main window's problem grid from a benchmark instance; a click on the selector passes
 * its item index to SetBenchmark, which hands a valid one to ShowProblemInGrid.
 */
#include "main_window/benchmark_select.h"

#include "benchmarks/benchmark_instances.h"
#include "init/problem_cells.h"
#include "main_window/form1.h"

void SetBenchmark(std::int32_t index) {
  if (index >= 0 && index < kBenchmarkCount) ShowProblemInGrid(kBenchmarkInstances[index]);
}

void ShowProblemInGrid(const BenchmarkInstance& instance) {
  TStringGrid* grid = Form1->StringGrid2;
  grid->SetRowCount(instance.JobNum);
  grid->SetColCount(instance.MachineNum);
  for (int j = 0; j < instance.JobNum; ++j) {
    for (int k = 0; k < instance.MachineNum; ++k) {
      const BenchmarkPair& pair = instance.Pair(j, k);
      // Column first: operation k of job j goes to column k, row j.
      grid->Cells[k][j] = ProblemCellText(pair.Machine, pair.Time);
    }
  }
}

void TForm1::RadioGroup1Click(TObject*) { SetBenchmark(RadioGroup1->ItemIndex()); }
