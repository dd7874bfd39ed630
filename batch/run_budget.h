// The budgets of one run as it goes: after each generation the rules are
// applied in the order target, stagnation, evaluations, time, and the times
// the record reports are taken.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// The rules that may end a run before its last generation. None changes a
// draw: a run ended after generation g is, up to g, the run without them.
struct Budgets {
  std::optional<std::int32_t> target;           // stop once the best makespan is at most this
  bool target_upper_bound = false;              // the target is each instance's best known upper bound
  std::optional<std::int32_t> stagnation;       // generations without a better best
  std::optional<std::int64_t> max_evaluations;  // chromosomes evaluated
  std::optional<double> time_limit;             // seconds; the one rule that depends on the machine
};

enum class StopReason { Generations, Optimum, Target, Stagnation, Evaluations, Time };
// "generations", "optimum", "target", "stagnation", "evaluations", "time".
const char* StopReasonName(StopReason reason);

struct WatchedRun {
  StopReason stop_reason = StopReason::Generations;
  int generations_run = 0;  // generations evaluated
  double best_ms = 0;       // from the start to the end of the generation that first reached the best
};

// Watches the runs START makes while it lives, from its construction: the
// window's generation check is set to it, and removed again at the end.
class RunWatch {
 public:
  // The budgets' target must be a makespan: one of "ub" is left out.
  explicit RunWatch(const Budgets& budgets);
  ~RunWatch();
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  const WatchedRun& Result() const { return result_; }

 private:
  bool EndsAfter(std::int32_t generation);

  Budgets budgets_;
  std::chrono::steady_clock::time_point start_;
  WatchedRun result_;
};
