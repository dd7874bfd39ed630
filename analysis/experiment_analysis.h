// What the report shows of an experiment, computed from its runs: per
// instance, each setup's statistics and its success against the target, the
// rank test between every two setups, the convergence of the runs over the
// generations, and the final gaps against each parameter the setups vary.
//
// The target of an instance is its best known upper bound (ub), its lower
// bound (lb) or a makespan given. A run reached it when its best makespan is
// at or below it. The expected running time to the target (ERT) is the
// effort spent by all runs divided by the runs that reached it: a run that
// reached it counts its effort up to the first generation at or below the
// target, from its trace when recorded (without a trace, up to the
// generation of its best, which is the same when the run stopped on
// reaching the target), a run that did not counts everything it ran.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/statistics.h"
#include "records/run_record.h"

struct TargetRule {
  enum class Kind { UpperBound, LowerBound, Makespan } kind = Kind::UpperBound;
  std::int64_t makespan = 0;  // for Kind::Makespan
};
// "ub", "lb" or a makespan (a whole number from 0 to kMaxMakespan, the range
// of an experiment's --target); none for anything else.
std::optional<TargetRule> ParseTargetRule(const std::string& text);
std::string TargetRuleText(const TargetRule& rule);

// The gaps (in percent of the upper bound) at which the runs are counted over the generations.
inline constexpr std::array<int, 3> kGapThresholds = {0, 1, 5};
// The geometric mean of gaps is taken of gap + this shift (in percentage points).
inline constexpr double kGapShift = 1.0;
// A difference is significant when its Holm-corrected p-value is below this.
inline constexpr double kSignificanceLevel = 0.05;

struct SetupStatistics {
  std::string setup;
  int style = 0;  // the setup's place among all setups of the experiment
  int runs = 0;   // done runs; failed ones are counted apart
  int failed = 0;
  double best = 0, median = 0, mean = 0, worst = 0;  // of the runs' best makespans
  double lower_quartile = 0, upper_quartile = 0;
  std::optional<double> sd;
  std::optional<double> mean_gap, geometric_mean_gap;  // none without an upper bound
  int reached = 0;                                     // runs at or below the target
  double ert_evaluations = 0, ert_generations = 0;     // infinite when no run reached the target
  bool best_setup = false;                             // the instance's lowest median (then mean) makespan
};

struct SetupComparison {
  std::string setup_a, setup_b;
  int runs_a = 0, runs_b = 0;
  double median_a = 0, median_b = 0;
  RankTest test{};
  double p_holm = 1;   // corrected over the pairs of the instance
  std::string better;  // the setup with the smaller makespans when significant, else empty
};

// A setup's runs over the generations: each run's best makespan found up to
// each generation; a run that stopped keeps its best for the generations after it.
struct SetupConvergence {
  std::string setup;
  int style = 0;
  int runs = 0;
  std::vector<double> median, lower_quartile, upper_quartile;  // per generation
  // Per threshold of kGapThresholds: the fraction of runs at or below it,
  // per generation; empty without an upper bound.
  std::array<std::vector<double>, kGapThresholds.size()> within_gap;
};

struct SetupFinalValues {
  std::string setup;
  int style = 0;
  BoxSummary box;
  int runs = 0;
};

struct InstanceAnalysis {
  std::string name;
  std::optional<std::int64_t> lower_bound, upper_bound, target;
  int runs = 0, failed = 0;  // done runs, and failed ones apart
  std::vector<SetupStatistics> setups;
  std::vector<SetupComparison> comparisons;
  int runs_without_trace = 0;  // the convergence is left empty when any run has none
  std::vector<SetupConvergence> convergence;
  bool final_values_are_gaps = false;  // else best makespans: the instance has no upper bound
  std::vector<SetupFinalValues> final_values;
};

// The final gaps of the runs at each value of a parameter that the setups
// of an instance vary, pooled over the other parameters, per instance with
// an upper bound that tries more than one value.
struct ParameterSweep {
  std::string parameter;
  std::vector<std::string> values;  // every value tried, numerically ordered when all are numbers
  struct Line {
    std::string instance;
    int style = 0;                 // the instance's place in the experiment
    std::vector<int> value_index;  // the values the instance's runs have, into values
    std::vector<double> median, lower_quartile, upper_quartile;  // per value it has
    std::vector<int> runs;
  };
  std::vector<Line> lines;
};

struct ExperimentAnalysis {
  std::string experiment;
  std::vector<std::string> corvane_versions;
  TargetRule target_rule;
  int runs = 0, failed = 0;  // every run recorded, and the failed ones among them
  // Every setup, in the experiment's order, with its parameter texts.
  std::vector<std::pair<std::string, std::array<std::string, kParameterNames.size()>>> setups;
  std::vector<InstanceAnalysis> instances;
  std::vector<ParameterSweep> sweeps;
  std::vector<const RunRecord*> failed_runs;
};

// records: one experiment's runs in index order; they must outlive the result.
ExperimentAnalysis AnalyzeExperiment(const std::vector<RunRecord>& records, const TargetRule& target);
