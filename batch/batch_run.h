// One run of corvane-batch: START in the window, which is never shown.
#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/batch_options.h"

struct GenerationPoint {
  int generation;
  int best;        // the generation's best makespan
  double average;  // its mean makespan (a 32-bit float)
};

struct RunResult {
  int run = 0;  // 0 ... runs - 1
  int seed = 0;
  int best = 0;        // best makespan of the run
  int generation = 0;  // first generation that reached it
  bool optimum_reached = false;
  std::vector<std::string> log;        // the log as the window shows it after the run
  std::vector<GenerationPoint> trace;  // every generation
};

// The window would not run: its messages, as it shows them.
class Refusal : public std::runtime_error {
 public:
  explicit Refusal(std::vector<std::string> shown);
  std::vector<std::string> messages;
};

// Puts the chosen problem into the window's grid as the window itself does
// (the benchmark chosen, the file read by "Read File"'s reader) and types the
// parameters into its fields. Raises Refusal, or ProblemFormatError for an
// --instance that is not a proper problem.
void PrepareWindow(const BatchOptions& options);

// START's checks alone; raises Refusal with what they showed.
void CheckBeforeRuns();

// Presses START with the seed installed in place of the clock's (none: from
// the clock) and collects what the window shows. Run after CheckBeforeRuns:
// a message START still shows goes to err at once (the window may end the
// program right after it, as for "Memory Allocation Error!"), and then
// Refusal is raised without messages.
RunResult RunOnce(const BatchOptions& options, int run, std::optional<int> seed, std::ostream& err);

// The three charts as they are after the run, as BMP and PNG files named
// after the seed. Raises Exception when a file cannot be created.
void SaveCharts(const std::string& folder, int seed);
