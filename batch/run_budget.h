// The budgets of one run as it goes: after each generation the rules are
// applied in the order target, stagnation, evaluations, time, and the times
// the record reports are taken.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

enum class StopReason { Generations, Optimum, Target, Stagnation, Evaluations, Time };
// "generations", "optimum", "target", "stagnation", "evaluations", "time".
const char* StopReasonName(StopReason reason);

// The rules of one run: the experiment's budgets, the target resolved for
// its instance.
struct RunRules {
  std::optional<std::int32_t> target;           // the best makespan is at most this
  std::optional<std::int32_t> stagnation;       // generations since the best was first reached
  std::optional<std::int64_t> max_evaluations;  // no generation begun that would pass it
  std::optional<double> time_limit;             // seconds since the run's start
};

struct WatchedRun {
  StopReason stop_reason = StopReason::Generations;
  int generations_run = 0;   // generations evaluated
  double best_ms = 0;        // from the start to the end of the generation that first reached the best
  bool interrupted = false;  // ended early because `interrupted` said so; not a complete run
};

// Watches the runs START makes while it lives, from its construction: the
// window's generation check is set to it, and removed again at the end.
class RunWatch {
 public:
  // interrupted, when given, is asked after each generation; true ends the
  // run there (a signal asked the program to end).
  explicit RunWatch(const RunRules& rules, std::function<bool()> interrupted = {});
  ~RunWatch();
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  const WatchedRun& Result() const { return result_; }

 private:
  bool EndsAfter(std::int32_t generation);

  RunRules rules_;
  std::function<bool()> interrupted_;
  std::chrono::steady_clock::time_point start_;
  WatchedRun result_;
};
