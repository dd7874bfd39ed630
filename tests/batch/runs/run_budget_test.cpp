#include "engine/run_budget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "batch/runs/batch_run.h"

namespace {

class RunBudgetTest : public ::testing::Test {
 protected:
  // ft06 read from its file: no optimum ends these runs.
  static RunRequest Options() {
    RunRequest options;
    options.source = ProblemSource::File;
    options.problem_path = std::string(CORVANE_TEST_DATA) + "/ft06.dat";
    options.parameters.Population = "20";
    options.parameters.Generations = "120";
    return options;
  }

  static RunResult Run(const RunRequest& options, const Budgets& budgets = {}) {
    return RunOnce(options, CheckBeforeRuns(options, PrepareRun(options)), budgets, 0, 5, true, false);
  }

  // The run's best so far after each generation, and the generation that
  // first reached it.
  static std::vector<int> BestSoFar(const RunResult& run) {
    std::vector<int> best;
    for (const GenerationPoint& point : run.trace)
      best.push_back(best.empty() ? point.best : std::min(best.back(), point.best));
    return best;
  }
};

TEST_F(RunBudgetTest, EachRuleEndsTheRunAtItsGenerationAndTheRunIsTheSameUpToThere) {
  const RunResult full = Run(Options());
  ASSERT_EQ(full.trace.size(), 121u);
  const std::vector<int> best = BestSoFar(full);
  // The first generation at which each rule holds, read off the full run.
  auto first = [&](auto holds) {
    for (int g = 0; g < int(best.size()); ++g)
      if (holds(g)) return g;
    return -1;
  };
  auto improved_at = [&](int g) {
    int at = g;
    while (at > 0 && best[at - 1] == best[g]) --at;
    return at;
  };
  const int target = best[12];
  const int target_at = first([&](int g) { return best[g] <= target; });
  const int stagnation_at = first([&](int g) { return g - improved_at(g) >= 4; });
  ASSERT_GT(stagnation_at, 0);
  ASSERT_LT(stagnation_at, 120);
  ASSERT_LT(target_at, 120);

  const struct {
    const char* what;
    Budgets rules;
    StopReason reason;
    int last_generation;
  } cases[] = {
      {"target", {target, TargetBound::None, {}, {}, {}}, StopReason::Target, target_at},
      {"stagnation", {{}, TargetBound::None, 4, {}, {}}, StopReason::Stagnation, stagnation_at},
      // 7 generations of 20 fit in 145 evaluations, an 8th would not.
      {"evaluations", {{}, TargetBound::None, {}, 145, {}}, StopReason::Evaluations, 6},
      {"evaluations fitting exactly", {{}, TargetBound::None, {}, 160, {}}, StopReason::Evaluations, 7},
      // The first generation already took longer than a nanosecond.
      {"time", {{}, TargetBound::None, {}, {}, 1e-9}, StopReason::Time, 0},
      {"no rule", {}, StopReason::Generations, 120},
      {"rules that never hold", {0, TargetBound::None, 1000, 1000000, 3600}, StopReason::Generations, 120},
  };
  for (const auto& c : cases) {
    const RunResult stopped = Run(Options(), c.rules);
    const WatchedRun& watched = stopped.watch;
    EXPECT_EQ(watched.stop_reason, c.reason) << c.what;
    EXPECT_EQ(watched.generations_run, c.last_generation + 1) << c.what;
    EXPECT_GE(watched.best_ms, 0);
    // Draw for draw the same run up to where it ended.
    ASSERT_EQ(stopped.trace.size(), std::size_t(c.last_generation + 1)) << c.what;
    for (int g = 0; g <= c.last_generation; ++g) {
      EXPECT_EQ(stopped.trace[g].best, full.trace[g].best) << c.what << g;
      EXPECT_EQ(stopped.trace[g].average, full.trace[g].average) << c.what << g;
    }
    EXPECT_EQ(stopped.best, best[c.last_generation]) << c.what;
    EXPECT_EQ(stopped.generation, improved_at(c.last_generation)) << c.what;
  }
  // With no rule nothing changes, to the last line of the log.
  EXPECT_EQ(Run(Options(), Budgets{}).log, full.log);
}

TEST_F(RunBudgetTest, ABenchmarkStillEndsAtItsOptimumAndOtherRulesGiveWay) {
  RunRequest options;
  options.source = ProblemSource::Benchmark;
  options.benchmark = 0;
  const RunResult run = Run(options, Budgets{55, TargetBound::None, {}, {}, {}});
  ASSERT_EQ(run.best, 55);
  EXPECT_EQ(run.watch.stop_reason, StopReason::Optimum);
  EXPECT_EQ(run.watch.generations_run, int(run.trace.size()));
  EXPECT_EQ(run.log.front(), "第" + std::to_string(run.trace.size() - 1) + "世代で最適解を得ました");
}

}  // namespace
