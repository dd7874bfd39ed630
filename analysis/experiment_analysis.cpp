/*
 * Turns the run records of an experiment into its analysis: statistics, pairwise tests,
 * convergence and box summaries per instance, then the summary across instances and the parameter
 * sweeps. AnalyzeExperiment groups pointers to the records by instance; AnalyzeInstance groups
 * them again by setup and hands each group to the helpers. Setups and instances keep the order of
 * their first appearance, and their place in it is the style their lines and boxes carry. Failed
 * runs are counted but give no results. The instances must be finished before the summary, which
 * reads their statistics and target ladders.
 */
#include "analysis/experiment_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "analysis/across_instances.h"
#include "platform/number_text.h"
#include "records/csv_text.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Names in the order of their first appearance.
template <typename Key>
std::vector<std::string> InOrderOfAppearance(const std::vector<RunRecord>& records, Key key) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const RunRecord& record : records)
    if (seen.insert(key(record)).second) names.push_back(key(record));
  return names;
}

// A name that isn't in the list gives names.size(), one past the last valid place, so callers pass
// names the list was built from.
int PlaceOf(const std::vector<std::string>& names, const std::string& name) {
  return int(std::find(names.begin(), names.end(), name) - names.begin());
}

// Empty when the rule asks for a bound the record doesn't have; ReachOf then counts no run as
// reaching it.
std::optional<std::int64_t> TargetOf(const TargetRule& rule, const RunRecord& record) {
  switch (rule.kind) {
    case TargetRule::Kind::UpperBound:
      return record.upper_bound;
    case TargetRule::Kind::LowerBound:
      return record.lower_bound;
    case TargetRule::Kind::Makespan:
      return rule.makespan;
  }
  return std::nullopt;
}

// A run's gap to the bound its instance's gaps are taken to, as its record holds it.
std::optional<double> GapOf(const RunRecord& run, bool to_trivial_lower_bound) {
  return to_trivial_lower_bound ? run.gap_to_trivial_lower_bound : run.gap;
}

// Effort of one run towards the target: evaluations and generations.
struct Effort {
  double evaluations, generations;
};
Effort EffortOf(const RunRecord& run, std::optional<std::int64_t> target) {
  // A run that reached the target is charged up to the first generation at or below it, any other
  // run for all it spent. With bests 70, 64, 60, a target of 65 and a population of 100, the first
  // hit is generation 1, counted from 0, which makes 2 generations and 200 evaluations.
  if (target && run.best <= *target) {
    std::int64_t generation = run.generation;
    // Without a trace the run's own `generation` stands in for the first hit.
    if (!run.trace_best.empty()) {
      const auto first = std::find_if(run.trace_best.begin(), run.trace_best.end(),
                                      [&](std::int64_t best) { return best <= *target; });
      generation = first - run.trace_best.begin();
    }
    return {double(run.Population() * (generation + 1)), double(generation + 1)};
  }
  return {double(run.evaluations_run), double(run.generations_run)};
}

// The runs at or below the target and the expected running time to it.
TargetReach ReachOf(const std::vector<const RunRecord*>& runs, std::optional<std::int64_t> target) {
  TargetReach reach;
  Effort spent{0, 0};
  for (const RunRecord* run : runs) {
    if (!run->done) continue;
    const Effort effort = EffortOf(*run, target);
    spent.evaluations += effort.evaluations;
    spent.generations += effort.generations;
    if (target && run->best <= *target) ++reach.reached;
  }
  // Runs that missed the target add their effort but not to the divisor: two hits after 200 and
  // 300 evaluations and a miss of 1000 give 1500 / 2 = 750. With no hit the expected time is
  // infinite.
  reach.ert_evaluations = reach.reached ? spent.evaluations / reach.reached : kInfinity;
  reach.ert_generations = reach.reached ? spent.generations / reach.reached : kInfinity;
  return reach;
}

