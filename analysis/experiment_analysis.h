// What the report shows of an experiment, computed from its runs: per
// instance, each setup's statistics and its success against the target, the
// rank test between every two setups, the convergence of the runs over the
// effort they spend, and the final gaps against each parameter the setups
// vary; across the instances, the setups' ranks, Friedman's test with
// Nemenyi's after it, and the (run, target) pairs reached over the effort.
//
// The gaps of an instance are taken to its best known upper bound, or for a
// problem without known bounds to its trivial lower bound (the larger of its
// longest job and its busiest machine), as its records hold them.
//
// The target of an instance is its best known upper bound (ub), its lower
// bound (lb) or a makespan given. A run reached it when its best makespan is
// at or below it. The expected running time to the target (ERT) is the
// effort spent by all runs divided by the runs that reached it: a run that
// reached it counts its effort up to the first generation at or below the
// target, from its trace when recorded (without a trace, up to the
// generation of its best, which is the same when the run stopped on
// reaching the target), a run that did not counts everything it ran.
// Outside references (another solver's makespans) are targets too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/reference_values.h"
#include "analysis/setup_labels.h"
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

// What the convergence figures measure the runs' effort in. A run's effort by
// the end of generation g: population x (g + 1) evaluations, g + 1
// generations, or its milliseconds, estimated from its time to its best
// (records hold no other time) as that time / (generation of the best + 1)
// per generation.
enum class EffortAxis { Evaluations, Generations, Milliseconds };
// "evaluations", "generations" or "ms"; none for anything else.
std::optional<EffortAxis> ParseEffortAxis(const std::string& text);
std::string EffortAxisText(EffortAxis axis);
// A run's effort by the end of each generation of its trace, on the axis.
std::vector<double> EffortsOf(const RunRecord& run, EffortAxis axis);

// The gaps (in percent of the bound the gaps are taken to) at which the runs are counted over the
// generations.
inline constexpr std::array<int, 3> kGapThresholds = {0, 1, 5};
// The geometric mean of gaps is taken of gap + this shift (in percentage points).
inline constexpr double kGapShift = 1.0;
// A difference is significant when its Holm-corrected p-value is below this.
inline constexpr double kSignificanceLevel = 0.05;
// The most targets of an instance's ladder (see InstanceAnalysis::targets).
inline constexpr int kTargetLadderSize = 50;

// How a setup's runs fare against one target: the runs at or below it, and
// the expected running time to it (infinite when no run reached it).
struct TargetReach {
  int reached = 0;
  double ert_evaluations = 0, ert_generations = 0;
};

struct SetupStatistics {
  std::string setup;
  int style = 0;  // the setup's place among all setups of the experiment
  int runs = 0;   // done runs; failed ones are counted apart
  int failed = 0;
  double best = 0, median = 0, mean = 0, worst = 0;  // of the runs' best makespans
  double lower_quartile = 0, upper_quartile = 0;
  std::optional<double> sd;
  std::optional<double> mean_gap, geometric_mean_gap;  // to the instance's GapBound(); none without one
  TargetReach target;                                  // against the instance's target
  std::vector<TargetReach> references;                 // against each of the instance's references
  bool lowest_median = false;  // the instance's lowest median (then mean) makespan, tested or not
  // Significantly better than every other setup of the instance (each pair's
  // Holm-corrected p below kSignificanceLevel); never with one setup.
  bool significantly_best = false;
};

struct SetupComparison {
  std::string setup_a, setup_b;
  int runs_a = 0, runs_b = 0;
  double median_a = 0, median_b = 0;
  RankTest test{};
  double p_holm = 1;   // corrected over the pairs of the instance
  std::string better;  // the setup with the smaller makespans when significant, else empty
};

// A setup's runs over the effort they spend: at each point, each run's best
// makespan found by that effort; a run that stopped keeps its best after it.
// The points are the efforts at which some run ends a generation, from the
// first at which every run has ended one (at most kConvergencePoints of them,
// evenly taken).
inline constexpr std::size_t kConvergencePoints = 1000;
struct SetupConvergence {
  std::string setup;
  int style = 0;
  int runs = 0;
  std::vector<double> effort;                                  // per point, on the analysis's axis
  std::vector<double> median, lower_quartile, upper_quartile;  // per point
  // Per threshold of kGapThresholds: the fraction of runs at or below it,
  // per point; empty without a bound the gaps are taken to.
  std::array<std::vector<double>, kGapThresholds.size()> within_gap;
  // The fraction of (run, target) pairs of the instance's target ladder
  // whose target the run's best has reached, per point.
  std::vector<double> targets_reached;
};

struct SetupFinalValues {
  std::string setup;
  int style = 0;
  BoxSummary box;
  int runs = 0;
};

// An outside reference of an instance: another solver's makespan.
struct InstanceReference {
  std::string name;
  std::int64_t value = 0;
  std::optional<double> gap;  // to the instance's GapBound(), in percent; none without one
};

// Where an instance's bounds come from and of when, as its records say
// (RunRecord's bounds_source and dates, all empty where a record does not
// say: one made before records kept them, or a row of a merged CSV), and the
// runs that say so.
struct BoundsOrigin {
  std::string source, lower_date, upper_date;
  int runs = 0;
};

