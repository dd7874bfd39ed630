// One run as it goes, watched through the generation figures the run loop
// hands on: its best, its trace, and its budgets, whose rules are applied
// after each generation in the order target, stagnation, evaluations, time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "ga_loop/generation_observer.h"

// A target that is each instance's best known bound of the makespan, made
// that makespan before the run.
enum class TargetBound { None, Lower, Upper };

// The rules that may end a run before its last generation. None changes a
// draw: a run ended after generation g is, up to g, the run without them.
struct Budgets {
  std::optional<std::int32_t> target;            // stop once the best makespan is at most this
  TargetBound target_bound = TargetBound::None;  // the target is that bound of each instance
  std::optional<std::int32_t> stagnation;        // generations without a better best
  std::optional<std::int64_t> max_evaluations;   // chromosomes evaluated
  std::optional<double> time_limit;              // seconds; the one rule that depends on the machine
};

enum class StopReason { Generations, Optimum, Target, Stagnation, Evaluations, Time };
// "generations", "optimum", "target", "stagnation", "evaluations", "time".
const char* StopReasonName(StopReason reason);

struct WatchedRun {
  StopReason stop_reason = StopReason::Generations;
  int generations_run = 0;  // generations evaluated
  double best_ms = 0;       // from the start to the end of the generation that first reached the best
};

// A generation of a trace, which holds every generation from 0 in order: its
// number is its place there. Eight bytes, so that a kept trace takes less
// memory than its text.
struct GenerationPoint {
  std::int32_t best;  // the generation's best makespan
  float average;      // its mean makespan
};

// What to keep of the runs watched.
struct WatchSettings {
  bool keep_generations = false;  // every generation's best and average
  bool show_generations = false;  // the window shows each generation (its charts are saved)
};

// Watches a run, from its construction: the observer of an engine's run,
// or the installed one of the window's runs. It keeps a fixed amount of
// memory whatever the number of generations, apart from a kept trace.
class RunWatch final : public GenerationObserver {
 public:
  // The budgets' target must be a makespan: a target bound is left out.
  RunWatch(const Budgets& budgets, WatchSettings settings);
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  bool ShowsGenerations() const override { return settings_.show_generations; }
  bool EndsAfter(const GenerationFigures& figures) override;

  const WatchedRun& Result() const { return result_; }
  int Best() const { return best_; }                       // the run's best makespan
  int BestGeneration() const { return best_generation_; }  // the first generation that reached it
  std::vector<GenerationPoint>& Trace() { return trace_; }

 private:
  Budgets budgets_;
  WatchSettings settings_;
  std::chrono::steady_clock::time_point start_;
  WatchedRun result_;
  int best_ = 0, best_generation_ = 0;
  std::vector<GenerationPoint> trace_;
};
