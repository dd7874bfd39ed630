// The options that define an experiment's runs, which the runs' command line
// and merge take: the problems and their bounds, the parameters' lists, the
// seeds, runs and workers, the budgets and the records. Their reader makes
// the experiment with the checks the experiment file's reader makes too
// (experiment/experiment.h).
#pragma once

#include <array>
#include <iterator>
#include <optional>
#include <string>

#include "batch/command_line/command_line.h"
#include "batch/experiment/experiment.h"

// The problem options as the runs take them: convert and gantt take some.
const OptionEntry& ProblemOptionEntry(ProblemSource source);

// The texts of the options, bound by the groups below.
struct ExperimentTexts {
  OptionTexts benchmark, file, instance;
  OptionTexts lower_bound, upper_bound;
  std::array<OptionTexts, kSetupOptionCount> parameters;  // by kParameterRows
  OptionTexts seed, runs, jobs;
  std::array<OptionTexts, std::size(kBudgetOptions)> budgets;  // by kBudgetOptions
  OptionTexts out, experiment;
  bool record_trace = false;

  const OptionTexts& Problem(ProblemSource source) const;
};

// The groups, each bound where the command's help lists it:
// --benchmark, --file, --instance, --lower-bound and --upper-bound;
void BindProblems(CommandOptions& options, ExperimentTexts& texts);
// the parameters;
void BindParameters(CommandOptions& options, ExperimentTexts& texts);
// --seed, --runs and --jobs;
void BindRuns(CommandOptions& options, ExperimentTexts& texts);
// the budgets (all but `except`, for a command whose own option has its name);
void BindBudgets(CommandOptions& options, ExperimentTexts& texts, std::optional<Budget> except = {});
// --out, --record-trace and --experiment.
void BindRecords(CommandOptions& options, ExperimentTexts& texts);

// The experiment the options define, or the experiment file names.
struct DefinedExperiment {
  Experiment experiment;    // its setups not yet expanded
  std::optional<int> seed;  // --seed or the file's; without, the runs' first seed is the clock's
  std::string file;         // --experiment FILE; empty when the options define it
  bool out_given = false;   // --out on the command line
};

// What the options are read for: the runs to make, whose lists make an
// experiment that writes its records into --out DIR; or the runs that merge,
// report and export expect the records to hold.
enum class ExperimentUse { MakeRuns, ExpectRuns };

// Reads the options, each checked: first the comma hint of each parameter
// list (command_line/comma_hint.h), then a benchmark's name, an instance
// argument, a selection method's name, the bounds, the budgets, the seed
// and the runs. With --experiment FILE, reads the file, and refuses the
// options that would define the experiment too. Raises UsageError.
DefinedExperiment ReadExperimentOptions(const ExperimentTexts& texts,
                                        ExperimentUse use = ExperimentUse::MakeRuns);

// --jobs, 1 to 256 (default 1).
int JobsOf(const ExperimentTexts& texts);

// Raises UsageError when a path or name the experiment uses holds a control
// character (below 0x20, or 0x7f), naming its option, or its key when the
// experiment file gave it: --list-runs prints each run as one line of
// shell, which a newline would cut into commands of their own.
void RefuseControlCharacters(const DefinedExperiment& defined);
