/*
 * Makes the runs of one problem and setup, or passes an experiment on to its own runner. Read
 * turns the option texts into a RunsRequest and, when the command line spans more than that, an
 * ExperimentRequest, whose presence later decides what Run, Name and RunWorker do. For plain runs
 * the parent checks everything, rebuilds a command line for its workers with WorkerArguments, and
 * sends them run numbers and seeds; each worker checks the problem again and answers with one
 * message per run. The parent then writes the finished runs and picks one status from all that
 * went wrong.
 */
#include "batch/commands/runs_command.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <utility>

#include "batch/commands/bounds_command.h"
#include "batch/commands/runs_output.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/experiment/run_progress.h"
#include "batch/posix/checked_output.h"
#include "batch/posix/signal_watch.h"
#include "batch/runs/batch_run.h"
#include "batch/runs/worker_pool.h"
#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/word_lists.h"
#include "engine/run_memory.h"
#include "ga_loop/random_source.h"
#include "init/problem_checks.h"
#include "library/bundled_instances.h"
#include "library/schedule_export.h"
#include "platform/conversions.h"
#include "platform/exceptions.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"
#include "platform/printable.h"

namespace {

// The formats --chart-format takes.
const std::vector<std::string> kChartFormats = {"png", "svg", "pdf"};

const OptionEntry kWriteProblemFile = {
    .name = "--write-problem-file",
    .value = "OUT",
    .completion = Completion::File,
    .section = "Problem",
    .help = "write the chosen problem as a problem data file that the window can open, and run nothing"};
const OptionEntry kListInstances = {
    .name = "--list-instances",
    .section = "Bundled instances",
    .help =
        "list each with its size, bounds, closed or open and whether it fits, "
        "then the bounds' source, and run nothing"};
const OptionEntry kAll = {
    .name = "--all",
    .section = "Bundled instances",
    .help =
        "with --list-instances: the large set too (share/corvane/instances-large/), after the bundled "
        "instances"};
const OptionEntry kShard = {.name = "--shard",
                            .value = "I/N",
                            .section = "Experiments",
                            .help =
                                "only the runs whose index is I modulo N (a Slurm array: --shard "
                                "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT)"};
const OptionEntry kListRuns = {.name = "--list-runs",
                               .section = "Experiments",
                               .help = "print one stand-alone command per run, and run nothing"};
const OptionEntry kTrace = {
    .name = "--trace",
    .value = "FILE",
    .completion = Completion::File,
    .section = "Output",
    .help = "CSV: run seed, generation, best and average makespan of every generation of every run"};
const OptionEntry kSchedule = {
    .name = "--schedule",
    .value = "FILE",
    .completion = Completion::File,
    .section = "Output",
    .help =
        "CSV: seed,job,operation,machine,start,end of every run's best schedule (the "
        "decode of its best chromosome), jobs and operations from 0, by seed, job and "
        "operation; check it with corvane-batch verify"};
const OptionEntry kJson = {.name = "--json",
                           .section = "Output",
                           .help =
                               "everything above as JSON on standard output, with the bounds once and each "
                               "run's gap and best schedule"};
const OptionEntry kCharts = {
    .name = "--charts",
    .value = "DIR",
    .completion = Completion::Folder,
    .section = "Output",
    .help =
        "the convergence chart and both Gantt charts of each run, as BMP (as the window "
        "saves them) and PNG, named after the problem and the seed "
        "(ft10-s1234-jobs.png); DIR is made when missing"};
// Offers the same list that Read checks the given formats against, so a new format is added in
// kChartFormats alone as far as the command line goes.
const OptionEntry kChartFormat =
    ChoiceOption({.name = "--chart-format",
                  .section = "Output",
                  .help = "save the charts of --charts in these formats instead (a "
                          "comma-separated list); SVG and PDF keep text as text and "
                          "every bar a shape of its own",
                  .list = true},
                 kChartFormats);
const OptionEntry kChartSize = {
    .name = "--chart-size",
    .value = "WxH",
    .section = "Output",
    .help =
        "draw the charts of --charts at W x H pixels (a PDF page of W x H points; "
        "default: the window's size, 297 x 209); where the rows fit, every row is "
        "labelled"};
const OptionEntry kVersion = {
    .name = "--version", .section = "Help", .help = "print the program's name and version and exit"};

// Braced names such as {Problem} and {Bundled instances} are the very strings that the option
// entries carry as their section, so a section renamed in one place has to be renamed in the
// other.
std::string HelpText() {
  return R"(corvane-batch: Corvane's runs from the command line, many seeds at once.

Each run goes exactly the way of START in the Corvane window: the same checks,
the same seed handling, the same genetic algorithm, the same log and charts.
The same seed, problem and parameter texts give the same run as the window.

Usage: corvane-batch PROBLEM [PARAMETERS] [RUNS] [BUDGETS] [OUTPUT]
       corvane-batch PROBLEMS [LISTS] --seed N [RUNS] [BUDGETS] --out DIR [EXPERIMENT]
       corvane-batch --list-instances
{Synopses}
Problem (one of; several make an experiment, below):
{Problem}
Bundled instances: the 242 instances of the classic collections (abz5-9,
ft06/10/20, la01-40, orb01-10, swv01-20, yn1-4, ta01-80) and of Demirkol,
Mehta and Uzsoy (dmu01-80), with the best known lower and upper bounds of
their makespans, from the ScheduleOpt benchmarks
(https://github.com/ScheduleOpt/benchmarks) as of 2026-08-19, under CC BY-SA
4.0 (--bounds FILE gives newer ones). They are compiled in, and installed as
problem data files for the window's "Read File" in share/corvane/instances/
under the install prefix (/usr/share/corvane/instances/la01.dat from the
Debian package), with bounds.tsv and ATTRIBUTION beside them. ta71 ... ta80
are 100 x 20: they do not fit Corvane's 50 x 50 and are refused when run.
The large set, Da Col and Teppan's 80 instances of up to 1000 x 100 and
100 x 1000 (tai_10_10_1 ... tai_1000_100_10), is installed as data in
share/corvane/instances-large/ with its bounds.tsv; --instance finds it by
name, and only its ten of 10 x 10 fit Corvane's 50 x 50.
{Bundled instances}
Parameters, as typed into the window's fields (defaults as there; decimals
are written with a point whatever the locale):
{Parameters}  Each field given is checked as leaving it in the window checks it, then
  START's checks run. A value the window would refuse is refused with the
  window's message on standard error after the option it concerns, and the
  exit status is 2. An option that takes a value takes one (or one list,
  below).

Runs:
{Runs}
Budgets (batch only; each ends a run after the generation at which it holds,
in this order; none changes a draw, so a run ended at generation g is, up
to g, the run without it; a benchmark still stops at its optimum):
{Budgets}
Experiments:
  --benchmark, --instance and --file may be given more than once and take
  comma-separated lists (a path that is there is taken whole), and every
  parameter option takes a comma-separated list (--population 50,200
  --selection roulette,tournament): the experiment is every problem (in the
  order benchmarks, instances, files) x every combination of the lists (the
  first option varying slowest; tournament sizes only for tournaments) x
  --runs seeds, and seed r of every setup and problem is N + r. An experiment
  needs --seed N and --out DIR; every problem and every element of every
  list is checked before the first run.
{Experiments}  Progress (runs done, skipped, failed, time left) goes to standard error on
  a terminal; one summary line at the end.

Subcommands:
{Subcommands}
Output:
  one run           the log exactly as the window shows it after the run
  several runs      a line per run (seed, best makespan, generation found,
                    optimum reached) and a summary (best, median, mean and
                    worst makespan, how many runs reached the optimum); a
                    progress bar on standard error when it is a terminal.
                    Where an upper bound is known, each line shows the gap
                    of the run's best to it, (best - upper) / upper x 100 in
                    percent with one decimal, and a second summary line the
                    mean and best gap and how many runs reached the bound;
                    for a problem without known bounds, the gap to its
                    trivial lower bound, the larger of its longest job and
                    its busiest machine, labelled so. With --bounds FILE a
                    last line says which bounds the runs are measured
                    against, from where and of when
{Output}  Every output is checked before the first run. A file is written whole or
  not at all: the one it replaces stays as it was when writing fails. When
  an output fails, a run fails or a signal ends the program, the runs
  already finished are printed all the same.

Exit status:
  0       done
  1       an output could not be written
  2       refused input or a bad command line
  3       a run failed (a worker died or a run could not be completed)
  4       verify: a schedule is not valid; gantt: the schedule drawn is not
  5       merge: duplicate runs, or runs missing from the experiment
  128+N   ended by signal N (SIGINT 130, SIGTERM 143, SIGHUP 129; a reader
          that closed the pipe, SIGPIPE, 141)
  255     memory exhausted ("Memory Allocation Error!"), in the program or in
          a worker
  When runs end in more than one of these ways, the status is the first
  that applies of: 128+N for a signal that ended them, 1, 141 for a closed
  pipe, 255, 3.

Help:
{Help}
Examples:
  corvane-batch --benchmark ft06 --seed 1234
  corvane-batch --benchmark ft10 --selection tournament --runs 30 --jobs 4 --seed 100
  corvane-batch --instance la01 --generations 500 --runs 10 --trace la01.csv
  corvane-batch --instance la01 --write-problem-file la01.dat
  corvane-batch --list-instances
  corvane-batch --instance ta15 --runs 10 --seed 1 --jobs 4 --schedule ta15.csv
  corvane-batch verify --instance ta15 ta15.csv
  corvane-batch --file la01.dat --upper-bound 666 --runs 10 --seed 1
  corvane-batch --benchmark ft10 --instance la01,la02 --population 50,200 \
    --selection roulette,tournament --runs 30 --seed 1 --jobs 8 --out results
  corvane-batch merge results --csv results.csv
  corvane-batch report results --out report
  corvane-batch convert --instance ta15 --to taillard --out ta15.txt
)";
}

}  // namespace

