#include "batch/batch_options.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"

const char* const kSelectionNames[3] = {"roulette", "tournament", "random"};

namespace {

int WholeNumber(const std::string& option, const std::string& text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + text + "'");
  return value;
}

void SetSource(BatchOptions& options, ProblemSource source) {
  if (options.source != ProblemSource::None)
    throw UsageError("choose one problem: --benchmark, --file or --instance");
  options.source = source;
}

}  // namespace

BatchOptions ParseBatchOptions(const std::vector<std::string>& args) {
  BatchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
      return args[++i];
    };
    if (option == "--help" || option == "-h") {
      options.help = true;
    } else if (option == "--benchmark") {
      SetSource(options, ProblemSource::Benchmark);
      const std::string& name = value();
      options.benchmark = BenchmarkIndex(name.c_str());
      if (options.benchmark < 0) throw UsageError("--benchmark is ft06, ft10 or ft20, not '" + name + "'");
    } else if (option == "--file") {
      SetSource(options, ProblemSource::File);
      options.problem_path = value();
    } else if (option == "--instance") {
      SetSource(options, ProblemSource::Instance);
      options.problem_path = value();
    } else if (option == "--write-problem-file") {
      options.write_problem_file = value();
    } else if (option == "--population") {
      options.parameters.Population = value();
    } else if (option == "--generations") {
      options.parameters.Generations = value();
    } else if (option == "--crossover") {
      options.parameters.Crossover = value();
    } else if (option == "--mutation") {
      options.parameters.Mutation = value();
    } else if (option == "--elite") {
      options.parameters.Elite = value();
    } else if (option == "--tournament") {
      options.parameters.Tournament = value();
    } else if (option == "--selection") {
      const std::string& method = value();
      const auto known = std::find(std::begin(kSelectionNames), std::end(kSelectionNames), method);
      if (known == std::end(kSelectionNames))
        throw UsageError("--selection is roulette, tournament or random, not '" + method + "'");
      options.parameters.Selection = std::int32_t(known - std::begin(kSelectionNames));
    } else if (option == "--seed") {
      options.seed = WholeNumber(option, value(), 0, kSeedCount - 1);
    } else if (option == "--runs") {
      options.runs = WholeNumber(option, value(), 1, kSeedCount);
    } else if (option == "--jobs") {
      options.jobs = WholeNumber(option, value(), 1, 256);
    } else if (option == "--trace") {
      options.trace_file = value();
    } else if (option == "--json") {
      options.json = true;
    } else if (option == "--charts") {
      options.charts_dir = value();
    } else if (option == "--worker") {
      const std::string& list = value();
      for (std::size_t from = 0; from <= list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        options.worker_runs.push_back(
            WholeNumber(option, list.substr(from, comma - from), 0, kSeedCount - 1));
        from = comma + 1;
      }
    } else {
      throw UsageError("unknown option '" + option + "'");
    }
  }
  if (options.help) return options;
  if (options.source == ProblemSource::None)
    throw UsageError("choose a problem: --benchmark, --file or --instance");
  return options;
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
                              optimum stop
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
  A value the window would refuse is refused with the window's message on
  standard error, and the exit status is 2.

Runs:
  --seed N          the first run's seed, 0 ... 59999 (default: from the clock,
                    as in the window)
  --runs K          K runs with the seeds N, N+1, ... (after 59999 comes 0;
                    default 1)
  --jobs J          spread the runs over J processes (default 1); the results
                    come in seed order whatever J is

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
                    as BMP (as the window saves them) and PNG

Exit status: 0 done; 1 an output could not be written; 2 a refusal or a bad
command line.

Examples:
  corvane-batch --benchmark ft06 --seed 1234
  corvane-batch --benchmark ft10 --selection tournament --runs 30 --jobs 4 --seed 100
  corvane-batch --instance la01.txt --generations 500 --runs 10 --trace la01.csv
  corvane-batch --instance la01.txt --write-problem-file la01.dat
)";
}
