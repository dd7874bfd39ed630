// One run of corvane-batch: START in the window, which is never shown.
#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/posix/memory_file.h"
#include "batch/vocabulary/run_request.h"
#include "engine/run_budget.h"
#include "library/instance_forms.h"
#include "library/schedule_export.h"

struct RunResult {
  int run = 0;  // 0 ... runs - 1
  int seed = 0;
  int best = 0;        // best makespan of the run
  int generation = 0;  // first generation that reached it
  bool optimum_reached = false;
  std::vector<std::string> log;              // the log as the window shows it after the run
  std::vector<GenerationPoint> trace;        // every generation, when an output shows them
  WatchedRun watch;                          // why it stopped, and when it first reached its best
  std::vector<ScheduledOperation> schedule;  // the best schedule, when a record holds it
};

// The window would not take an input: the option it concerns and the
// messages, as the window shows them (or the reason the input was refused).
class Refusal : public std::runtime_error {
 public:
  Refusal(std::string concerned, std::vector<std::string> shown);
  std::string option;
  std::vector<std::string> messages;
};

// Writes each message after "corvane-batch: " and the option.
void WriteRefusal(std::ostream& err, const Refusal& refusal);

// START showed a message instead of completing the run (it has been written
// to the error stream already).
class RunFailure : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Puts the chosen problem into the window's grid as the window itself does
// (the benchmark chosen, the file read by "Read File"'s reader, each read
// exactly once), types the parameter texts into the fields and leaves each
// field typed into, as a user does, so that its exit check runs. Returns the
// problem as worker processes read it (nothing for a benchmark); form, when
// given, is set to the form an --instance's file was read in. Raises
// Refusal.
std::optional<MemoryFile> PrepareWindow(const RunRequest& run_request, InstanceForm* form = nullptr);

// START's checks alone; raises Refusal with what they showed.
void CheckBeforeRuns(const RunRequest& run_request);

// Presses START with the seed installed in place of the clock's, watched
// under the budgets (RunWatch), and collects the log the window shows, with
// every generation when keep_generations. The window shows each generation
// only when the options save charts. Run after CheckBeforeRuns: a message
// START still shows goes to err at once (the window may end the program
// right after it, as for "Memory Allocation Error!"), and then RunFailure is
// raised. Memory exhausted in the run raises std::bad_alloc.
RunResult RunOnce(const RunRequest& run_request, const Budgets& budgets, int run, int seed,
                  bool keep_generations, std::ostream& err);

// The best schedule of the run just made: the one the Gantt charts show.
std::vector<ScheduledOperation> RunSchedule();

// The three charts as they are after the run, as BMP and PNG files named
// after the problem and the seed (ChartFileName), or in the formats and at
// the size of --chart-format and --chart-size, each replacing whatever is at
// its name, a link too. Raises Exception when a file cannot be created.
void SaveCharts(const RunRequest& run_request, const std::string& problem, int seed);

// Reads the problem data file into the window's grid, once, with the
// window's reader, as "Read File" does; returns its bytes as worker
// processes read them. Raises Refusal for --file.
MemoryFile ReadFileIntoGrid(const std::string& path);
