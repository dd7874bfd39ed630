/*
 * Follows a run generation by generation and ends it once a budget is used up. RunWatch registers
 * EndsAfter as the generation check for as long as it lives; each call updates result_ and returns
 * true to end the run.
 */
#include "batch/run_budget.h"

#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"
#include "main_window/run_stop.h"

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

RunWatch::RunWatch(const Budgets& budgets) : budgets_(budgets), start_(std::chrono::steady_clock::now()) {
  // The check holds this object's address, so the destructor has to clear it.
  SetGenerationCheck([this](std::int32_t generation) { return EndsAfter(generation); });
}

RunWatch::~RunWatch() { SetGenerationCheck({}); }

bool RunWatch::EndsAfter(std::int32_t generation) {
  const TGaOperation& ga = *GaOperation;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // Generations count from 0: after generation 9, ten have run.
  result_.generations_run = generation + 1;
  if (ga.BestGeneration == generation) result_.best_ms = seconds * 1000;
  // A run that ends here anyway ends for its own reason.
  if (JspProblem->OptimumFound) {
    result_.stop_reason = StopReason::Optimum;
    return false;
  }
  if (generation >= ga.GenerationSize) return false;
  // The total if one more generation were made. With a population of 100, after generation 8 it is
  // 1000, which a limit of 1000 allows; after generation 9 it is 1100, and the run ends.
  const std::int64_t next_evaluations = std::int64_t(ga.PopulationSize) * (generation + 2);
  // When several budgets are reached at once, the first in this order gives the reason.
  if (budgets_.target && ga.BestTime <= *budgets_.target) {
    result_.stop_reason = StopReason::Target;
  } else if (budgets_.stagnation && generation - ga.BestGeneration >= *budgets_.stagnation) {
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