SetupStatistics StatisticsOf(const std::string& setup, int style, const std::vector<const RunRecord*>& runs,
                             std::optional<std::int64_t> target,
                             const std::vector<InstanceReference>& references, bool to_trivial_lower_bound) {
  SetupStatistics stats;
  stats.setup = setup;
  stats.style = style;
  std::vector<double> bests, gaps;
  for (const RunRecord* run : runs) {
    if (!run->done) {
      ++stats.failed;
      continue;
    }
    bests.push_back(double(run->best));
    if (const auto gap = GapOf(*run, to_trivial_lower_bound)) gaps.push_back(*gap);
  }
  stats.runs = int(bests.size());
  // Nothing below is defined without a finished run. AnalyzeInstance drops such a setup by its
  // runs of 0.
  if (bests.empty()) return stats;
  // The quantiles, and best and worst as the two ends, rely on this order.
  std::sort(bests.begin(), bests.end());
  stats.best = bests.front();
  stats.worst = bests.back();
  stats.median = QuantileOfSorted(bests, 0.5);
  stats.lower_quartile = QuantileOfSorted(bests, 0.25);
  stats.upper_quartile = QuantileOfSorted(bests, 0.75);
  stats.mean = Mean(bests);
  stats.sd = SampleStandardDeviation(bests);
  // Gap means are given when every finished run has a gap, so that they cover the same runs as the
  // mean makespan.
  if (!gaps.empty() && gaps.size() == bests.size()) {
    stats.mean_gap = Mean(gaps);
    stats.geometric_mean_gap = ShiftedGeometricMean(gaps, kGapShift);
  }
  stats.target = ReachOf(runs, target);
  // Every reference value is treated as a target of its own, in the order of the instance's
  // references.
  for (const InstanceReference& reference : references)
    stats.references.push_back(ReachOf(runs, reference.value));
  return stats;
}

std::vector<double> BestsOf(const std::vector<const RunRecord*>& runs) {
  std::vector<double> bests;
  for (const RunRecord* run : runs)
    if (run->done) bests.push_back(double(run->best));
  return bests;
}

std::vector<SetupComparison> Compare(const std::vector<SetupStatistics>& setups,
                                     const std::map<std::string, std::vector<const RunRecord*>>& runs_of) {
  std::vector<SetupComparison> comparisons;
  for (std::size_t a = 0; a < setups.size(); ++a) {
    // Each pair comes once, with a before b in the instance's order of setups: three setups give
    // the pairs 0-1, 0-2 and 1-2.
    for (std::size_t b = a + 1; b < setups.size(); ++b) {
      SetupComparison comparison;
      comparison.setup_a = setups[a].setup;
      comparison.setup_b = setups[b].setup;
      comparison.runs_a = setups[a].runs;
      comparison.runs_b = setups[b].runs;
      comparison.median_a = setups[a].median;
      comparison.median_b = setups[b].median;
      comparison.test =
          MannWhitneyU(BestsOf(runs_of.at(comparison.setup_a)), BestsOf(runs_of.at(comparison.setup_b)));
      comparisons.push_back(comparison);
    }
  }
  std::vector<double> p;
  for (const SetupComparison& comparison : comparisons) p.push_back(comparison.test.p);
  // Holm's adjustment depends on all p values of the family, here the pairs of one instance, so no
  // winner can be named before the loop above has run to its end.
  const std::vector<double> adjusted = HolmAdjust(p);
  for (std::size_t i = 0; i < comparisons.size(); ++i) {
    SetupComparison& comparison = comparisons[i];
    comparison.p_holm = adjusted[i];
    // Makespans are better when lower, so the lower mean rank wins. Without significance `better`
    // is left unset, which SignificantlyBest takes as not won.
    if (comparison.p_holm < kSignificanceLevel)
      comparison.better =
          comparison.test.mean_rank_a < comparison.test.mean_rank_b ? comparison.setup_a : comparison.setup_b;
  }
  return comparisons;
}

