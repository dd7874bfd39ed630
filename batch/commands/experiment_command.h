// corvane-batch's experiments: their runs, each written as its record
// (resumed, sharded, listed as commands of their own), and the worker that
// makes them. An experiment is the runs' command line with several problems
// or setups, records, a shard or an experiment file (commands/runs_command.h),
// which reads it.
#pragma once

#include <istream>
#include <optional>
#include <ostream>

#include "batch/experiment/experiment.h"

struct ExperimentRequest {
  Experiment experiment;
  std::optional<Shard> shard;  // --shard I/N
  bool list_runs = false;      // --list-runs
  int jobs = 1;
};

// Checks the experiment and everything it writes before any run, then makes
// the runs of the shard that its folder has no complete record of in
// request.jobs worker processes, each written as its record; with
// --list-runs prints a command per run instead. Returns the exit status.
int RunExperimentProgram(const ExperimentRequest& request, std::ostream& out, std::ostream& err);

// A worker's loop for an experiment: reads "index seed" lines and reports
// each run of that index as a record. Returns the exit status.
int RunExperimentWorker(const Experiment& experiment, bool keep_generations, std::istream& commands,
                        std::ostream& records);
