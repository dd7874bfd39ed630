/*
 * Turns an experiment into a checked plan, makes single runs of it, and picks the runs of a shard
 * that still have to be made. Planning and running share the one window behind Form1:
 * PrepareWindow loads a set of options into it, and the checks, the grid's hash and the run work
 * on what was loaded last, so it has to come first. A Refusal met while planning is thrown again
 * naming the list element it concerns. PendingRuns works from the records and claims in the
 * experiment's folder instead.
 */
#include "batch/experiment_runner.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "batch/batch_options.h"
#include "batch/experiment_record.h"
#include "batch/instance_file.h"
#include "main_window/form1.h"
#include "platform/sha256.h"

namespace {

// Describes whatever problem the grid holds now, so it must be called after PrepareWindow for this
// instance and before the next one is loaded. The hash is taken over the text ProblemFileText
// makes from the grid, not over the bytes of the source file.
InstanceIdentity IdentityOfGrid(const Experiment& experiment, int index, InstanceForm form) {
  const ExperimentInstance& instance = experiment.instances[index];
  InstanceIdentity identity;
  identity.sha256 = Sha256Hex(ProblemFileText());
  identity.jobs = Form1->StringGrid2->RowCount();
  identity.machines = Form1->StringGrid2->ColCount();
  identity.name = InstanceName(instance);
  identity.optimum_stop = instance.source == ProblemSource::Benchmark;
  identity.bounds = BoundsOf(experiment, index);
  if (instance.source == ProblemSource::Instance) identity.format = InstanceFormName(form);
  return identity;
}

// "--crossover 0,6" is the list 0 and 6. When its elements are two runs of
// digits and the one value with a point between them (0.6) passes the
// checks, the hint that commas separate list elements.
std::optional<std::string> CommaHint(const Experiment& experiment, int instance, const ParameterTexts& setup,
                                     const FieldOption& field, int list) {
  const std::vector<std::string>& elements = experiment.lists.texts[list];
  // The test for an empty element is needed because all_of is true for an empty range.
  const auto digits = [](const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (elements.size() != 2 || !digits(elements[0]) || !digits(elements[1])) return std::nullopt;
  const std::string pointed = elements[0] + "." + elements[1];
  // Only this field is replaced, so a refusal caused by another value of the setup also suppresses
  // the hint.
  ParameterTexts one_value = setup;
  one_value.*field.text = pointed;
  try {
    // The trial leaves the window loaded with the pointed value; the one caller, Refuse, throws
    // whatever the outcome.
    const BatchOptions options = RunOptionsOf(experiment, instance, one_value);
    PrepareWindow(options);
    CheckBeforeRuns(options);
  } catch (const Refusal&) {
    return std::nullopt;
  }
  return std::string("commas separate list elements: ") + field.name + " " + elements[0] + "," + elements[1] +
         " is the list " + elements[0] + " and " + elements[1] + "; the one value is written " + pointed;
}

// A refusal that concerns one element of a list option names the element.
[[noreturn]] void Refuse(const Refusal& refusal, const Experiment& experiment, int instance,
                         const ParameterTexts& setup) {
  std::string option = refusal.option;
  const bool problem = option == "--benchmark" || option == "--instance" || option == "--file";
  if (problem && experiment.instances.size() > 1)
    option += " " + ShellWord(experiment.instances[instance].text);
  // A list with fewer than two elements is passed over, since the option's name alone already
  // tells which value was refused.
  for (int i = 0; i < kSetupOptionCount; ++i) {
    if (option != std::string("--") + kSetupOptionNames[i] || experiment.lists.texts[i].size() < 2) continue;
    const auto field = std::find_if(std::begin(kFieldOptions), std::end(kFieldOptions),
                                    [&](const FieldOption& f) { return option == f.name; });
    if (field == std::end(kFieldOptions)) continue;
    // With --crossover 0,6 and the setup that holds 6, the option becomes "--crossover 6". It then
    // equals no plain option name, so the later passes of the loop match nothing.
    option += " " + ShellWord(setup.*field->text);
    const std::optional<std::string> hint = CommaHint(experiment, instance, setup, *field, i);
    if (hint) {
      std::vector<std::string> messages = refusal.messages;
      messages.push_back(*hint);
      throw Refusal(option, messages);
    }
  }
  throw Refusal(option, refusal.messages);
}

}  // namespace

ExperimentPlan PlanOfExperiment(Experiment experiment, PlanChecks checks) {
  // Every instance below is read with setups.front(), so the setups must be expanded, to at least
  // one, before the loop.
  experiment.setups = ExpandSetups(experiment.lists);
  const bool check = checks == PlanChecks::BeforeRuns;
  // START checks the problem apart from the fields, so each instance once
  // (read with the first setup) and each setup once tell every refusal.
  std::vector<InstanceIdentity> instances;
  for (int i = 0; i < int(experiment.instances.size()); ++i) {
    const BatchOptions options = RunOptionsOf(experiment, i, experiment.setups.front());
    try {
      InstanceForm form = InstanceForm::Standard;
      PrepareWindow(options, &form);
      // Taken while the grid still holds instance i. Since Refuse never returns, each pass that
      // goes on has added one identity, and the identities stay in the order of
      // experiment.instances.
      instances.push_back(IdentityOfGrid(experiment, i, form));
      if (check) CheckBeforeRuns(options);
    } catch (const Refusal& refusal) {
      Refuse(refusal, experiment, i, experiment.setups.front());
    }
  }
  // Both arguments are moved from here, so the experiment is read through the plan afterwards.
  ExperimentPlan plan = PlanExperiment(std::move(experiment), std::move(instances));
  if (!check) return plan;
  // The first setup was checked with the first instance.
  const Experiment& planned = plan.experiment;
  // Three instances and four setups thus load the window 3 + 3 = 6 times, not 12.
  for (std::size_t s = 1; s < planned.setups.size(); ++s) {
    const ParameterTexts& setup = planned.setups[s];
    const BatchOptions options = RunOptionsOf(planned, 0, setup);
    try {
      PrepareWindow(options);
      CheckBeforeRuns(options);
    } catch (const Refusal& refusal) {
      Refuse(refusal, planned, 0, setup);
    }
  }
  return plan;
}

RunResult ExperimentRunMaker::Make(int index, bool keep_generations, std::ostream& err) {
  const RunSlot slot = SlotAt(plan_.experiment, index);
  const BatchOptions options =
      RunOptionsOf(plan_.experiment, slot.instance, plan_.experiment.setups[slot.setup]);
  // Loading is skipped while the instance and the setup stay the same, as between runs that differ
  // only in their seed.
  if (slot.instance != prepared_instance_ || slot.setup != prepared_setup_) {
    PrepareWindow(options);
    prepared_instance_ = slot.instance;
    prepared_setup_ = slot.setup;
  }
  RunResult result =
      RunOnce(options, RulesFor(plan_, slot.instance), index, slot.seed, keep_generations, err);
  // RunSchedule is not told which run is meant, so it has to be asked before another run starts.
  result.schedule = RunSchedule();
  return result;
}

std::vector<int> PendingRuns(const ExperimentPlan& plan, const Shard& shard, RunTally& tally,
                             std::ostream& err) {
  RemoveEndedClaimFiles(plan.experiment.out_dir);
  std::vector<int> runs;
  // 64 bits: index + count is beyond an int for a count near its largest.
  for (std::int64_t next = shard.index; next < RunCount(plan.experiment); next += shard.count) {
    // A shard steps through the runs by its count: index 1 of count 3 over 8 runs takes 1, 4 and
    // 7, which shards 0 and 2 do not touch.
    const int index = int(next);
    ++tally.selected;
    const RunSlot slot = SlotAt(plan.experiment, index);
    // A failed record is treated like a missing one, so that run can be made again. RecordMismatch
    // is not caught here and ends the whole selection.
    if (ExistingRecord(plan, slot) == RecordState::Done) {
      ++tally.skipped;
    } else if (const std::string holder = ClaimHolder(RecordPath(plan, slot)); !holder.empty()) {
      // The first few by name; the summary counts them all.
      constexpr int kNamed = 10;
      // The count rises whether or not a line is printed: with 12 claimed runs, ten are named and
      // the tally says 12.
      if (tally.claimed++ < kNamed)
        err << "corvane-batch: run " << index << " is left to " << holder << ", which holds its claim\n";
    } else {
      // The run is only listed, not claimed, so another process may still take it before it is
      // made.
      runs.push_back(index);
    }
  }
  return runs;
}