// The efforts at which some run ends a generation, from the first at which
// every run has ended one; at most kConvergencePoints of them, evenly taken.
std::vector<double> ConvergencePoints(const std::vector<std::vector<double>>& efforts) {
  double start = 0;
  std::vector<double> points;
  for (const std::vector<double>& run : efforts) {
    // front() needs a generation in every run; AnalyzeInstance asks for convergence only when no
    // finished run lacks a trace.
    start = std::max(start, run.front());
    points.insert(points.end(), run.begin(), run.end());
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  // Before `start` some run has no value yet and the quantiles would cover fewer runs. Efforts 10,
  // 20, 30 and 15, 30 give start 15 and the points 15, 20, 30. The binary search needs the sort
  // above.
  points.erase(points.begin(), std::lower_bound(points.begin(), points.end(), start));
  if (points.size() <= kConvergencePoints) return points;
  std::vector<double> taken;
  // The indices run from 0 to the last point, so both ends of the range survive the thinning.
  for (std::size_t i = 0; i < kConvergencePoints; ++i)
    taken.push_back(points[i * (points.size() - 1) / (kConvergencePoints - 1)]);
  return taken;
}

SetupConvergence ConvergenceOf(const std::string& setup, int style, const std::vector<const RunRecord*>& runs,
                               std::optional<std::int64_t> gap_bound,
                               const std::vector<std::int64_t>& targets, EffortAxis axis) {
  SetupConvergence convergence;
  convergence.setup = setup;
  convergence.style = style;
  std::vector<const RunRecord*> done;
  std::vector<std::vector<double>> efforts;
  for (const RunRecord* run : runs) {
    if (!run->done) continue;
    done.push_back(run);
    efforts.push_back(EffortsOf(*run, axis));
  }
  convergence.runs = int(done.size());
  convergence.effort = ConvergencePoints(efforts);
  // The best so far of each run: a generation's best can be worse than an
  // earlier one's when no elite carries it on.
  std::vector<std::int64_t> best_so_far(done.size(), std::numeric_limits<std::int64_t>::max());
  std::vector<std::size_t> next(done.size(), 0);  // each run's first generation not yet taken
  std::vector<double> values(done.size());
  for (const double effort : convergence.effort) {
    std::array<int, kGapThresholds.size()> within{};
    double reached = 0;
    for (std::size_t r = 0; r < done.size(); ++r) {
      const std::vector<std::int64_t>& trace = done[r]->trace_best;
      // The points ascend, so each run's place in its trace only moves forward and every
      // generation is taken once over all points. Generations between two thinned points still
      // count towards the best.
      for (; next[r] < trace.size() && efforts[r][next[r]] <= effort; ++next[r])
        best_so_far[r] = std::min(best_so_far[r], trace[next[r]]);
      const std::int64_t best = best_so_far[r];
      // values is refilled in full at each point, so sorting it below does no harm; best_so_far
      // has to keep the order of the runs.
      values[r] = double(best);
      // best <= bound (1 + t / 100), in whole numbers.
      if (gap_bound)
        for (std::size_t t = 0; t < kGapThresholds.size(); ++t)
          within[t] += best * 100 <= *gap_bound * (100 + kGapThresholds[t]);
      // Counts the targets at or above the best: for targets 50, 55, 60 and a best of 52 that is
      // 2. Over all runs the sum is later divided by runs times targets, giving a share from 0 to
      // 1.
      reached += double(targets.end() - std::lower_bound(targets.begin(), targets.end(), best));
    }
    std::sort(values.begin(), values.end());
    convergence.median.push_back(QuantileOfSorted(values, 0.5));
    convergence.lower_quartile.push_back(QuantileOfSorted(values, 0.25));
    convergence.upper_quartile.push_back(QuantileOfSorted(values, 0.75));
    if (gap_bound)
      for (std::size_t t = 0; t < kGapThresholds.size(); ++t)
        convergence.within_gap[t].push_back(double(within[t]) / double(done.size()));
    convergence.targets_reached.push_back(reached / double(done.size() * targets.size()));
  }
  return convergence;
}

// From the upper bound (or the best any run found) to the worst best of a
// first generation, evenly spaced whole makespans.
std::vector<std::int64_t> TargetLadder(const std::vector<const RunRecord*>& runs,
                                       std::optional<std::int64_t> upper_bound) {
  std::int64_t lowest = std::numeric_limits<std::int64_t>::max(), highest = 0;
  for (const RunRecord* run : runs) {
    if (!run->done) continue;
    lowest = std::min(lowest, run->best);
    highest = std::max(highest, run->trace_best.front());
  }
  // A known upper bound replaces the best found even when the runs stayed above it, so the lowest
  // target may be one that no run reaches.
  if (upper_bound) lowest = *upper_bound;
  // Every first generation is already at or below the lowest target, so there is nothing to space
  // out; the ladder still holds one target, which keeps later divisions by its size valid.
  if (highest <= lowest) return {lowest};
  // No more targets than whole makespans in the range, so steps are at least 1 and rounding can't
  // produce the same target twice. Five targets from 50 to 60 are 50, 53, 55, 58, 60, in the
  // ascending order the binary searches rely on.
  const std::int64_t count = std::min<std::int64_t>(kTargetLadderSize, highest - lowest + 1);
  std::vector<std::int64_t> targets;
  for (std::int64_t i = 0; i < count; ++i)
    targets.push_back(lowest + std::llround(double(i) * double(highest - lowest) / double(count - 1)));
  return targets;
}

// The sources and dates of the runs' bounds, each once, in the order of their first run.
std::vector<BoundsOrigin> BoundsOrigins(const std::vector<const RunRecord*>& runs) {
  std::vector<BoundsOrigin> origins;
  for (const RunRecord* run : runs) {
    const auto same = std::find_if(origins.begin(), origins.end(), [&](const BoundsOrigin& o) {
      return o.source == run->bounds_source && o.lower_date == run->lower_bound_date &&
             o.upper_date == run->upper_bound_date;
    });
    // Failed runs count here too, since the list passed in holds all of the instance's runs.
    if (same != origins.end()) {
      ++same->runs;
    } else {
      origins.push_back({run->bounds_source, run->lower_bound_date, run->upper_bound_date, 1});
    }
  }
  return origins;
}

// Significantly better than every other setup: the better one of every pair it is in.
bool SignificantlyBest(const std::string& setup, const std::vector<SetupComparison>& comparisons) {
  // Stays false for a setup without any comparison, so a lone setup is not called significantly
  // best.
  bool compared = false;
  for (const SetupComparison& comparison : comparisons) {
    if (comparison.setup_a != setup && comparison.setup_b != setup) continue;
    if (comparison.better != setup) return false;
    compared = true;
  }
  return compared;
}

InstanceAnalysis AnalyzeInstance(const std::string& name, const std::vector<const RunRecord*>& runs,
                                 const std::vector<std::string>& all_setups, const TargetRule& rule,
                                 EffortAxis axis, const std::vector<ReferenceValue>& references) {
  InstanceAnalysis instance;
  instance.name = name;
  // The first run speaks for the instance's bounds and target, so runs must not be empty;
  // differing origins among the runs show up in bounds_origins.
  instance.lower_bound = runs.front()->lower_bound;
  instance.upper_bound = runs.front()->upper_bound;
  instance.target = TargetOf(rule, *runs.front());
  if (instance.lower_bound || instance.upper_bound) {
    instance.bounds_origins = BoundsOrigins(runs);
  } else {
    // Records made before records kept it have none.
    const auto trivial = std::find_if(
        runs.begin(), runs.end(), [](const RunRecord* run) { return run->trivial_lower_bound.has_value(); });
    if (trivial != runs.end()) instance.trivial_lower_bound = (*trivial)->trivial_lower_bound;
  }
  // Asked after the bounds are filled in, because both calls have nothing but the instance to go
  // by.
  const bool to_trivial = instance.GapsToTrivialLowerBound();
  const std::optional<std::int64_t> gap_bound = instance.GapBound();
  for (const ReferenceValue& reference : references) {
    if (reference.instance != name) continue;
    InstanceReference own{reference.name, reference.value, std::nullopt};
    // In percent of the bound: a reference of 1050 against 1000 gives 5. A bound of 0 would divide
    // by zero, so the gap then stays empty.
    if (gap_bound && *gap_bound > 0)
      own.gap = double(reference.value - *gap_bound) / double(*gap_bound) * 100;
    instance.references.push_back(own);
  }

  std::map<std::string, std::vector<const RunRecord*>> runs_of;
  std::vector<std::string> setups;
  for (const RunRecord* run : runs) {
    // Has to come before the next line, whose operator[] creates the entry and would make every
    // setup look known.
    if (!runs_of.count(run->setup)) setups.push_back(run->setup);
    runs_of[run->setup].push_back(run);
  }
  bool every_gap = true;
  for (const RunRecord* run : runs) {
    if (!run->done) {
      ++instance.failed;
      continue;
    }
    ++instance.runs;
    if (run->trace_best.empty()) ++instance.runs_without_trace;
    if (!GapOf(*run, to_trivial)) every_gap = false;
  }

  for (const std::string& setup : setups) {
    // The style is the setup's place in the whole experiment, not in this instance, so a setup is
    // identified alike everywhere.
    SetupStatistics stats = StatisticsOf(setup, PlaceOf(all_setups, setup), runs_of[setup], instance.target,
                                         instance.references, to_trivial);
    // A setup with nothing but failed runs is left out here, and that is what makes the instance
    // incomplete for the ranks across instances.
    if (stats.runs > 0) instance.setups.push_back(stats);
  }
  if (instance.setups.empty()) return instance;
  // Equal medians are decided by the mean, and if that ties too the setup that appeared first
  // wins, so exactly one setup is marked.
  const auto best = std::min_element(instance.setups.begin(), instance.setups.end(),
                                     [](const SetupStatistics& a, const SetupStatistics& b) {
                                       return std::pair(a.median, a.mean) < std::pair(b.median, b.mean);
                                     });
  best->lowest_median = true;
  instance.comparisons = Compare(instance.setups, runs_of);
  for (SetupStatistics& stats : instance.setups)
    stats.significantly_best = SignificantlyBest(stats.setup, instance.comparisons);

  // One finished run without a trace leaves targets and convergence empty for the whole instance,
  // which also keeps it out of the ECDF across instances.
  if (instance.runs_without_trace == 0) {
    instance.targets = TargetLadder(runs, instance.upper_bound);
    for (const SetupStatistics& stats : instance.setups)
      instance.convergence.push_back(
          ConvergenceOf(stats.setup, stats.style, runs_of[stats.setup], gap_bound, instance.targets, axis));
  }

  // Gaps for all setups or makespans for all, so that the boxes of an instance share one unit; a
  // single finished run without a gap switches them all to makespans.
  instance.final_values_are_gaps = every_gap;
  for (const SetupStatistics& stats : instance.setups) {
    std::vector<double> values;
    for (const RunRecord* run : runs_of[stats.setup])
      if (run->done) values.push_back(every_gap ? *GapOf(*run, to_trivial) : double(run->best));
    instance.final_values.push_back({stats.setup, stats.style, SummarizeBox(values), int(values.size())});
  }
  return instance;
}

// A parameter is swept when the setups of some instance try more than one
// value of it; a line is drawn for each instance that does, over the values
// it tries.
std::vector<ParameterSweep> SweepsOf(const std::vector<RunRecord>& records,
                                     const std::vector<std::string>& instances) {
  std::vector<ParameterSweep> sweeps;
  for (std::size_t p = 0; p < kParameterNames.size(); ++p) {
    std::vector<std::string> values =
        InOrderOfAppearance(records, [&](const RunRecord& r) { return r.parameters[p]; });
    if (values.size() < 2) continue;
    const bool numeric =
        std::all_of(values.begin(), values.end(), [](const std::string& v) { return ParseNumber(v); });
    // Sorted by number, 5, 10, 20 come in that order, which as text would be 10, 20, 5. If any
    // value isn't a number, all keep their order of appearance. Texts of equal number stay apart,
    // in that order too.
    if (numeric)
      std::stable_sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
        return *ParseNumber(a) < *ParseNumber(b);
      });

    ParameterSweep sweep;
    sweep.parameter = kParameterNames[p];
    sweep.values = values;
    bool swept = false;
    for (const std::string& instance : instances) {
      std::vector<std::vector<double>> gaps(values.size());
      std::set<std::string> tried;
      bool every_gap = true;
      for (const RunRecord& record : records) {
        if (record.instance != instance) continue;
        // Noted before the check for failure, so a value whose runs all failed still counts as
        // tried.
        tried.insert(record.parameters[p]);
        if (!record.done) continue;
        if (!record.gap) every_gap = false;
        if (record.gap) gaps[std::size_t(PlaceOf(values, record.parameters[p]))].push_back(*record.gap);
      }
      if (tried.size() < 2) continue;
      // Set before the check of the gaps, so a parameter can be reported as swept even if no
      // instance has a line to draw.
      swept = true;
      if (!every_gap) continue;
      ParameterSweep::Line line;
      line.instance = instance;
      line.style = PlaceOf(instances, instance);
      for (std::size_t v = 0; v < values.size(); ++v) {
        std::vector<double>& at_value = gaps[v];
        // A value without finished runs here leaves no point; value_index records which of the
        // sweep's values each remaining point stands for.
        if (at_value.empty()) continue;
        std::sort(at_value.begin(), at_value.end());
        line.value_index.push_back(int(v));
        line.median.push_back(QuantileOfSorted(at_value, 0.5));
        line.lower_quartile.push_back(QuantileOfSorted(at_value, 0.25));
        line.upper_quartile.push_back(QuantileOfSorted(at_value, 0.75));
        line.runs.push_back(int(at_value.size()));
      }
      sweep.lines.push_back(line);
    }
    if (swept) sweeps.push_back(sweep);
  }
  return sweeps;
}

}  // namespace

