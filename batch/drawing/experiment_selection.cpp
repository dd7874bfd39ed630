/*
 * Turns the options that define an experiment into a filter over run records. The Bind methods
 * collect the texts, Read makes an experiment of them or leaves none, and Select plans it and
 * returns the test for a record. Select must follow a Read after which Given() is true, because it
 * dereferences the experiment without a check.
 */
#include "batch/drawing/experiment_selection.h"

#include <memory>

#include "batch/commands/bounds_command.h"
#include "batch/experiment/experiment_record.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/vocabulary/usage_error.h"

namespace {

// --record-trace, as merge takes it with the experiment's command.
const OptionEntry kRecordTrace = {.name = "--record-trace",
                                  .section = "Experiments",
                                  .help = "taken with the experiment's command; changes nothing here"};

}  // namespace

void ExperimentSelection::BindOptions(CommandOptions& options, std::optional<Budget> except) {
  BindProblems(options, texts_);
  options.Value(kBoundsOption, bounds_);
  BindParameters(options, texts_);
  BindRuns(options, texts_);
  BindBudgets(options, texts_, except);
  options.Flag(kRecordTrace, texts_.record_trace);
}

// The file's name goes into the same texts as the options, so Read sees both together.
void ExperimentSelection::BindFile(CommandOptions& options, const OptionEntry& entry) {
  options.Value(entry, texts_.experiment);
}

void ExperimentSelection::Read(std::string_view command) {
  DefinedExperiment defined = ReadExperimentOptions(texts_, ExperimentUse::ExpectRuns);
  // Called for its check of --jobs alone; the result is dropped.
  JobsOf(texts_);
  from_file_ = !defined.file.empty();
  if (defined.experiment.instances.empty()) {
    // Runs named without their experiment's problems name none: refused
    // rather than a report of every run.
    std::vector<const OptionTexts*> naming = {&texts_.seed, &texts_.runs, &bounds_};
    for (const OptionTexts& parameter : texts_.parameters) naming.push_back(&parameter);
    for (const OptionTexts& budget : texts_.budgets) naming.push_back(&budget);
    for (const OptionTexts* option : naming)
      if (option->Given())
        throw UsageError(std::string(command) + ": " + option->Name() +
                         " names runs of an experiment; give its problems too (--benchmark, --instance or "
                         "--file)");
    // Leaves experiment_ empty, so Given() is false and the command does not filter its records.
    return;
  }
  if (!defined.seed) throw UsageError(std::string(command) + ": the experiment needs its --seed");
  // The bounds go into the experiment before it is moved into experiment_ below.
  if (bounds_.Given()) GiveBoundsFile(defined.experiment, bounds_.Name(), bounds_.Text());
  experiment_ = std::move(defined.experiment);
}

// The lambda holds its own share of the plan, so select stays usable after the returned Runs is
// gone; the pointer from problems() lasts only while someone still holds the plan.
ExperimentSelection::Runs ExperimentSelection::Select() const {
  const auto plan = std::make_shared<const ExperimentPlan>(PlanOfExperiment(*experiment_));
  return {plan, [plan](RunRecord& record) {
            // Tests whether there is an index, not its value, so a run with index 0 is taken. A
            // record that matches is changed in place; one that does not is left with its own
            // index and hash.
            const std::optional<int> index = RunIndexOf(*plan, record);
            if (!index) return false;
            record.index = *index;
            record.experiment = plan->hash;
            return true;
          }};
}
