// The command line of corvane-batch, read with CLI11.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/report.h"
#include "batch/command_line/usage_error.h"
#include "batch/commands/gantt.h"
#include "batch/experiment/experiment.h"
#include "batch/experiment/problem_source.h"
#include "engine/run_budget.h"
#include "batch/runs/run_request.h"
#include "main_window/parameter_fields.h"

// The options that type into the window's parameter fields, in the fields'
// order (Population Size ... Tournament Size).
struct FieldOption {
  const char* name;
  std::string ParameterTexts::*text;
};
inline constexpr std::size_t kFieldOptionCount = kParameterFieldCount;
extern const FieldOption kFieldOptions[kFieldOptionCount];

// What the command line asks for: runs (or an experiment's), or a subcommand.
enum class Command { Runs, Merge, Verify, Report, Convert, Gantt };

struct BatchOptions {
  Command command = Command::Runs;
  ProblemSource source = ProblemSource::None;
  int benchmark = -1;              // index into kBenchmarkInstances
  std::string problem_path;        // --file or --instance: a path, or a bundled instance's name
  std::string write_problem_file;  // --write-problem-file: convert, do not run
  bool list_instances = false;     // --list-instances: list the bundled instances, run nothing
  // The best known bounds of the problem's makespan: a bundled instance's
  // (the built-in benchmarks among them), or --lower-bound and --upper-bound.
  ProblemBounds bounds;
  std::string problem_name;    // InstanceName: chart files are named after it
  std::string problem_format;  // the form --instance's file was read in (InstanceFormName), for --json

  // The parameter fields' texts, as typed; the window's defaults.
  ParameterTexts parameters;
  // Which of kFieldOptions were given: those fields are left as a user
  // leaves them, with their exit checks.
  std::array<bool, kFieldOptionCount> typed{};

  std::optional<int> seed;  // the first run's seed; else from the clock
  int runs = 1;
  int jobs = 1;
  std::string trace_file;     // CSV of every generation of every run
  std::string schedule_file;  // CSV of every run's best schedule
  bool json = false;
  std::string charts_dir;  // BMP and PNG of the three charts per run
  // --chart-format: "png", "svg", "pdf" in the order given; empty: BMP and
  // PNG. --chart-size: their size; none: the charts' own.
  std::vector<std::string> chart_formats;
  std::optional<ImageSize> chart_size;
  bool help = false;
  bool version = false;  // --version: print the program's version, run nothing

  // The budgets of every run (for one problem, the target "ub" is resolved
  // before the runs).
  Budgets budgets;

  // The experiment the options define: every problem and setup (the
  // problem and texts above are its first), the seeds, budgets and records.
  Experiment experiment;
  std::string experiment_file;  // --experiment
  std::optional<Shard> shard;   // --shard I/N
  bool list_runs = false;       // --list-runs
  // Several problems or setups, records, a shard or an experiment file:
  // the runs are an experiment's (commands/experiment.h).
  bool IsExperiment() const;

  // merge DIR... --csv FILE [--json]
  std::vector<std::string> merge_folders;
  std::string merge_csv;

  // verify (--instance NAME|PATH | --file PATH) SCHEDULE.csv [--makespan SEED=M]...:
  // the problem is source and problem_path.
  std::string verify_schedule;
  std::map<int, long long> verify_makespans;  // by seed: the makespan each is said to have

  // report DIR|RESULTS.csv --out REPORT_DIR [--target ub|lb|N]
  ReportRequest report;

  // convert (--instance NAME|PATH | --benchmark NAME) --to FORM --out FILE:
  // the problem is source and problem_path (or benchmark).
  std::string convert_to;  // standard, taillard or dat
  std::string convert_out;
  // gantt PROBLEM SCHEDULE.csv --out FILE [...]: the problem is source,
  // benchmark and problem_path.
  GanttRequest gantt;

  // Whether an output shows every generation of every run, and every run's
  // best schedule.
  bool ShowsGenerations() const { return json || !trace_file.empty(); }
  bool ShowsSchedules() const { return json || !schedule_file.empty(); }
};

BatchOptions ParseBatchOptions(const std::vector<std::string>& args);

// A command line read once for everything that asks about it: its options,
// or the text of the UsageError that refuses it. Reading it needs no
// application object.
struct ParsedCommandLine {
  std::optional<BatchOptions> options;
  std::string usage_error;  // when there are no options
};
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The run the options give: their problem, texts, budgets and charts.
RunRequest RunRequestOf(const BatchOptions& options);

// One run of the experiment: its instance's problem, the setup's texts
// typed into the fields the experiment's options give.
RunRequest RunRequestOf(const Experiment& experiment, int instance, const ParameterTexts& setup);

// The option that chose the problem: "--benchmark", "--file" or "--instance".
const char* ProblemOption(ProblemSource source);

// The command line that gives a worker process the same problem, read from
// problem_path (a benchmark is named), the same parameter texts and charts.
std::vector<std::string> WorkerArguments(const BatchOptions& options, const std::string& problem_path);

// The --help text of the command.
std::string HelpText(Command command);