// Only ties options to members. Texts are interpreted in Read, so that checks involving several
// options see all of them, whatever their order on the command line.
void RunsCommand::Bind(CommandOptions& options) {
  BindProblems(options, texts_);
  options.Value(kBoundsOption, bounds_);
  options.Value(kWriteProblemFile, write_problem_file_);
  options.Flag(kListInstances, list_instances_);
  options.Flag(kAll, all_);
  BindParameters(options, texts_);
  BindRuns(options, texts_);
  BindBudgets(options, texts_);
  BindRecords(options, texts_);
  options.Value(kShard, shard_);
  options.Flag(kListRuns, list_runs_);
  options.Value(kTrace, trace_);
  options.Value(kSchedule, schedule_);
  options.Flag(kJson, json_);
  options.Value(kCharts, charts_);
  options.Value(kChartFormat, chart_format_);
  options.Value(kChartSize, chart_size_);
  options.Help();
  options.Flag(kVersion, version_);
}

// Goes from single options to their combinations, and sets experiment_ last, once nothing is left
// to refuse. Whatever is wrong raises UsageError before any run.
void RunsCommand::Read() {
  if (all_ && !list_instances_)
    throw UsageError("--all lists the large set with --list-instances: give both");
  // These two need no problem, so the rest of the command line is not examined and runs_ keeps its
  // defaults.
  if (version_ || list_instances_) return;
  // A name left empty (--trace "$UNSET") names no file: refused, not passed over.
  RefuseEmptyNames({&write_problem_file_, &trace_, &schedule_, &charts_});
  DefinedExperiment defined = ReadExperimentOptions(texts_);
  // Must come before the copy into defined_ below: the problem's bounds reach the run request
  // through that copy, and a later change to defined would not.
  if (bounds_.Given()) GiveBoundsFile(defined.experiment, bounds_.Name(), bounds_.Text());
  const Experiment& experiment = defined_ = defined.experiment;
  std::optional<Shard> shard;
  if (shard_.Given()) shard = ParseShard(shard_.Text());
  // The run of one problem and one setup: the experiment's first.
  RunRequest& run = runs_.run;
  // Replaces the whole run request, so the chart settings, which are stored in the same object,
  // have to be filled in after it. Without a problem there is nothing to take, and the refusal
  // follows further down.
  if (!experiment.instances.empty()) run = RunRequestOf(experiment, 0, SetupAt(experiment.lists, 0));
  runs_.seed = defined.seed;
  runs_.runs = experiment.runs;
  runs_.jobs = JobsOf(texts_);
  if (write_problem_file_.Given()) runs_.write_problem_file = write_problem_file_.Text();
  if (trace_.Given()) runs_.trace_file = trace_.Text();
  if (schedule_.Given()) runs_.schedule_file = schedule_.Text();
  runs_.json = json_;
  if (charts_.Given()) run.charts_dir = charts_.Text();
  // --chart-format and --chart-size, which only --charts takes.
  if (chart_format_.Given()) {
    // Formats keep the order given and repeats are dropped: png,svg,png saves PNG and SVG once
    // each. One unknown element refuses the whole list.
    for (const std::string& format : ListElements(chart_format_.Text())) {
      if (std::find(kChartFormats.begin(), kChartFormats.end(), format) == kChartFormats.end())
        throw UsageError(chart_format_.Name() + " is " + Alternatives(kChartFormats) +
                         " (or a comma-separated list), not '" + format + "'");
      if (std::find(run.chart_formats.begin(), run.chart_formats.end(), format) == run.chart_formats.end())
        run.chart_formats.push_back(format);
    }
  }
  if (chart_size_.Given()) {
    run.chart_size = ParseImageSize(chart_size_.Text());
    // An empty result covers both text that is not WIDTHxHEIGHT and a side out of range, so the
    // message states the form and the limits together.
    if (!run.chart_size)
      throw UsageError(chart_size_.Name() + " is WIDTHxHEIGHT in pixels, each " +
                       std::to_string(kMinImageSide) + " to " + std::to_string(kMaxImageSide) + ", not '" +
                       chart_size_.Text() + "'");
  }
  // When both options are given without --charts, the message names --chart-size.
  if ((!run.chart_formats.empty() || run.chart_size) && run.charts_dir.empty())
    throw UsageError(std::string(run.chart_size ? "--chart-size" : "--chart-format") +
                     " tells how --charts DIR saves the charts: give --charts too");

  // Checked this late, so that a mistake in another option is told first even when the problem is
  // left out as well.
  if (experiment.instances.empty()) throw UsageError("choose a problem: --benchmark, --file or --instance");
  // JSON holds UTF-8 text only: a problem or a parameter that --json would
  // write otherwise is refused before any run (records refuse it alike).
  if (json_) {
    // Gathers the problem's text and the text of every setup option, whether typed or left at its
    // default.
    std::vector<std::string> written = {ProblemText(run)};
    for (int option = 0; option < kSetupOptionCount; ++option)
      written.push_back(ParameterText(run.parameters, SetupOption(option)));
    for (const std::string& text : written)
      if (!IsUtf8(text))
        throw UsageError("--json: " + PrintablePath(text) + " is not UTF-8 text, which JSON holds only");
  }
  // Several problems or setups, records, a shard or an experiment file:
  // the runs are an experiment's.
  bool several = experiment.instances.size() > 1 || !experiment.out_dir.empty() || shard || list_runs_ ||
                 !defined.file.empty() || experiment.record_trace;
  // One parameter with two values is enough: --population 50,200 makes two setups, and so an
  // experiment, even for a single problem.
  for (const std::vector<std::string>& texts : experiment.lists.texts) several = several || texts.size() > 1;
  // One problem with one setup is done here. With experiment_ left empty, Run takes the path of
  // plain runs, where --seed may be missing and the single-problem outputs are allowed.
  if (!several) return;
  // One element spells out std::pair so that the list has a type; the others follow it. The first
  // output found given is the one the message names.
  for (const auto& [option, given] : {std::pair{"--trace", !runs_.trace_file.empty()},
                                      {"--schedule", !runs_.schedule_file.empty()},
                                      {"--json", runs_.json},
                                      {"--charts", !run.charts_dir.empty()},
                                      {"--write-problem-file", !runs_.write_problem_file.empty()}})
    if (given)
      throw UsageError(std::string(option) +
                       " is an output of one problem and setup; an experiment writes a record per run "
                       "(merge them with corvane-batch merge)");
  // Also reached by --list-runs, --shard or --record-trace alone, since each of them makes the
  // command line an experiment's.
  if (experiment.out_dir.empty()) throw UsageError("an experiment writes a record per run: give --out DIR");
  if (!defined.seed)
    throw UsageError("an experiment needs --seed N, so that the same command makes the same runs");
  RefuseControlCharacters(defined);
  // From here on the command is an experiment. The number of jobs is copied because runs_ is not
  // used on that path.
  experiment_ = ExperimentRequest{experiment, shard, list_runs_, runs_.jobs};
}

