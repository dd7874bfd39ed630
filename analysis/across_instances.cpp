/*
 * Puts the setups side by side over the instances, working from the per-instance statistics
 * already in the analysis. One ExperimentSummary passes through three steps, and the later two
 * read what the first left in it: the mean ranks and Friedman's result feed the pairwise
 * comparison, and the flags of complete instances decide what enters the ECDF. A setup is
 * addressed by its index in analysis.setups, which SetupStatistics carries as style. An instance
 * counts as complete when every setup has a finished run on it.
 */
#include "analysis/across_instances.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Mean ranks closer than this are the same.
constexpr double kRankTolerance = 1e-9;

// The ranks per instance, the mean ranks and Friedman's test over the
// complete instances.
void RankSetups(const ExperimentAnalysis& analysis, ExperimentSummary& summary) {
  const std::size_t setups = analysis.setups.size(), instances = analysis.instances.size();
  // ranks[setup][instance] stays empty where the setup has no finished run on the instance.
  summary.ranks.assign(setups, std::vector<std::optional<double>>(instances));
  summary.significantly_best.assign(setups, 0);
  std::vector<std::vector<double>> blocks;  // the medians of the complete instances
  std::vector<double> rank_sums(setups, 0);
  for (std::size_t i = 0; i < instances; ++i) {
    const std::vector<SetupStatistics>& present = analysis.instances[i].setups;
    std::vector<double> medians;
    for (const SetupStatistics& stats : present) medians.push_back(stats.median);
    // ranks[s] belongs to present[s], which can lack setups; style turns that place into the
    // setup's own row. With setups 0 and 2 present, ranks[1] goes to row 2.
    const std::vector<double> ranks = Ranks(medians);
    for (std::size_t s = 0; s < present.size(); ++s) {
      summary.ranks[std::size_t(present[s].style)][i] = ranks[s];
      summary.significantly_best[std::size_t(present[s].style)] += present[s].significantly_best;
    }
    summary.complete.push_back(present.size() == setups);
    // Ranks among fewer setups don't compare with the others: second of two is last, second of
    // five is not. Such an instance still keeps its own ranks and its significantly_best counts
    // from above.
    if (present.size() != setups) continue;
    ++summary.complete_instances;
    std::vector<double> block(setups);
    for (std::size_t s = 0; s < present.size(); ++s) {
      // Placed by setup index rather than by order in present, so that a column of blocks is the
      // same setup in every row, as Friedman's test needs.
      block[std::size_t(present[s].style)] = present[s].median;
      rank_sums[std::size_t(present[s].style)] += ranks[s];
    }
    blocks.push_back(block);
  }
  // Either every mean rank is set or none is, which is why CompareMeanRanks can look at the first
  // alone.
  for (std::size_t s = 0; s < setups; ++s)
    summary.mean_rank.push_back(
        summary.complete_instances ? std::optional(rank_sums[s] / summary.complete_instances) : std::nullopt);
  if (setups >= 2 && summary.complete_instances >= kFriedmanMinimumInstances)
    summary.friedman = FriedmanTest(blocks);
}

// Nemenyi's test of every two setups, the leaders and whether their lead is significant.
void CompareMeanRanks(ExperimentSummary& summary) {
  const std::size_t setups = summary.mean_rank.size();
  if (setups == 0 || !summary.mean_rank.front()) return;
  double lowest = std::numeric_limits<double>::infinity();
  for (const std::optional<double>& rank : summary.mean_rank) lowest = std::min(lowest, *rank);
  for (std::size_t s = 0; s < setups; ++s)
    if (*summary.mean_rank[s] - lowest < kRankTolerance) summary.leaders.push_back(int(s));
  // Without Friedman's test the leaders still stand, but the critical difference and the pairs
  // stay unfilled and no lead is marked significant.
  if (!summary.friedman) return;
  const int k = int(setups), n = summary.complete_instances;
  const double critical = NemenyiCriticalDifference(k, n, kSignificanceLevel);
  summary.critical_difference = critical;
  for (std::size_t a = 0; a < setups; ++a)
    for (std::size_t b = a + 1; b < setups; ++b) {
      RankPair pair;
      pair.a = int(a);
      pair.b = int(b);
      // Positive when a has the lower, better mean rank: 1.5 for a and 2.75 for b give 1.25. The
      // sign is kept, so the check against the critical difference takes the absolute value.
      pair.difference = *summary.mean_rank[b] - *summary.mean_rank[a];
      pair.p = NemenyiP(pair.difference, k, n);
      pair.significant = std::abs(pair.difference) > critical;
      summary.rank_pairs.push_back(pair);
    }
  // A shared lead is never significant. With a single leader, pairs that don't include it pass the
  // condition below unseen, so the leader's own pairs decide.
  if (summary.friedman->p >= kSignificanceLevel || summary.leaders.size() != 1) return;
  const int leader = summary.leaders.front();
  summary.lead_significant =
      std::all_of(summary.rank_pairs.begin(), summary.rank_pairs.end(),
                  [&](auto& pair) { return (pair.a != leader && pair.b != leader) || pair.significant; });
}