std::vector<double> EffortsOf(const RunRecord& run, EffortAxis axis) {
  double per_generation = 1;
  if (axis == EffortAxis::Evaluations) per_generation = double(run.Population());
  // Spreads ms evenly over the generations up to and including `generation`: 500 ms at generation
  // 4 make 100 each, so the tenth generation ends at 1000.
  if (axis == EffortAxis::Milliseconds) per_generation = run.ms / double(run.generation + 1);
  std::vector<double> efforts(run.trace_best.size());
  // The effort at the end of generation g, hence g + 1. The result ascends and is as long as the
  // trace, so it is empty for a run without one.
  for (std::size_t g = 0; g < efforts.size(); ++g) efforts[g] = per_generation * double(g + 1);
  return efforts;
}

std::optional<EffortAxis> ParseEffortAxis(const std::string& text) {
  // Compares with the texts of EffortAxisText, so the two can't drift apart, but a new axis has to
  // be added to this list as well.
  for (EffortAxis axis : {EffortAxis::Evaluations, EffortAxis::Generations, EffortAxis::Milliseconds})
    if (text == EffortAxisText(axis)) return axis;
  return std::nullopt;
}

std::string EffortAxisText(EffortAxis axis) {
  switch (axis) {
    case EffortAxis::Evaluations:
      return "evaluations";
    case EffortAxis::Generations:
      return "generations";
    case EffortAxis::Milliseconds:
      return "ms";
  }
  return "";
}

