/*
 * Measures makespans against a bound in percent and derives a lower bound from a problem's
 * processing times, summing in 64 bits.
 */
#include "library/gap.h"

#include <algorithm>
#include <vector>

#include "platform/number_text.h"

double GapPercent(long long best, long long bound) {
  return (double(best) - double(bound)) / double(bound) * 100.0;
}

std::string GapText(double gap) { return FixedText(gap, 1); }

// Bests of 100 and 110 against a bound of 100 give a mean gap of 5.0, a best gap of 0.0 and one
// run that reached it.
GapSummary SummarizeGaps(std::span<const int> bests, long long bound) {
  // The mean gap is the gap of the mean makespan; the sum is kept in 64 bits.
  long long sum = 0;
  int reached = 0;
  for (int best : bests) {
    sum += best;
    reached += best <= bound;
  }
  const double mean_best = double(sum) / double(bests.size());
  return {(mean_best - double(bound)) / double(bound) * 100.0,
          GapPercent(*std::min_element(bests.begin(), bests.end()), bound), reached};
}

long long TrivialLowerBound(const BenchmarkInstance& problem) {
  std::vector<long long> machine_load(std::size_t(problem.MachineNum), 0);
  long long longest_job = 0;
  for (int j = 0; j < problem.JobNum; ++j) {
    long long job = 0;
    for (int k = 0; k < problem.MachineNum; ++k) {
      const BenchmarkPair& pair = problem.Pair(j, k);
      job += pair.Time;
      // Machine numbers index the loads directly, so they must run from 0 to MachineNum - 1.
      machine_load[std::size_t(pair.Machine)] += pair.Time;
    }
    longest_job = std::max(longest_job, job);
  }
  // Without machines, max_element would return the end, which must not be read.
  const long long busiest =
      machine_load.empty() ? 0 : *std::max_element(machine_load.begin(), machine_load.end());
  return std::max(longest_job, busiest);
}
