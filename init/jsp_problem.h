// The job-shop problem of one run, built from the problem grid at START.
#pragma once

#include <cstdint>

#include "init/capacity.h"

class TStringGrid;

// ShowResult shows the run in the window and is defined with it
// (main_window/); the rest belongs to the problem alone.
class TJspProblem {
 public:
  // Jobs = the grid's row count, machines = its column count, problem_no the
  // benchmark selector's item index. Fills every table entry outside the
  // problem with -1.
  TJspProblem(std::int32_t job_num, std::int32_t machine_num, std::int32_t problem_no);
  ~TJspProblem();
  TJspProblem(const TJspProblem&) = delete;
  TJspProblem& operator=(const TJspProblem&) = delete;

  // Fills MachineNo and ProcTime from the grid's cell texts.
  void ReadFromGrid(const TStringGrid& grid);
  // Appends the final report to the log and draws both Gantt charts.
  void ShowResult();

  std::int32_t JobNum;           // number of jobs
  std::int32_t MachineNum;       // number of machines = operations per job
  std::int32_t* MachineOpCount;  // per machine: operations placed in the current decode
  std::int32_t* JobOpCount;      // per job: operations placed in the current decode
  // [job][operation]: the machine, from 0; -1 outside the problem.
  std::int32_t MachineNo[kMaxJobs][kMaxMachines];
  // [job][operation]: the processing time; -1 outside the problem.
  std::int32_t ProcTime[kMaxJobs][kMaxMachines];
  std::int32_t OptimumFound;  // 1 once a generation reached the benchmark's optimum
  std::int32_t ProblemNo;     // benchmark index 0 ... 2, or -1 for none
};

extern TJspProblem* JspProblem;  // the problem of the current run; null between runs