// With both --version and --list-instances given, only the version is printed.
int RunsCommand::Run(std::ostream& out, std::ostream& err) const {
  if (version_) {
    out << "corvane-batch " CORVANE_VERSION "\n";
    return FlushStandardOutput(out, err);
  }
  if (list_instances_) return ListInstances(all_, out, err);
  return experiment_ ? RunExperimentProgram(*experiment_, out, err) : RunRunsProgram(runs_, out, err);
}

// The answer depends on Read: before it, and for plain runs, this is the table's word for the
// command.
std::string_view RunsCommand::Name() const { return experiment_ ? "experiment" : kRunsCommand.name; }

// False for the four uses that print or write something and make no run.
bool RunsCommand::StartsWorkers() const {
  return !version_ && !list_instances_ && !list_runs_ && runs_.write_problem_file.empty();
}

// The worker's side of the pool. It reads pairs of run number and seed, such as 3 103, until the
// stream ends or holds no further pair, and answers each with a message, flushed before the next
// pair is read so that the parent hears of a run as soon as it is over.
int RunsCommand::RunWorker(const WorkerSetup& setup, std::istream& commands, std::ostream& records) const {
  if (experiment_)
    return RunExperimentWorker(experiment_->experiment, setup.keep_generations, commands, records);
  const RunRequest& run_request = runs_.run;
  // Prepared and checked once for all of the worker's runs. A worker gets only a command line, so
  // it repeats the parent's preparation instead of receiving its result.
  const RunProblem problem = CheckBeforeRuns(run_request, PrepareRun(run_request));
  int run = 0, seed = 0;
  while (commands >> run >> seed) {
    // The budgets are used as they come: a target named after a bound was already resolved by the
    // parent, in WithTarget, before it wrote the worker's arguments.
    const RunResult result = RunOnce(run_request, problem, run_request.budgets, run, seed,
                                     setup.keep_generations, setup.keep_schedules);
    WriteWorkerMessage(records, result);
    if (FlushError(records) != 0) return kOutputFailed;  // the parent is gone
  }
  return kDone;
}

