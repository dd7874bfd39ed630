// The command line of corvane-batch.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

enum class ProblemSource { None, Benchmark, File, Instance };

struct BatchOptions {
  ProblemSource source = ProblemSource::None;
  int benchmark = -1;              // 0 ft06, 1 ft10, 2 ft20
  std::string problem_path;        // --file or --instance
  std::string write_problem_file;  // --write-problem-file: convert, do not run

  // The parameter fields' texts, as typed; the window's defaults.
  std::string population = "50";
  std::string generations = "200";
  std::string crossover = "0.6";
  std::string mutation = "0.02";
  std::string elite = "0.03";
  int selection = 0;  // 0 roulette, 1 tournament, 2 random
  std::string tournament = "10";

  std::optional<int> seed;  // the first run's seed; else from the clock
  int runs = 1;
  int jobs = 1;
  std::string trace_file;  // CSV of every generation of every run
  bool json = false;
  std::string charts_dir;  // BMP and PNG of the three charts per run
  bool help = false;

  // Internal: a worker process runs these run numbers and reports records.
  std::vector<int> worker_runs;
};

// A command line that cannot be carried out; the text says why.
class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

BatchOptions ParseBatchOptions(const std::vector<std::string>& args);
std::string BatchHelpText();
