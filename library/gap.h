// The gap of a run's best makespan to a bound of the problem's makespan: the
// best known upper bound, or for a problem without known bounds its trivial
// lower bound.
#pragma once

#include <span>
#include <string>

#include "benchmarks/benchmark_instances.h"

// (best - bound) / bound x 100, in percent; negative when best beats the
// bound. bound must be positive.
double GapPercent(long long best, long long bound);

// The gap with one decimal and a point whatever the locale: "4.3", "0.0".
std::string GapText(double gap);

// Over several runs' best makespans (at least one).
struct GapSummary {
  double mean;  // mean gap
  double best;  // gap of the best run
  int reached;  // runs whose best is at most the bound
};
GapSummary SummarizeGaps(std::span<const int> bests, long long bound);

// A lower bound of any problem's makespan: no schedule ends before its
// longest job has run all its operations one after another, nor before its
// busiest machine has run all of its. The larger of the two sums of
// processing times; 64 bits, as the sums of a problem read beyond the
// window's checks may exceed 32.
long long TrivialLowerBound(const BenchmarkInstance& problem);

// How outputs name that bound: "trivial lower bound", as in "gap to the
// trivial lower bound".
inline constexpr const char* kTrivialLowerBoundName = "trivial lower bound";