// Writes a run request back as the options that Read understands, so that a worker ends up with
// the same request. A new setting that affects a run or its charts must be added here as well, or
// workers would run without it. Fields not typed into are left out, which keeps them untyped for
// the worker too; problem_path is used only when the problem is not a benchmark.
std::vector<std::string> WorkerArguments(const RunRequest& run, const std::string& problem_path) {
  std::vector<std::string> args = {ProblemOption(run.source)};
  args.push_back(run.source == ProblemSource::Benchmark ? ProblemText(run) : problem_path);
  // The fields typed into, then the selection.
  for (int option = 0; option < kSetupOptionCount; ++option)
    if (kParameterRows[option].field >= 0 && run.typed[option])
      args.insert(args.end(),
                  {kParameterRows[option].option, ParameterText(run.parameters, SetupOption(option))});
  // Passed every time, typed or not, unlike the fields above it.
  args.insert(args.end(),
              {kParameterRows[kSelectionOption].option, ParameterText(run.parameters, kSelectionOption)});
  const std::vector<std::string> budgets = BudgetArguments(run.budgets);
  args.insert(args.end(), budgets.begin(), budgets.end());
  if (!run.charts_dir.empty()) args.insert(args.end(), {"--charts", run.charts_dir});
  if (!run.chart_formats.empty()) args.insert(args.end(), {"--chart-format", Joined(run.chart_formats, ",")});
  // Written in the form that ParseImageSize reads: a width of 800 and a height of 600 give
  // 800x600.
  if (run.chart_size)
    args.insert(args.end(), {"--chart-size", std::to_string(run.chart_size->width) + "x" +
                                                 std::to_string(run.chart_size->height)});
  return args;
}

