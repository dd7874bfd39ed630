#include "batch/experiment_runner.h"

#include <sys/stat.h>

#include <memory>

#include "batch/experiment_record.h"
#include "batch/instance_file.h"
#include "benchmarks/benchmark_instances.h"
#include "library/bundled_instances.h"
#include "library/chart_names.h"
#include "library/schedule_export.h"
#include "main_window/form1.h"
#include "platform/conversions.h"
#include "platform/sha256.h"

namespace {

// The options of one instance and setup, as corvane-batch takes them for one run.
BatchOptions RunOptions(const Experiment& experiment, int instance, const ParameterTexts& setup) {
  const ExperimentInstance& chosen = experiment.instances[instance];
  BatchOptions options;
  options.source = chosen.source;
  if (chosen.source == ProblemSource::Benchmark)
    options.benchmark = BenchmarkIndex(chosen.text.c_str());
  else
    options.problem_path = chosen.text;
  options.parameters = setup;
  return options;
}

InstanceIdentity IdentityOfGrid(const ExperimentInstance& instance) {
  InstanceIdentity identity;
  identity.sha256 = Sha256Hex(ProblemFileText());
  identity.jobs = Form1->StringGrid2->RowCount();
  identity.machines = Form1->StringGrid2->ColCount();
  // Named as --instance takes it: a path that is there wins over a
  // bundled instance's name. Bundled instances, the built-in benchmarks
  // among them, come with their bounds.
  struct stat info {};
  const bool path = instance.source == ProblemSource::File ||
                    (instance.source == ProblemSource::Instance && stat(instance.text.c_str(), &info) == 0);
  identity.name = path ? ProblemNameOfPath(instance.text) : instance.text;
  identity.optimum_stop = instance.source == ProblemSource::Benchmark;
  if (const BundledInstance* bundled = path ? nullptr : FindBundledInstance(instance.text)) {
    identity.lower_bound = bundled->bounds.lower;
    identity.upper_bound = bundled->bounds.upper;
    identity.closed = bundled->bounds.closed;
  }
  return identity;
}

}  // namespace

ExperimentPlan PrepareExperiment(Experiment experiment) {
  experiment.setups = ExpandSetups(experiment.lists);
  std::vector<InstanceIdentity> instances;
  for (int i = 0; i < int(experiment.instances.size()); ++i) {
    PrepareWindow(RunOptions(experiment, i, experiment.setups.front()));
    CheckBeforeRuns();
    instances.push_back(IdentityOfGrid(experiment.instances[i]));
  }
  for (const ParameterTexts& setup : experiment.setups) {
    PrepareWindow(RunOptions(experiment, 0, setup));
    CheckBeforeRuns();
  }
  return PlanExperiment(std::move(experiment), std::move(instances));
}

RunTally RunExperiment(const ExperimentPlan& plan, const Shard& shard, const ExperimentEvents& events,
                       std::ostream& err) {
  const Experiment& experiment = plan.experiment;
  const bool recorded = !experiment.out_dir.empty();
  RunTally tally;
  std::vector<int> runs;
  for (int index = shard.index; index < RunCount(experiment); index += shard.count) {
    ++tally.selected;
    const RunSlot slot = SlotAt(experiment, index);
    if (recorded && ExistingRecord(plan, slot) == RecordState::Done) {
      ++tally.skipped;
    } else if (const std::string holder = recorded ? ClaimHolder(RecordPath(plan, slot)) : "";
               !holder.empty()) {
      err << "corvane-batch: run " << index << " is left to " << holder << ", which holds its claim\n";
      ++tally.claimed;
    } else {
      runs.push_back(index);
    }
  }
  if (events.progress) events.progress(tally);

  int prepared_instance = -1, prepared_setup = -1;
  for (const int index : runs) {
    if (events.interrupted && events.interrupted()) break;
    const RunSlot slot = SlotAt(experiment, index);
    const std::string path = recorded ? RecordPath(plan, slot) : "";
    std::unique_ptr<RunClaim> claim;
    if (recorded) {
      claim = RunClaim::Take(path);
      if (!claim) {
        ++tally.claimed;
        continue;
      }
      // Made by another process since the records were looked at.
      if (ExistingRecord(plan, slot) == RecordState::Done) {
        ++tally.skipped;
        continue;
      }
    }
    const ParameterTexts& setup = experiment.setups[slot.setup];
    const BatchOptions options = RunOptions(experiment, slot.instance, setup);
    if (slot.instance != prepared_instance || slot.setup != prepared_setup) {
      PrepareWindow(options);
      prepared_instance = slot.instance;
      prepared_setup = slot.setup;
    }

    RunOutcome outcome;
    outcome.started = UtcNow();
    RunResult result;
    {
      RunWatch watch(RulesFor(plan, slot.instance), events.interrupted);
      try {
        result = RunOnce(options, slot.repeat, slot.seed, err);
      } catch (const Refusal& refusal) {
        ++tally.failed;
        if (recorded) WriteRunRecord(path, FailedRecord(plan, slot, outcome.started, refusal.what()));
        if (events.progress) events.progress(tally);
        continue;
      }
      outcome.watch = watch.Result();
    }
    if (outcome.watch.interrupted) break;
    if (recorded) {
      const InstanceIdentity& instance = plan.instances[slot.instance];
      outcome.best = result.best;
      outcome.generation = result.generation;
      outcome.population = StrToInt(setup.Population);
      outcome.schedule = BestSchedule(instance.jobs, instance.machines);
      if (experiment.record_trace) outcome.trace = result.trace;
      WriteRunRecord(path, DoneRecord(plan, slot, outcome));
    }
    ++tally.made;
    if (events.finished) events.finished(slot, result);
    if (events.progress) events.progress(tally);
  }
  return tally;
}
