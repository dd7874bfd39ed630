// The command line of corvane-batch, read with CLI11.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "main_window/parameter_fields.h"

enum class ProblemSource { None, Benchmark, File, Instance };

// The options that type into the window's parameter fields, in the fields'
// order (Population Size ... Tournament Size).
struct FieldOption {
  const char* name;
  std::string ParameterTexts::*text;
};
inline constexpr std::size_t kFieldOptionCount = 6;
extern const FieldOption kFieldOptions[kFieldOptionCount];

struct BatchOptions {
  ProblemSource source = ProblemSource::None;
  int benchmark = -1;              // index into kBenchmarkInstances
  std::string problem_path;        // --file or --instance
  std::string write_problem_file;  // --write-problem-file: convert, do not run

  // The parameter fields' texts, as typed; the window's defaults.
  ParameterTexts parameters;
  // Which of kFieldOptions were given: those fields are left as a user
  // leaves them, with their exit checks.
  std::array<bool, kFieldOptionCount> typed{};

  std::optional<int> seed;  // the first run's seed; else from the clock
  int runs = 1;
  int jobs = 1;
  std::string trace_file;  // CSV of every generation of every run
  bool json = false;
  std::string charts_dir;  // BMP and PNG of the three charts per run
  bool help = false;

  // Whether an output shows every generation of every run.
  bool ShowsGenerations() const { return json || !trace_file.empty(); }
};

// A command line that cannot be carried out; the text says why.
class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

BatchOptions ParseBatchOptions(const std::vector<std::string>& args);

// The option that chose the problem: "--benchmark", "--file" or "--instance".
const char* ProblemOption(ProblemSource source);

// The command line that gives a worker process the same problem, read from
// problem_path (a benchmark is named), the same parameter texts and charts.
std::vector<std::string> WorkerArguments(const BatchOptions& options, const std::string& problem_path);

// The selection methods' names on the command line, by SelectionMethodIndex.
extern const char* const kSelectionNames[3];

std::string BatchHelpText();
