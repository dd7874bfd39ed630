/*
 * Watches a run generation by generation and decides whether a budget ends it. EndsAfter takes the
 * figures of each generation, updates the result and the optional trace, then tests the budgets
 * that are set; the first one met gives the stop reason.
 */
#include "engine/run_budget.h"

const char* StopReasonName(StopReason reason) {
  switch (reason) {
    case StopReason::Generations:
      return "generations";
    case StopReason::Optimum:
      return "optimum";
    case StopReason::Target:
      return "target";
    case StopReason::Stagnation:
      return "stagnation";
    case StopReason::Evaluations:
      return "evaluations";
    case StopReason::Time:
      return "time";
  }
  return "";
}

// The clock starts here, so time spent between making the watch and starting the run counts
// towards the limit.
RunWatch::RunWatch(const Budgets& budgets, WatchSettings settings)
    : budgets_(budgets), settings_(settings), start_(std::chrono::steady_clock::now()) {}

bool RunWatch::EndsAfter(const GenerationFigures& figures) {
  const std::int32_t generation = figures.generation;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  result_.generations_run = generation + 1;
  // Overwritten at each new best, so it ends as the time of the last improvement.
  if (figures.best_generation == generation) result_.best_ms = seconds * 1000;
  best_ = figures.best_so_far;
  best_generation_ = figures.best_generation;
  if (settings_.keep_generations) trace_.push_back({figures.best, figures.average});
  // A run that ends here anyway ends for its own reason.
  if (figures.optimum) {
    result_.stop_reason = StopReason::Optimum;
    return false;
  }
  if (figures.last) return false;
  // Looks one generation ahead so as not to overshoot: with 50 per generation and a limit of 1000,
  // the run goes on at 950 and stops at 1000.
  const std::int64_t next_evaluations = figures.evaluations + figures.per_generation;
  if (budgets_.target && figures.best_so_far <= *budgets_.target) {
    result_.stop_reason = StopReason::Target;
  } else if (budgets_.stagnation && generation - figures.best_generation >= *budgets_.stagnation) {
    result_.stop_reason = StopReason::Stagnation;
  } else if (budgets_.max_evaluations && next_evaluations > *budgets_.max_evaluations) {
    result_.stop_reason = StopReason::Evaluations;
  } else if (budgets_.time_limit && seconds >= *budgets_.time_limit) {
    result_.stop_reason = StopReason::Time;
  } else {
    return false;
  }
  return true;
}
