// A worker process: this program again, started by RunInWorkers with the
// variable kWorkerVariable set and the problem, parameter and chart options
// (WorkerArguments). It reads "run seed" lines on its standard input, makes
// each run and writes it as a record on its standard output, until the
// input ends. Users never start one: there is no option for it.
#pragma once

#include <istream>
#include <ostream>

#include "batch/command_line/command_line.h"
#include "batch/runs/worker_messages.h"
#include "batch/vocabulary/run_request.h"

// Whether a worker started with this command line saves charts, and so
// draws its window; false for a command line it refuses.
bool WorkerSavesCharts(const ParsedCommandLine& command_line);

// The loop of a worker whose runs save the window's charts: only
// corvane-batch-draw has one (batch/drawing/window_runs.h).
using ChartsWorker = int (*)(const RunRequest& run_request, const WorkerSetup& setup, std::istream& commands,
                             std::ostream& records, std::ostream& err);

// The worker's loop; charts_worker makes the runs that save charts, when
// the program has one. Returns its exit status: 0 when the input ended, 1
// when the charts could not be written (after the run's record), 2 when
// its options were refused, 3 when a run failed, 255 when memory ran out
// (the window's message written first, as the window itself ends the
// process with it when a run finds no memory).
int RunBatchWorker(const ParsedCommandLine& command_line, const WorkerSetup& setup, std::istream& commands,
                   std::ostream& records, std::ostream& err, ChartsWorker charts_worker);
