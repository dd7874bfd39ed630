/*
 * MakeSetup turns the option texts into a checked RunSetup, and RunInPython runs the engine with
 * it while a PythonWatch decides after a generation whether to go on. The watch only notes why it
 * ended the run; RunInPython turns that into an exception or a result once it holds the GIL again.
 * A setup fits only the problem it was made for, as its target and its memory check come from that
 * problem.
 */
#include "python/src/python_run.h"

#include <pybind11/pybind11.h>

#include <chrono>

#include "batch/vocabulary/budgets.h"
#include "batch/vocabulary/parameter_table.h"
#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/whole_number.h"
#include "engine/run_memory.h"
#include "ga_loop/random_source.h"
#include "platform/exceptions.h"

namespace {

// The fields in their order: Python's keyword and the text it sets.
struct Field {
  const char* keyword;
  std::string ParameterTexts::*text;
};
// The order has to be that of ParameterField: MakeSetup turns an index into a field, and a refused
// field back into an index.
constexpr Field kFields[kParameterFieldCount] = {
    {"population", &ParameterTexts::Population}, {"generations", &ParameterTexts::Generations},
    {"crossover", &ParameterTexts::Crossover},   {"mutation", &ParameterTexts::Mutation},
    {"elite", &ParameterTexts::Elite},           {"tournament", &ParameterTexts::Tournament}};

// Puts the keyword before each message, one to a line: messages A and B for population give
// "population: A" and "population: B". No messages give an empty text.
std::string RefusalText(const char* keyword, const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& message : messages)
    text += (text.empty() ? "" : "\n") + (keyword + (": " + message));
  return text;
}

// The seed the window takes from the calendar clock. The process's own
// generator, which only the window draws from, is seeded with it too.
std::int32_t ClockSeed() {
  SetRandomSeed();
  return RandomSeed;
}

// The run's budgets and, on Python's main thread, its signals; a stop asked
// for from another thread.
class PythonWatch final : public GenerationObserver {
 public:
  PythonWatch(const Budgets& budgets, bool check_signals, const StopRequest* stop)
      : watch_(budgets, {true, false}), check_signals_(check_signals), stop_(stop) {}

  bool ShowsGenerations() const override { return false; }
  // The budgets are asked first, so a run that meets its budget in the generation in which a stop
  // was requested still returns its result. The two assignments in the returns are meant: they
  // record the reason and end the run.
  bool EndsAfter(const GenerationFigures& figures) override {
    if (watch_.EndsAfter(figures)) return true;
    if (stop_ && stop_->Requested()) return stopped_ = true;
    if (!check_signals_) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_check_) return false;
    // Spaces the checks, so that a run of short generations does not wait for the GIL after each
    // of them.
    next_check_ = now + std::chrono::milliseconds(20);
    // RunInPython released the GIL for the whole run, and PyErr_CheckSignals may be called only
    // while holding it.
    const pybind11::gil_scoped_acquire gil;
    // A handler that raised leaves its exception set on this thread.
    return signalled_ = PyErr_CheckSignals() != 0;
  }

  RunWatch& Watch() { return watch_; }
  bool Signalled() const { return signalled_; }
  bool Stopped() const { return stopped_; }

 private:
  RunWatch watch_;
  bool check_signals_;
  // Not owned, and null when no one can ask for a stop; it must outlive the run.
  const StopRequest* stop_;
  std::chrono::steady_clock::time_point next_check_ = std::chrono::steady_clock::now();
  bool signalled_ = false, stopped_ = false;
};

}  // namespace

// The checks throw at the first refusal, so their order decides which of several wrong options is
// reported.
RunSetup MakeSetup(const Problem& problem, const SetupTexts& given) {
  RunSetup setup;
  ParameterTexts& texts = setup.texts;
  if (given.selection) texts.Selection = SelectionOf("selection", *given.selection);
  const struct {
    Budget budget;
    const char* keyword;
    const std::optional<std::string>& text;
  } budgets[] = {{Budget::Target, "target", given.target},
                 {Budget::Stagnation, "stagnation", given.stagnation},
                 {Budget::MaxEvaluations, "max_evaluations", given.max_evaluations},
                 {Budget::TimeLimit, "time_limit", given.time_limit}};
  for (const auto& [budget, keyword, text] : budgets)
    if (text) SetBudget(setup.budgets, budget, keyword, *text);
  // The clock is read only when no seed is given; a given 0 is a seed like the others.
  setup.seed = given.seed ? std::int32_t(WholeNumber("seed", *given.seed, 0, kSeedCount - 1)) : ClockSeed();

  // Every text is in its field before the first field given is left.
  for (std::size_t i = 0; i < kParameterFieldCount; ++i)
    if (given.fields[i]) texts.*kFields[i].text = *given.fields[i];
  for (std::size_t i = 0; i < kParameterFieldCount; ++i) {
    // Only given fields are checked as if left, but each check is handed all the texts.
    if (!given.fields[i]) continue;
    const std::vector<std::string> shown = ExitCheckMessages(ParameterField(i), texts);
    if (!shown.empty()) throw UsageError(RefusalText(kFields[i].keyword, shown));
  }
  // A refusal names its field and gets that field's keyword. When the check raises EConvertError
  // there is no field to name, so StartCheckMessage gives the whole message.
  try {
    if (const std::optional<FieldRefusal> refusal = StartCheckRefusal(texts, '.'))
      throw UsageError(RefusalText(kFields[std::size_t(refusal->field)].keyword, {refusal->message}));
  } catch (const EConvertError&) {
    throw UsageError(StartCheckMessage(texts));
  }

  // Replaces a bound by its number: with an upper bound of 55, a target of the upper bound becomes
  // 55 and target_bound None. The problem's own bounds must therefore be set before this call.
  if (setup.budgets.target_bound != TargetBound::None) {
    const bool upper = setup.budgets.target_bound == TargetBound::Upper;
    setup.budgets.target = upper ? problem.upper_bound : problem.lower_bound;
    if (!setup.budgets.target)
      throw UsageError(std::string("target ") + (upper ? "ub: no upper" : "lb: no lower") +
                       " bound is known for " + problem.name);
    setup.budgets.target_bound = TargetBound::None;
  }
  setup.parameters = GaParametersOf(texts, '.');
  // Needs the converted population size, so it comes last; an empty text means the run fits.
  const std::string refusal =
      MemoryRefusal(problem.name, "population", setup.parameters.PopulationSize, problem.run);
  if (!refusal.empty()) throw NoRoom(refusal);
  return setup;
}

PythonRun RunInPython(const Problem& problem, const RunSetup& setup, bool check_signals,
                      const StopRequest* stop) {
  PythonWatch watch(setup.budgets, check_signals, stop);
  PythonRun run;
  {
    // The GIL is taken back where this block ends, also when the engine throws, because the code
    // below reads Python's error state.
    const pybind11::gil_scoped_release released;
    run.outcome = RunOnEngine(problem.run, setup.parameters, setup.seed, &watch, true);
  }
  // Takes over the exception the signal handler left set on this thread.
  if (watch.Signalled()) throw pybind11::error_already_set();
  if (watch.Stopped()) throw RunStopped("the run was stopped");
  run.watch = watch.Watch().Result();
  run.best = watch.Watch().Best();
  run.best_generation = watch.Watch().BestGeneration();
  // Moves the trace out, so the watch is not read after this.
  run.trace = std::move(watch.Watch().Trace());
  return run;
}
