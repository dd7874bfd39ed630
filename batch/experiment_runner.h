// Making an experiment's runs in this process: the instances read and
// checked, every setup checked, then the runs of a shard in index order,
// each written as its record, skipping those already recorded.
#pragma once

#include <functional>
#include <ostream>

#include "batch/batch_run.h"
#include "batch/experiment.h"

// Reads each instance into the window's grid as a run would and checks it,
// and checks every setup with START's checks, before any run. Raises
// Refusal, ProblemFormatError or UsageError.
ExperimentPlan PrepareExperiment(Experiment experiment);

struct RunTally {
  int selected = 0;  // the runs of the shard
  int made = 0;      // made here and recorded
  int skipped = 0;   // complete records already there
  int failed = 0;    // made here and failed
  int claimed = 0;   // held by another process
  int Left() const { return selected - made - skipped - failed - claimed; }
};

struct ExperimentEvents {
  std::function<bool()> interrupted;              // a signal asked the program to end
  std::function<void(const RunTally&)> progress;  // after the resume check and after each run
  std::function<void(const RunSlot&, const RunResult&)> finished;  // each run made
};

// Makes the runs of the shard in index order. With the experiment's folder,
// each run gets its record; a run with a complete record there is skipped
// and one held by another process is left to it. Raises RecordMismatch,
// before any run, for a record there that is not of this experiment, and
// std::runtime_error when a record cannot be written.
RunTally RunExperiment(const ExperimentPlan& plan, const Shard& shard, const ExperimentEvents& events,
                       std::ostream& err);