namespace {

// Two outputs on one file, by one name or through links, would leave only
// the one written last: refused before any run.
void RefuseOutputsOnOneFile(const RunsRequest& request) {
  if (request.trace_file.empty() || request.schedule_file.empty()) return;
  const std::optional<FilePlace> trace = PlaceOfOutput(request.trace_file);
  // The test of trace itself is needed, because two empty places would compare as equal and refuse
  // outputs that have nothing in common.
  if (trace && trace == PlaceOfOutput(request.schedule_file))
    throw UsageError("--schedule " + PrintablePath(request.schedule_file) + " is the file of --trace " +
                     PrintablePath(request.trace_file) + " too; give each output a file of its own");
}

// Every output is checked before the first run, the charts folder made.
bool OutputsCanBeWritten(const RunsRequest& request, const std::ostream& out, std::ostream& err) {
  // Standard output comes first because the finished runs are printed there whatever other outputs
  // are asked for.
  if (const int reason = UnwritableReason(out)) {
    err << "corvane-batch: standard output: " << std::strerror(reason) << '\n';
    return false;
  }
  // Moved on before each check, so that the one handler below can name the option whose output
  // failed.
  const char* option = "--trace";
  try {
    if (!request.trace_file.empty()) CheckOutputFile(request.trace_file);
    option = "--schedule";
    if (!request.schedule_file.empty()) CheckOutputFile(request.schedule_file);
    option = "--charts";
    // Last, because it leaves something behind: no folder is made when standard output, the trace
    // or the schedule file is refused.
    if (!request.run.charts_dir.empty()) MakeOutputFolder(request.run.charts_dir);
  } catch (const OutputError& e) {
    err << "corvane-batch: " << option << ": " << e.what() << '\n';
    return false;
  }
  return true;
}

// The finished runs on standard output, then in the trace and schedule
// files, each output written whatever became of the others; the status.
int WriteOutputs(const RunsRequest& request, const std::vector<RunResult>& runs, std::ostream& out,
                 std::ostream& err) {
  // Without a finished run nothing is written, not even an empty JSON document or a header;
  // MakeRuns finds the status from what ended the runs.
  if (runs.empty()) return kDone;
  // The choice goes by the runs asked for, not those finished: if a signal leaves 1 of 10, it is
  // still shown as a table.
  if (request.json) {
    WriteJson(out, request, runs);
  } else if (request.runs == 1) {
    WriteLog(out, runs.front());
  } else {
    WriteTable(out, request, runs);
  }
  // A failure here is only remembered. The files are still tried, so that a closed pipe does not
  // cost the user the trace or the schedules.
  int status = FlushStandardOutput(out, err);
  // Writes one file and folds its result into status. A closed pipe on standard output (141)
  // followed by a failed trace file (1) ends as 1; the other way round, 1 stays.
  const auto write_file = [&](const char* option, const std::string& path, const TextPieces& pieces) {
    try {
      WriteOutputFileInPieces(path, pieces);
    } catch (const OutputError& e) {
      // A closed pipe's quiet end gives way to a failure already told.
      const int failed = OutputFailureStatus(e, option, err);
      if (status == kDone || failed == kOutputFailed) status = failed;
    }
  };
  // WriteTrace is handed the writer itself, so the trace of many runs need not be put together in
  // memory first, as the schedules are.
  if (!request.trace_file.empty()) {
    write_file("--trace", request.trace_file, [&](const auto& write) { WriteTrace(write, runs); });
  }
  if (!request.schedule_file.empty()) {
    std::vector<SeedSchedule> schedules;
    // Each schedule goes with its run's seed, which is how verify and gantt tell the schedules of
    // one file apart.
    for (const RunResult& run : runs) schedules.push_back({run.seed, run.schedule});
    std::ostringstream csv;
    WriteScheduleCsv(csv, schedules);
    write_file("--schedule", request.schedule_file,
               [text = std::move(csv).str()](const auto& write) { write(text); });
  }
  return status;
}

// The request with a target bound made that bound of the problem.
RunsRequest WithTarget(RunsRequest request) {
  // Changes the copy taken by value; the caller's request keeps the target as it was given.
  request.run.budgets = ResolvedBudgets(request.run.budgets, request.run.bounds, ProblemText(request.run));
  return request;
}

// Runs the workers, writes what they finished and picks the status. Expects a request whose target
// is resolved and whose outputs are checked. The problem must stay alive until the workers are
// done, since they are given its path.
int MakeRuns(const RunsRequest& request, const std::optional<MemoryFile>& problem, std::ostream& out,
             std::ostream& err) {
  // Without --seed the first seed comes from the clock, as in the window.
  std::optional<int> first_seed = request.seed;
  // SetRandomSeed leaves its result in the global RandomSeed, which has to be read before anything
  // else draws a new one.
  if (!first_seed) {
    SetRandomSeed();
    first_seed = RandomSeed;
  }
  // One seed per run, counted from the first. The two Shows answers tell the workers whether to
  // keep generations and schedules, which they need not send when no output uses them.
  const WorkerJob job{WorkerArguments(request.run, problem ? problem->Path() : ""),
                      CountedRuns(request.runs, *first_seed),
                      request.jobs,
                      request.ShowsGenerations(),
                      request.ShowsSchedules(),
                      request.run.problem_name};
  // A single run shows no progress.
  RunProgress progress(request.runs > 1 ? stderr : nullptr);
  // Holds the selected and finished runs for the progress line; selected is fixed here and made
  // follows the workers.
  RunTally tally;
  tally.selected = request.runs;
  // Set up before any worker starts, so that a signal arriving during the runs is noted and the
  // finished ones can still be written.
  const SignalWatch watch;
  WorkerEvents events;
  // The number passed is the total so far, so it is assigned and not added.
  events.progress = [&](int done) {
    tally.made = done;
    progress.Show(tally);
  };
  // The progress line is taken away first, or the message would be written into it; the next
  // progress event shows it again.
  events.tell = [&](const std::string& message) {
    progress.Hide();
    err << message << '\n';
  };
  const WorkerOutcome outcome = RunInWorkers(job, watch, events);
  progress.Hide();
  // Written before the signal or any failure is looked at, because finished runs are to be printed
  // however the program ends.
  const int written = WriteOutputs(request, outcome.finished, out, err);
  // The order of these tests is the order of statuses promised in the help text. A signal comes
  // first: SIGINT, number 2, gives 130.
  if (const int signal = watch.Caught()) {
    err << "corvane-batch: ended by signal " << signal << " (" << strsignal(signal) << "); "
        << outcome.finished.size() << " of " << request.runs << " runs finished\n";
    return kEndedBySignal + signal;
  }
  // Stands before written, which may only be the status of a closed pipe; a worker's failure to
  // write has to win over that.
  if (outcome.output_failed) return kOutputFailed;
  if (written != kDone) return written;
  // Memory comes before a failed run, so that running out of it is told by its own status even
  // when other runs failed too.
  if (outcome.memory_exhausted) return kMemoryExhausted;
  return outcome.failed ? kRunFailed : kDone;
}

}  // namespace

