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

// Reads each instance as its runs will and plans the experiment: the
// instances' identities, the setups' names, the hash. With
// PlanChecks::BeforeRuns, as the experiment's program does before any run,
// also checks each instance and each setup with the checks of leaving the
// fields given and of START, and that each instance's run with the largest
// population fits in memory. Raises Refusal (naming the option and, in a
// list, the element), UsageError.
enum class PlanChecks { None, BeforeRuns };
ExperimentPlan PlanOfExperiment(Experiment experiment, PlanChecks checks = PlanChecks::None);

// Makes runs of the plan in this process, one after another, as a worker
// does: each instance read once, the budgets watched, the best schedule
// kept.
class ExperimentRunMaker {
 public:
  explicit ExperimentRunMaker(const ExperimentPlan& plan) : plan_(plan) {}

  // The run of that index. Raises Refusal for an instance that no longer
  // reads as it did, std::bad_alloc when memory runs out.
  RunResult Make(int index, bool keep_generations);

 private:
  const ExperimentPlan& plan_;
  std::vector<std::optional<RunProblem>> problems_;  // by instance, once read
};

struct RunTally {
  int selected = 0;  // the runs of the shard
  int made = 0;      // made here and recorded
  int skipped = 0;   // complete records already there
  int failed = 0;    // made here and failed
  int claimed = 0;   // held by another process
  int Left() const { return selected - made - skipped - failed - claimed; }
};

// Tells on err, in one line, of the records in the experiment's folder that
// are of runs it does not ask for (another experiment's, or a smaller one's
// that this one no longer makes): they stay as they are.
void TellOtherRecords(const ExperimentPlan& plan, std::ostream& err);

// The runs of the shard in index order that the experiment's folder holds no
// complete record of; those another process holds a claim on are left out
// and told on err, and so, unless the shard is one run of several, are the
// records of runs the experiment does not ask for (TellOtherRecords). Counts
// them in tally. The records are read with every check, their schedules
// against the plan's problems. The folders of the runs to make are made,
// and only then is the folder checked for writing: a complete experiment
// needs none. Raises RecordError for a record at a run's place that cannot
// be read or was made otherwise (RecordMismatch), and for a link in the
// folder (records/record_folder.h), a claim's place included; OutputError
// for a folder of the runs that cannot be made.
std::vector<int> PendingRuns(const ExperimentPlan& plan, const Shard& shard, RunTally& tally,
                             std::ostream& err);
