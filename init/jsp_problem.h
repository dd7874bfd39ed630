// The job-shop problem of one run, built from the problem grid at START.
#pragma once

#include <cstdint>

#include "init/capacity.h"
#include "init/table_rows.h"

class GridTexts;

// Where a problem keeps its tables.
enum class ProblemRoom {
  kWindow,  // the window's: two 50 x 50 tables inside the object, -1 outside the problem
  kSized,   // tables of the problem's own size, for a problem of any size
};

// ShowResult shows the run in the window and is defined with it
// (main_window/); the rest belongs to the problem alone.
class TJspProblem {
 public:
  // Jobs = the grid's row count, machines = its column count, problem_no the
  // benchmark selector's item index. The window's room fills every table
  // entry outside the problem with -1. Without memory the window's problem
  // ends the program as the window does; a sized one raises std::bad_alloc.
  TJspProblem(std::int32_t job_num, std::int32_t machine_num, std::int32_t problem_no,
              ProblemRoom room = ProblemRoom::kWindow);
  ~TJspProblem();
  TJspProblem(const TJspProblem&) = delete;
  TJspProblem& operator=(const TJspProblem&) = delete;

  // Fills MachineNo and ProcTime from the grid's cell texts (within the
  // tables: a grid larger than the window's room leaves the rest unread).
  void ReadFromGrid(const GridTexts& grid);
  // Appends the final report to the log and draws both Gantt charts.
  void ShowResult();

  std::int32_t JobNum;           // number of jobs
  std::int32_t MachineNum;       // number of machines = operations per job
  std::int32_t* MachineOpCount;  // per machine: operations placed in the current decode
  std::int32_t* JobOpCount;      // per job: operations placed in the current decode
  // [job][operation]: the machine, from 0; -1 outside the problem.
  TableRows MachineNo;
  // [job][operation]: the processing time; -1 outside the problem.
  TableRows ProcTime;
  std::int32_t OptimumFound;  // 1 once a generation reached the benchmark's optimum
  std::int32_t ProblemNo;     // benchmark index 0 ... 2, or -1 for none

  // The room of the tables: the jobs and operations they hold.
  std::int32_t RoomJobs() const { return room_jobs_; }
  std::int32_t RoomMachines() const { return std::int32_t(MachineNo.Stride()); }

 private:
  std::int32_t room_jobs_;
  // A sized problem's tables, owned (null in the window's room).
  std::int32_t* sized_tables_ = nullptr;
  // The window's room.
  std::int32_t window_machine_no_[kMaxJobs][kMaxMachines];
  std::int32_t window_proc_time_[kMaxJobs][kMaxMachines];
};

extern TJspProblem* JspProblem;  // the problem of the current run; null between runs
