#include "library/gap.h"

#include <algorithm>

#include "platform/number_text.h"

double GapPercent(int best, int upper) { return (double(best) - double(upper)) / double(upper) * 100.0; }

std::string GapText(double gap) { return FixedText(gap, 1); }

GapSummary SummarizeGaps(std::span<const int> bests, int upper) {
  // The mean gap is the gap of the mean makespan; the sum is kept in 64 bits.
  long long sum = 0;
  int reached = 0;
  for (int best : bests) {
    sum += best;
    reached += best <= upper;
  }
  const double mean_best = double(sum) / double(bests.size());
  return {(mean_best - upper) / upper * 100.0,
          GapPercent(*std::min_element(bests.begin(), bests.end()), upper), reached};
}