struct InstanceAnalysis {
  std::string name;
  std::optional<std::int64_t> lower_bound, upper_bound, target;
  // Of an instance with bounds, one per source and dates its runs name, in
  // the order of their first run.
  std::vector<BoundsOrigin> bounds_origins;
  // Of a problem without known bounds, as its records hold it.
  std::optional<std::int64_t> trivial_lower_bound;
  std::vector<InstanceReference> references;  // in the order of the file
  int runs = 0, failed = 0;                   // done runs, and failed ones apart
  std::vector<SetupStatistics> setups;
  std::vector<SetupComparison> comparisons;
  int runs_without_trace = 0;  // the convergence is left empty when any run has none
  // The ladder of targets of the (run, target) fractions, ascending: up to
  // kTargetLadderSize makespans evenly spaced from the upper bound (without
  // one, the best makespan any run found) to the worst best of any run's
  // first generation. Empty without traces.
  std::vector<std::int64_t> targets;
  std::vector<SetupConvergence> convergence;
  bool final_values_are_gaps = false;  // else best makespans: the instance has no GapBound()
  std::vector<SetupFinalValues> final_values;

  // The bound the gaps are taken to: the upper bound, else the trivial lower
  // bound; none for an instance without either.
  std::optional<std::int64_t> GapBound() const { return upper_bound ? upper_bound : trivial_lower_bound; }
  bool GapsToTrivialLowerBound() const { return !upper_bound && trivial_lower_bound; }
  // How the outputs name it: "upper bound" or "trivial lower bound", as in
  // "gap to the trivial lower bound".
  const char* GapBoundName() const {
    return GapsToTrivialLowerBound() ? "trivial lower bound" : "upper bound";
  }
};

// The final gaps of the runs at each value of a parameter that the setups
// of an instance vary, pooled over the other parameters, per instance with
// an upper bound that tries more than one value (gaps to a trivial lower
// bound measure something else, and are not pooled with them).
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

// Two setups' mean ranks compared by Nemenyi's test.
struct RankPair {
  int a = 0, b = 0;       // styles, a < b
  double difference = 0;  // of their mean ranks, b's less a's
  double p = 1;
  bool significant = false;  // the difference is beyond the critical difference
};

// The fraction of a setup's (run, target) pairs reached by each effort,
// over the instances that ExperimentSummary::ecdf_instances names, each
// instance weighing alike: at each point, the mean over those instances of
// the fraction of the pairs of a run of the setup there and a target of the
// instance's ladder whose target the run's best has reached by that effort.
struct SetupEcdf {
  int style = 0;
  int runs = 0;                          // over those instances
  std::vector<double> effort, fraction;  // at most kConvergencePoints points, ascending
};

// The setups across the instances: on each instance the setups are ranked by
// their median makespan (1 the lowest, ties at their mean rank). The mean
// ranks, Friedman's test and Nemenyi's take the instances on which every
// setup has runs.
struct ExperimentSummary {
  // [setup][instance], in the order of the analysis's setups and instances:
  // the rank, or none where the setup has no done run.
  std::vector<std::vector<std::optional<double>>> ranks;
  std::vector<bool> complete;  // per instance: every setup has runs there
  int complete_instances = 0;
  std::vector<std::optional<double>> mean_rank;  // per setup; none without a complete instance
  std::vector<int> significantly_best;           // per setup: instances where it is
  // With at least 2 setups and 3 complete instances.
  std::optional<FriedmanResult> friedman;
  // With Friedman's test: Nemenyi's critical difference at
  // kSignificanceLevel, and every two setups.
  std::optional<double> critical_difference;
  std::vector<RankPair> rank_pairs;
  // The setups of the lowest mean rank (none without a complete instance);
  // the lead is significant when it is one setup, Friedman's test finds a
  // difference and Nemenyi's sets it apart from every other setup.
  std::vector<int> leaders;
  bool lead_significant = false;
  // The instances on which every setup has runs and every run a trace, and
  // each setup's ECDF over them; empty without one.
  std::vector<std::size_t> ecdf_instances;
  std::vector<SetupEcdf> ecdf;
};
// Friedman's test needs at least this many instances.
inline constexpr int kFriedmanMinimumInstances = 3;

struct ExperimentAnalysis {
  std::string experiment;
  std::vector<std::string> corvane_versions;
  TargetRule target_rule;
  EffortAxis axis = EffortAxis::Evaluations;
  int runs = 0, failed = 0;  // every run recorded, and the failed ones among them
  // Every setup, in the experiment's order, with its parameter texts, and
  // the label that names it in figures and tables (style-th: the setup of
  // that style).
  std::vector<SetupParameters> setups;
  std::vector<std::string> labels;
  std::vector<InstanceAnalysis> instances;
  ExperimentSummary summary;
  std::vector<ParameterSweep> sweeps;
  std::vector<const RunRecord*> failed_runs;
  std::vector<ReferenceValue> unused_references;  // of instances without runs here
};

// records: one experiment's runs in index order; they must outlive the
// result. references: outside references; those of instances without runs
// are kept apart (unused_references).
ExperimentAnalysis AnalyzeExperiment(const std::vector<RunRecord>& records, const TargetRule& target,
                                     EffortAxis axis = EffortAxis::Evaluations,
                                     const std::vector<ReferenceValue>& references = {});
