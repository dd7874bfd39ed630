// The runs that save the window's charts (--charts): START in the window,
// which is never shown, its charts saved after each run. Only
// corvane-batch-draw, the program that links Qt, makes them; every other
// run is the engine's (batch/runs/batch_run.h), whose checks and results
// these runs share.
#pragma once

#include <istream>
#include <ostream>

#include "batch/runs/worker_messages.h"
#include "batch/vocabulary/run_request.h"

// A worker of those runs: the problem put into the window's grid as the
// window itself does it and the parameter texts typed into its fields,
// then, for each "run seed" line, START with the seed installed, the
// run's message written and its three charts saved (ChartFileName), each
// file replacing whatever is at its name. Form1 must exist. Returns the
// worker's exit status, as RunBatchWorker does.
int RunChartsWorker(const RunRequest& run_request, const WorkerSetup& setup, std::istream& commands,
                    std::ostream& records, std::ostream& err);