// The effort at which a run's best first reached each target of the
// ladder (ascending); infinite for a target it never reached.
std::vector<double> HittingEfforts(const RunRecord& run, const std::vector<std::int64_t>& targets,
                                   EffortAxis axis) {
  std::vector<double> hit(targets.size(), std::numeric_limits<double>::infinity());
  const std::vector<double> efforts = EffortsOf(run, axis);
  // The targets from `reached` on are reached.
  std::size_t reached = targets.size();
  for (std::size_t g = 0; g < run.trace_best.size(); ++g) {
    // The first target at or above this generation's best; it and those after it are reached. For
    // targets 50, 55, 60 and bests 58, 61, 52, the first generation settles 60, the second
    // nothing, the third 55, and 50 stays infinite. Since `reached` only falls, a later, worse
    // best can't overwrite an earlier hit.
    const std::size_t now =
        std::size_t(std::lower_bound(targets.begin(), targets.end(), run.trace_best[g]) - targets.begin());
    for (; reached > now; --reached) hit[reached - 1] = efforts[g];
  }
  return hit;
}

// Each setup's ECDF over the instances on which every setup has runs and
// every run a trace.
void AggregateEcdf(const ExperimentAnalysis& analysis, const std::vector<std::vector<const RunRecord*>>& runs,
                   ExperimentSummary& summary) {
  for (std::size_t i = 0; i < analysis.instances.size(); ++i) {
    const InstanceAnalysis& instance = analysis.instances[i];
    // These conditions also guard the code below: done is never empty, the weight never divides by
    // zero, and every finished run has a last effort to read.
    if (summary.complete[i] && instance.runs_without_trace == 0 && !instance.targets.empty())
      summary.ecdf_instances.push_back(i);
  }
  if (summary.ecdf_instances.empty()) return;
  const double instances = double(summary.ecdf_instances.size());
  for (std::size_t s = 0; s < analysis.setups.size(); ++s) {
    SetupEcdf ecdf;
    ecdf.style = int(s);
    // Each (run, target) pair's effort, with its weight: an instance's pairs weigh 1 / instances together.
    std::vector<std::pair<double, double>> pairs;
    double longest = 0;  // the most effort any of its runs spent
    for (const std::size_t i : summary.ecdf_instances) {
      const InstanceAnalysis& instance = analysis.instances[i];
      std::vector<const RunRecord*> done;
      for (const RunRecord* run : runs[i])
        if (run->done && run->setup == analysis.setups[s].first) done.push_back(run);
      ecdf.runs += int(done.size());
      // With 2 instances, 5 finished runs and 10 targets a pair weighs 1/100, so the instance's 50
      // pairs add up to 0.5 at most, however many runs it has. Targets never reached add nothing,
      // which keeps the curve below 1.
      const double weight = 1 / (instances * double(done.size()) * double(instance.targets.size()));
      for (const RunRecord* run : done) {
        longest = std::max(longest, EffortsOf(*run, analysis.axis).back());
        for (const double effort : HittingEfforts(*run, instance.targets, analysis.axis))
          if (std::isfinite(effort)) pairs.emplace_back(effort, weight);
      }
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<double> effort, fraction;
    double sum = 0;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      sum += pairs[p].second;
      // Pairs of equal effort become one point, written at the last of them with the whole sum, so
      // the curve has one fraction per effort.
      if (p + 1 < pairs.size() && pairs[p + 1].first == pairs[p].first) continue;
      effort.push_back(pairs[p].first);
      // Rounding in the summed weights could otherwise lift the end slightly above 1.
      fraction.push_back(std::min(sum, 1.0));
    }
    // The line goes on to the end of the longest run.
    if (effort.empty() || effort.back() < longest) {
      // A setup that reached no target gets this single point, at fraction 0.
      effort.push_back(longest);
      fraction.push_back(fraction.empty() ? 0 : fraction.back());
    }
    if (effort.size() > kConvergencePoints) {
      std::vector<double> taken_effort, taken_fraction;
      for (std::size_t k = 0; k < kConvergencePoints; ++k) {
        // Whole-number division that keeps the first and last point: taking 5 of 9 picks 0, 2, 4,
        // 6, 8. As there are more points than are taken, no index comes twice.
        const std::size_t at = k * (effort.size() - 1) / (kConvergencePoints - 1);
        taken_effort.push_back(effort[at]);
        taken_fraction.push_back(fraction[at]);
      }
      effort.swap(taken_effort);
      fraction.swap(taken_fraction);
    }
    ecdf.effort = std::move(effort);
    ecdf.fraction = std::move(fraction);
    summary.ecdf.push_back(std::move(ecdf));
  }
}

}  // namespace

ExperimentSummary SummarizeAcrossInstances(const ExperimentAnalysis& analysis,
                                           const std::vector<std::vector<const RunRecord*>>& runs) {
  ExperimentSummary summary;
  RankSetups(analysis, summary);
  CompareMeanRanks(summary);
  AggregateEcdf(analysis, runs, summary);
  return summary;
}
