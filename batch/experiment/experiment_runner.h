// An experiment's runs. The parent reads and checks every instance and
// setup before any run and finds the runs still to make; worker processes
// make them one at a time (ExperimentRunMaker), and the parent writes each
// as its record.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "batch/experiment/experiment.h"
#include "batch/runs/batch_run.h"

// Reads each instance into the window's grid as its runs will and plans the
// experiment: the instances' identities, the setups' names, the hash. With
// PlanChecks::BeforeRuns, as the experiment's program does before any run,
// also checks each instance and each setup with the checks of leaving the
// fields given and of START. Raises Refusal (naming the option and, in a
// list, the element), UsageError.
enum class PlanChecks { None, BeforeRuns };
ExperimentPlan PlanOfExperiment(Experiment experiment, PlanChecks checks = PlanChecks::None);

// The trivial lower bound (library/gap.h) of the problem the window's grid
// holds, which the runs of a problem without known bounds take their gaps
// to; none for a grid that START refuses.
std::optional<std::int64_t> TrivialLowerBoundOfGrid();

// Makes runs of the plan in this process, one after another, as a worker
// does: the window prepared for the run's instance and setup (once for runs
// that share them), the budgets watched, the best schedule kept.
class ExperimentRunMaker {
 public:
  explicit ExperimentRunMaker(const ExperimentPlan& plan) : plan_(plan) {}

  // The run of that index. Raises RunFailure when START shows a message.
  RunResult Make(int index, bool keep_generations, std::ostream& err);

 private:
  const ExperimentPlan& plan_;
  int prepared_instance_ = -1;
  int prepared_setup_ = -1;
};

struct RunTally {
  int selected = 0;  // the runs of the shard
  int made = 0;      // made here and recorded
  int skipped = 0;   // complete records already there
  int failed = 0;    // made here and failed
  int claimed = 0;   // held by another process
  int Left() const { return selected - made - skipped - failed - claimed; }
};

// The runs of the shard in index order that the experiment's folder holds no
// complete record of; those another process holds a claim on are left out
// and told on err, and so, in one line, are the records of runs the
// experiment does not ask for, which are left as they are. Counts them in
// tally. Raises RecordError for a record at a run's place that cannot be
// read or was made otherwise (RecordMismatch), and for a link in the folder
// (records/record_folder.h); OutputError for a folder of the runs that
// cannot be made.
std::vector<int> PendingRuns(const ExperimentPlan& plan, const Shard& shard, RunTally& tally,
                             std::ostream& err);
