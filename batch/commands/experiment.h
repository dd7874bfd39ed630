// corvane-batch's experiments: their runs, each written as its record
// (resumed, sharded, listed as commands of their own), and the worker that
// makes them.
#pragma once

#include <istream>
#include <ostream>

#include "batch/command_line/batch_options.h"

// Checks the experiment and everything it writes before any run, then makes
// the runs of the shard that its folder has no complete record of in
// options.jobs worker processes, each written as its record; with
// --list-runs prints a command per run instead. Returns the exit status.
int RunExperimentProgram(const BatchOptions& options, std::ostream& out, std::ostream& err);

// A worker's loop for an experiment: reads "index seed" lines and reports
// each run of that index as a record. Returns the exit status.
int RunExperimentWorker(const BatchOptions& options, bool keep_generations, std::istream& commands,
                        std::ostream& records, std::ostream& err);