// Does everything that can refuse the command, from the cheapest step without side effects to the
// making of the charts folder, and only then starts the runs.
int RunRunsProgram(const RunsRequest& request, std::ostream& out, std::ostream& err) {
  const PreparedRun prepared = PrepareRun(request.run);
  // Leaves before CheckBeforeRuns, so the checks made for running do not apply to a problem that
  // is only written out.
  if (!request.write_problem_file.empty()) {
    try {
      WriteOutputFile(request.write_problem_file, prepared.DataText());
    } catch (const OutputError& e) {
      return OutputFailureStatus(e, "--write-problem-file", err);
    }
    return kDone;
  }
  const RunProblem problem = CheckBeforeRuns(request.run, prepared);
  // The window's charts hold what the window holds.
  if (!request.run.charts_dir.empty())
    if (const std::string defect = ProblemGridDefect(prepared.cells, ProblemRoom::kWindow); !defect.empty())
      throw Refusal("--charts", {defect});
  // A run that memory cannot hold, with as many at a time as there are
  // workers, is refused before any.
  const std::int32_t population = StrToInt(request.run.parameters.Population);
  // Counts the runs that can be under way together: 8 jobs for 3 runs make 3. The message is put
  // on the population option, whose value goes into the estimate.
  if (const std::string refusal =
          MemoryRefusal(request.run.problem_name, kParameterRows[kPopulationOption].option, population,
                        problem, std::min(request.jobs, request.runs));
      !refusal.empty())
    throw UsageError(refusal);
  // A target that cannot be resolved refuses the command before any
  // output is checked, so that no charts folder is made for it.
  RunsRequest resolved = WithTarget(request);
  // Comes after the target is resolved, so that a target named after a bound is never taken from
  // the trivial one, which serves only to show a gap.
  if (!resolved.run.bounds.Known()) resolved.run.bounds.trivial_lower = prepared.TrivialLowerBound();
  if (request.run.source == ProblemSource::Instance)
    resolved.problem_format = InstanceFormName(prepared.form);
  // Raises UsageError, and so has to run before the next check, which may already create the
  // charts folder.
  RefuseOutputsOnOneFile(resolved);
  if (!OutputsCanBeWritten(resolved, out, err)) return kOutputFailed;
  // Passes on the resolved request, not the original, because the workers' arguments are written
  // from it.
  return MakeRuns(resolved, prepared.input, out, err);
}

// One factory serves plain runs and experiments alike; which of them it is shows only after Read.
const CommandEntry kRunsCommand = {
    "runs",   "the runs of one problem and one setup, or an experiment's",
    "",       false,
    HelpText, []() -> std::unique_ptr<Command> { return std::make_unique<RunsCommand>(); }};
