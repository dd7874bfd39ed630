// A run from Python: its setup checked as corvane-batch checks its options,
// then made on the engine with the GIL released, so that runs on several
// threads run side by side; Ctrl-C ends a run on the main thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "engine/run.h"
#include "engine/run_budget.h"
#include "python/src/problems.h"

// A run that would need more memory than the process can have; the text
// says how much, and which population fits.
class NoRoom : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The texts of a run as the options give them; none: not given.
struct SetupTexts {
  std::array<std::optional<std::string>, kParameterFieldCount> fields;  // in the fields' order
  std::optional<std::string> selection, seed;
  std::optional<std::string> target, stagnation, max_evaluations, time_limit;
};

struct RunSetup {
  ParameterTexts texts;  // the fields' texts: those given, the window's defaults for the others
  GaParameters parameters;
  Budgets budgets;  // a target bound made that bound of the problem
  std::int32_t seed = 0;
};

// The setup of a run of the problem, checked as corvane-batch checks its
// options, in its order: the selection method, the budgets, the seed (from
// the clock, as the window's, when none is given), each field given as
// leaving it, START's checks, a target bound, the memory the run needs.
// Raises UsageError with the batch's message after the option it
// concerns (named as Python's keyword), NoRoom.
RunSetup MakeSetup(const Problem& problem, const SetupTexts& given);

// Asks runs on other threads to end after their current generation.
class StopRequest {
 public:
  void Request() { requested_ = true; }
  bool Requested() const { return requested_; }

 private:
  std::atomic<bool> requested_{false};
};

// The run ended by a StopRequest.
class RunStopped : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PythonRun {
  RunOutcome outcome;  // with the schedule
  WatchedRun watch;
  std::int32_t best = 0, best_generation = 0;
  std::vector<GenerationPoint> trace;
};

// Makes the run with the GIL released (call it holding the GIL). With
// check_signals (on Python's main thread) the run lets Python handle the
// signals that came, every 20 ms, and ends when a handler raises, as
// Ctrl-C's does: pybind11::error_already_set then carries its exception.
// stop, when given, ends the run once requested: RunStopped.
PythonRun RunInPython(const Problem& problem, const RunSetup& setup, bool check_signals,
                      const StopRequest* stop);
