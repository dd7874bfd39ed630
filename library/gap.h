// The gap of a run's best makespan to the best known upper bound.
#pragma once

#include <span>
#include <string>

// (best - upper) / upper x 100, in percent; negative when best beats the
// bound. upper must be positive.
double GapPercent(int best, int upper);

// The gap with one decimal and a point whatever the locale: "4.3", "0.0".
std::string GapText(double gap);

// Over several runs' best makespans (at least one).
struct GapSummary {
  double mean;  // mean gap
  double best;  // gap of the best run
  int reached;  // runs whose best is at most the upper bound
};
GapSummary SummarizeGaps(std::span<const int> bests, int upper);