std::optional<TargetRule> ParseTargetRule(const std::string& text) {
  if (text == "ub") return TargetRule{TargetRule::Kind::UpperBound, 0};
  if (text == "lb") return TargetRule{TargetRule::Kind::LowerBound, 0};
  const auto makespan = ParseInteger(text);
  // Negative numbers and those above kMaxMakespan are refused like unreadable text, with an empty
  // result.
  if (makespan && *makespan >= 0 && *makespan <= kMaxMakespan)
    return TargetRule{TargetRule::Kind::Makespan, *makespan};
  return std::nullopt;
}

// Writes a rule in the form ParseTargetRule reads.
std::string TargetRuleText(const TargetRule& rule) {
  switch (rule.kind) {
    case TargetRule::Kind::UpperBound:
      return "ub";
    case TargetRule::Kind::LowerBound:
      return "lb";
    case TargetRule::Kind::Makespan:
      return std::to_string(rule.makespan);
  }
  return "";
}

ExperimentAnalysis AnalyzeExperiment(const std::vector<RunRecord>& records, const TargetRule& target,
                                     EffortAxis axis, const std::vector<ReferenceValue>& references) {
  ExperimentAnalysis analysis;
  analysis.target_rule = target;
  analysis.axis = axis;
  if (records.empty()) return analysis;
  analysis.experiment = records.front().experiment;
  for (const std::string& version :
       InOrderOfAppearance(records, [](const RunRecord& r) { return r.corvane_version; }))
    if (!version.empty()) analysis.corvane_versions.push_back(version);

  const std::vector<std::string> setups =
      InOrderOfAppearance(records, [](const RunRecord& r) { return r.setup; });
  for (const std::string& setup : setups) {
    // Parameters are taken from the setup's first record; later records of the same setup aren't
    // compared with it.
    const auto first =
        std::find_if(records.begin(), records.end(), [&](const RunRecord& r) { return r.setup == setup; });
    analysis.setups.emplace_back(setup, first->parameters);
  }
  analysis.labels = SetupLabels(analysis.setups);
  const std::vector<std::string> instances =
      InOrderOfAppearance(records, [](const RunRecord& r) { return r.instance; });
  std::map<std::string, std::vector<const RunRecord*>> runs_of;
  for (const RunRecord& record : records) {
    // Pointers into records are kept, and failed_runs carries some of them out in the result, so
    // records must outlive the analysis and must not be moved or resized meanwhile.
    runs_of[record.instance].push_back(&record);
    ++analysis.runs;
    if (!record.done) {
      ++analysis.failed;
      analysis.failed_runs.push_back(&record);
    }
  }
  std::vector<std::vector<const RunRecord*>> runs_per_instance;
  for (const std::string& instance : instances) {
    analysis.instances.push_back(
        AnalyzeInstance(instance, runs_of[instance], setups, target, axis, references));
    // Pushed in step with analysis.instances, because the summary finds an instance's runs by the
    // same index.
    runs_per_instance.push_back(runs_of[instance]);
  }
  analysis.summary = SummarizeAcrossInstances(analysis, runs_per_instance);
  // References to an instance without any record are handed back, so that a caller can report
  // them.
  for (const ReferenceValue& reference : references)
    if (!runs_of.count(reference.instance)) analysis.unused_references.push_back(reference);
  analysis.sweeps = SweepsOf(records, instances);
  return analysis;
}
