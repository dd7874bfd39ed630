// The command line of corvane-batch.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "main_window/parameter_fields.h"

enum class ProblemSource { None, Benchmark, File, Instance };

struct BatchOptions {
  ProblemSource source = ProblemSource::None;
  int benchmark = -1;              // index into kBenchmarkInstances
  std::string problem_path;        // --file or --instance
  std::string write_problem_file;  // --write-problem-file: convert, do not run

  // The parameter fields' texts, as typed; the window's defaults.
  ParameterTexts parameters;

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

// The selection methods' names on the command line, by SelectionMethodIndex.
extern const char* const kSelectionNames[3];

std::string BatchHelpText();
