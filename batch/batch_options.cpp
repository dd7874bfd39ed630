#include "batch/batch_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <map>

#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"
#include "platform/conversions.h"
#include "platform/exceptions.h"

const char* const kSelectionNames[3] = {"roulette", "tournament", "random"};

const FieldOption kFieldOptions[kFieldOptionCount] = {
    {"--population", &ParameterTexts::Population}, {"--generations", &ParameterTexts::Generations},
    {"--crossover", &ParameterTexts::Crossover},   {"--mutation", &ParameterTexts::Mutation},
    {"--elite", &ParameterTexts::Elite},           {"--tournament", &ParameterTexts::Tournament},
};

namespace {

// The options that take a value, besides the field options.
constexpr const char* kValueOptions[] = {"--benchmark", "--file",  "--instance", "--write-problem-file",
                                         "--selection", "--seed",  "--runs",     "--jobs",
                                         "--trace",     "--charts"};

// What the whole-number fields accept (blanks around, a sign), in a range.
int WholeNumber(const std::string& option, const std::string& text, int low, int high) {
  int value = low - 1;
  try {
    value = StrToInt(text);
  } catch (const EConvertError&) {
  }
  if (value < low || value > high)
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + text + "'");
  return value;
}

// The command line as CLI11 reads it: the flags set, and every text each
// value option was given, in order. An option that takes one value and was
// given more is refused here; an option that takes a list would split its
// texts instead.
class CommandLine {
 public:
  explicit CommandLine(BatchOptions& options) : app_("corvane-batch") {
    app_.set_help_flag();  // --help prints BatchHelpText
    app_.allow_extras();   // refused below with the program's own message
    app_.add_flag("--help,-h", options.help);
    app_.add_flag("--json", options.json);
    for (const char* name : kValueOptions) AddValueOption(name);
    for (const FieldOption& field : kFieldOptions) AddValueOption(field.name);
  }

  void Parse(const std::vector<std::string>& args) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
    try {
      app_.parse(reversed);
    } catch (const CLI::ArgumentMismatch&) {
      // A value option takes whatever follows it, so only the last
      // argument can be one without its value.
      throw UsageError(args.back() + " needs a value");
    } catch (const CLI::ParseError& e) {
      throw UsageError(e.what());
    }
    if (!app_.remaining().empty()) throw UsageError("unknown option '" + app_.remaining().front() + "'");
    for (const auto& [name, texts] : texts_)
      if (texts.size() > 1) throw UsageError(name + " is given more than once; it takes one value");
  }

  // The option's text, or nullptr when it was not given.
  const std::string* Text(const std::string& name) const {
    const std::vector<std::string>& texts = texts_.at(name);
    return texts.empty() ? nullptr : &texts.front();
  }

 private:
  void AddValueOption(const std::string& name) {
    app_.add_option(name, texts_[name])->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }

  CLI::App app_;
  std::map<std::string, std::vector<std::string>> texts_;
};

}  // namespace

const char* ProblemOption(ProblemSource source) {
  switch (source) {
    case ProblemSource::Benchmark:
      return "--benchmark";
    case ProblemSource::File:
      return "--file";
    case ProblemSource::Instance:
      return "--instance";
    case ProblemSource::None:
      break;
  }
  return "";
}

BatchOptions ParseBatchOptions(const std::vector<std::string>& args) {
  BatchOptions options;
  CommandLine command_line(options);
  command_line.Parse(args);

  for (const ProblemSource source :
       {ProblemSource::Benchmark, ProblemSource::File, ProblemSource::Instance}) {
    const std::string* text = command_line.Text(ProblemOption(source));
    if (!text) continue;
    if (options.source != ProblemSource::None)
      throw UsageError("choose one problem: --benchmark, --file or --instance");
    options.source = source;
    options.problem_path = *text;
  }
  if (options.source == ProblemSource::Benchmark) {
    options.benchmark = BenchmarkIndex(options.problem_path.c_str());
    if (options.benchmark < 0)
      throw UsageError("--benchmark is ft06, ft10 or ft20, not '" + options.problem_path + "'");
    options.problem_path.clear();
  }
  for (std::size_t i = 0; i < kFieldOptionCount; ++i) {
    const std::string* text = command_line.Text(kFieldOptions[i].name);
    if (!text) continue;
    options.parameters.*kFieldOptions[i].text = *text;
    options.typed[i] = true;
  }
  if (const std::string* method = command_line.Text("--selection")) {
    const auto known = std::find(std::begin(kSelectionNames), std::end(kSelectionNames), *method);
    if (known == std::end(kSelectionNames))
      throw UsageError("--selection is roulette, tournament or random, not '" + *method + "'");
    options.parameters.Selection = std::int32_t(known - std::begin(kSelectionNames));
  }
  if (const std::string* text = command_line.Text("--seed"))
    options.seed = WholeNumber("--seed", *text, 0, kSeedCount - 1);
  if (const std::string* text = command_line.Text("--runs"))
    options.runs = WholeNumber("--runs", *text, 1, kSeedCount);
  if (const std::string* text = command_line.Text("--jobs"))
    options.jobs = WholeNumber("--jobs", *text, 1, 256);
  if (const std::string* text = command_line.Text("--write-problem-file")) options.write_problem_file = *text;
  if (const std::string* text = command_line.Text("--trace")) options.trace_file = *text;
  if (const std::string* text = command_line.Text("--charts")) options.charts_dir = *text;

  if (options.help) return options;
  if (options.source == ProblemSource::None)
    throw UsageError("choose a problem: --benchmark, --file or --instance");
  return options;
}

