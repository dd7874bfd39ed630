// The experiment that report and export may be given, as merge may: the
// options that define it or --experiment FILE. Of a folder's records they
// then take exactly its runs, wherever they were made, numbered as it
// numbers them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "batch/command_line/experiment_options.h"
#include "batch/experiment/experiment_runner.h"
#include "records/run_record.h"

class ExperimentSelection {
 public:
  // Binds the problems and their bounds (--bounds FILE among them), the
  // parameter lists, --seed, --runs and --jobs, the budgets (all but
  // `except`, whose name is the command's own option) and --record-trace:
  // the experiment's command without its --out, which is the command's own
  // folder.
  void BindOptions(CommandOptions& options, std::optional<Budget> except = {});
  // Binds the command's own --experiment FILE, where its help lists it.
  void BindFile(CommandOptions& options, const OptionEntry& entry);

  // Reads the options as merge reads them (--jobs and --record-trace are
  // checked and change nothing). Raises UsageError, naming the command: an
  // option that names runs (a parameter, --seed, --runs, a budget, --bounds)
  // without the problems of an experiment, an experiment without its --seed,
  // a bounds file refused.
  void Read(std::string_view command);

  bool Given() const { return experiment_.has_value(); }
  // "--experiment takes its runs", or "the experiment's options take its
  // runs": the start of a refusal of input that is no folder of records.
  const char* TakesItsRuns() const {
    return from_file_ ? "--experiment takes its runs" : "the experiment's options take its runs";
  }

  // The experiment's runs (given), planned: every instance read, every
  // setup checked. select is true for a record of one, given the run's
  // index and the experiment's hash, so that the grown folder's runs are
  // numbered as the experiment numbers them; problems are the plan's, which
  // the records' schedules are checked against.
  struct Runs {
    std::shared_ptr<const ExperimentPlan> plan;
    std::function<bool(RunRecord&)> select;
    const RecordProblems* problems() const { return &plan->problems; }
  };
  Runs Select() const;

 private:
  ExperimentTexts texts_;
  OptionTexts bounds_;
  std::optional<Experiment> experiment_;
  bool from_file_ = false;
};
