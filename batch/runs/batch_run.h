// One run of corvane-batch on the engine: the problem read as the window
// reads it, the window's checks in the window's order and words, and the
// window's run, draw for draw, at any size and without the window.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/posix/memory_file.h"
#include "batch/vocabulary/run_request.h"
#include "engine/run.h"
#include "engine/run_budget.h"
#include "library/instance_forms.h"
#include "library/schedule_export.h"
#include "platform/grid_texts.h"

struct RunResult {
  int run = 0;  // 0 ... runs - 1
  int seed = 0;
  int best = 0;        // best makespan of the run
  int generation = 0;  // first generation that reached it
  bool optimum_reached = false;
  std::vector<std::string> log;              // the log as the window shows it after the run
  std::vector<GenerationPoint> trace;        // every generation, when an output shows them
  WatchedRun watch;                          // why it stopped, and when it first reached its best
  std::vector<ScheduledOperation> schedule;  // the run's best schedule, when an output holds it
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

// A run's problem could not be made (it has been written to the error
// stream already).
class RunFailure : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A run request's problem, read once, as the window would hold it.
struct PreparedRun {
  // The problem's cells as the window's grid would hold them: a problem data
  // file's as its reader leaves them, START's checks still to come (a
  // benchmark's and an instance's are made from their operations).
  GridTexts cells;
  std::optional<RunProblem> problem;  // a benchmark's or an instance's
  std::string name;                   // an instance's name (ChosenInstance::name); else empty
  std::optional<MemoryFile> input;    // the problem as worker processes read it (nothing for a benchmark)
  InstanceForm form = InstanceForm::Standard;  // the form an --instance's file was read in

  // The problem as its data file holds it, a line "[m,t,m,t,...,]" per job,
  // START's checks or not: what identifies its data.
  std::string DataText() const;
  // The trivial lower bound of its operations (gap.h); nothing for a
  // problem START would refuse.
  std::optional<std::int64_t> TrivialLowerBound() const;
  // Its jobs and machines.
  int Jobs() const { return problem ? problem->jobs : cells.RowCount(); }
  int Machines() const { return problem ? problem->machines : cells.ColCount(); }
};

// Reads the chosen problem as the window takes it (a benchmark chosen, a
// problem data file read by "Read File"'s reader, an instance of any form
// and size), once, then CheckGivenFields. Raises Refusal.
PreparedRun PrepareRun(const RunRequest& run_request);

// Checks each parameter text that was given as the window checks a field a
// user leaves, in the fields' order. Raises Refusal naming its option.
void CheckGivenFields(const RunRequest& run_request);

// START's checks, as the window makes them: the problem's first, then the
// fields'. Returns the problem; raises Refusal naming the option concerned.
RunProblem CheckBeforeRuns(const RunRequest& run_request, const PreparedRun& prepared);

// The run of the problem from the seed, watched under the budgets (RunWatch):
// the window's log, with every generation when keep_generations and the
// best schedule when keep_schedule. Memory exhausted in the run raises
// std::bad_alloc.
RunResult RunOnce(const RunRequest& run_request, const RunProblem& problem, const Budgets& budgets, int run,
                  int seed, bool keep_generations, bool keep_schedule);

// The result of a run the watch watched: its log, best, first generation
// with it, trace and why it stopped; no schedule yet.
RunResult WatchedResult(const RunRequest& run_request, int run, int seed, std::vector<std::string> log,
                        RunWatch& watch);

// The operations of a schedule of the problem as the engine gives them (entry
// j x machines + k for operation k of job j), job by job.
std::vector<ScheduledOperation> ScheduleOf(const RunProblem& problem,
                                           const std::vector<ScheduleEntry>& entries);