std::vector<std::string> WorkerArguments(const BatchOptions& options, const std::string& problem_path) {
  std::vector<std::string> args = {ProblemOption(options.source)};
  args.push_back(options.source == ProblemSource::Benchmark ? kBenchmarkInstances[options.benchmark].Name
                                                            : problem_path);
  for (std::size_t i = 0; i < kFieldOptionCount; ++i)
    if (options.typed[i])
      args.insert(args.end(), {kFieldOptions[i].name, options.parameters.*kFieldOptions[i].text});
  args.insert(args.end(), {"--selection", kSelectionNames[options.parameters.Selection]});
  if (!options.charts_dir.empty()) args.insert(args.end(), {"--charts", options.charts_dir});
  return args;
}
std::string BatchHelpText() {
  return R"(corvane-batch: Corvane's runs from the command line, many seeds at once.

Each run goes exactly the way of START in the Corvane window: the same checks,
the same seed handling, the same genetic algorithm, the same log and charts.
The same seed, problem and parameter texts give the same run as the window.

Usage: corvane-batch PROBLEM [PARAMETERS] [RUNS] [OUTPUT]

Problem (one of):
  --benchmark ft06|ft10|ft20  a built-in benchmark, as choosing it in the window:
                              the run stops at its known optimum
  --file PATH                 a problem data file, read as "Read File" reads it
                              (rows "[machine,time,machine,time,...]"); no
                              optimum stop. A pipe or /dev/stdin is read once;
                              a device and more than 1 MiB are refused
  --instance PATH             the standard form of benchmark collections:
                              "jobs machines", then a line per job of
                              machine-time pairs; lines starting with # are
                              comments. It must be a proper problem: every job
                              visits every machine once
  --write-problem-file OUT    write the chosen problem as a problem data file
                              that the window can open, and run nothing

Parameters, as typed into the window's fields (defaults as there; decimals
are written with a point whatever the locale):
  --population 50   --generations 200   --crossover 0.6   --mutation 0.02
  --elite 0.03      --selection roulette|tournament|random   --tournament 10
  Each field given is checked as leaving it in the window checks it, then
  START's checks run. A value the window would refuse is refused with the
  window's message on standard error after the option it concerns, and the
  exit status is 2. An option that takes a value takes one.

Runs:
  --seed N          the first run's seed, 0 ... 59999 (default: from the clock,
                    as in the window)
  --runs K          K runs with the seeds N, N+1, ... (after 59999 comes 0;
                    default 1)
  --jobs J          make the runs in J worker processes (default 1); the
                    results come in seed order whatever J is

Output:
  one run           the log exactly as the window shows it after the run
  several runs      a line per run (seed, best makespan, generation found,
                    optimum reached) and a summary (best, median, mean and
                    worst makespan, how many runs reached the optimum); a
                    progress bar on standard error when it is a terminal
  --trace FILE      CSV: run seed, generation, best and average makespan of
                    every generation of every run
  --json            everything above as JSON on standard output
  --charts DIR      the convergence chart and both Gantt charts of each run,
                    as BMP (as the window saves them) and PNG; DIR is made
                    when missing
  Every output is checked before the first run. A file is written whole or
  not at all: the one it replaces stays as it was when writing fails. When
  an output fails, a run fails or a signal ends the program, the runs
  already finished are printed all the same.

Exit status:
  0       done
  1       an output could not be written
  2       refused input or a bad command line
  3       a run failed (a worker died or a run could not be completed)
  128+N   ended by signal N (SIGINT 130, SIGTERM 143, SIGHUP 129; a reader
          that closed the pipe, SIGPIPE, 141)
  255     memory exhausted ("Memory Allocation Error!")

Examples:
  corvane-batch --benchmark ft06 --seed 1234
  corvane-batch --benchmark ft10 --selection tournament --runs 30 --jobs 4 --seed 100
  corvane-batch --instance la01.txt --generations 500 --runs 10 --trace la01.csv
  corvane-batch --instance la01.txt --write-problem-file la01.dat
)";
}
