// A worker process: this program again, started by RunInWorkers with the
// variable kWorkerVariable set and the problem, parameter and chart options
// (WorkerArguments). It reads "run seed" lines on its standard input, makes
// each run and writes it as a record on its standard output, until the
// input ends. Users never start one: there is no option for it.
#pragma once

#include <sys/types.h>

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/command_line/batch_options.h"

// Its value: the parent's process id, whether records carry every
// generation and the best schedule, and the problem's name, as "1234 1 0 ft10".
inline constexpr const char* kWorkerVariable = "CORVANE_BATCH_WORKER";

struct WorkerSetup {
  pid_t parent = 0;
  bool keep_generations = false;
  bool keep_schedules = false;
  std::string problem_name;  // what chart files are named after
};

// When this process is a worker, ties it to its parent (it is ended when
// the parent ends, even by SIGKILL) and says how to work; run first thing.
std::optional<WorkerSetup> TakeWorkerSetup();
std::string WorkerSetupText(const WorkerSetup& setup);

// Whether a worker started with this command line saves charts, and so
// draws its window; false for a command line it refuses. Needs no
// application object.
bool WorkerSavesCharts(const ParsedCommandLine& command_line);

// The worker's loop; Form1 must exist. Returns its exit status: 0 when the
// input ended, 1 when the charts could not be written (after the run's
// record), 2 when the window refused its options, 3 when a run failed, 255
// when memory ran out (the window's message written first, as the window
// itself ends the process with it when a run finds no memory).
int RunBatchWorker(const ParsedCommandLine& command_line, const WorkerSetup& setup, std::istream& commands,
                   std::ostream& records, std::ostream& err);
