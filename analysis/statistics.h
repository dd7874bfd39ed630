// Descriptive statistics of a sample, the rank test that compares two
// samples, Holm's correction of several tests' p-values, Friedman's test of
// several treatments over blocks and Nemenyi's post-hoc test after it.
#pragma once

#include <optional>
#include <string>
#include <vector>

double Mean(const std::vector<double>& values);
// The middle value, or the mean of the two middle values of an even count.
double Median(std::vector<double> values);
// The q-quantile (0 <= q <= 1) by linear interpolation between the order
// statistics at (n - 1) q, as R's default (type 7) and most spreadsheets.
double Quantile(std::vector<double> values, double q);
// The same of values sorted in ascending order.
double QuantileOfSorted(const std::vector<double>& sorted, double q);
// The sample standard deviation (divisor n - 1); none for fewer than two values.
std::optional<double> SampleStandardDeviation(const std::vector<double>& values);
// exp(mean(ln(v + shift))) - shift: a geometric mean that a zero does not
// swallow. None when some v + shift is not positive.
std::optional<double> ShiftedGeometricMean(const std::vector<double>& values, double shift);

// The five numbers of a box plot: quartiles, and whiskers at the furthest
// values within 1.5 interquartile ranges of the box; the values beyond them.
struct BoxSummary {
  double lower_whisker, lower_quartile, median, upper_quartile, upper_whisker;
  std::vector<double> outliers;
};
BoxSummary SummarizeBox(std::vector<double> values);

// The two-sided Mann-Whitney U test of whether the values of a tend to be
// larger or smaller than those of b.
struct RankTest {
  double u;            // pairs (x of a, y of b) with x > y, ties counting one half
  double p;            // two-sided
  bool exact;          // p from the exact distribution, otherwise the normal approximation
  double mean_rank_a;  // in the pooled sample, ties at their mean rank
  double mean_rank_b;
};
// The exact distribution of U when there are no ties and both samples have
// fewer than 50 values; otherwise the normal approximation with the variance
// corrected for ties and a continuity correction of one half. Both samples
// must be non-empty.
RankTest MannWhitneyU(const std::vector<double>& a, const std::vector<double>& b);

// P(U <= u) under the null hypothesis, for samples of m and n values
// without ties.
double ExactUCumulative(int m, int n, double u);

// Holm's step-down adjustment of p-values for a family of tests, in the
// order given: the k-th smallest is multiplied by (count - k + 1), the
// results made non-decreasing in that order and capped at 1.
std::vector<double> HolmAdjust(const std::vector<double>& p);

// The ranks 1 ... n of values, smallest first; tied values share their mean rank.
std::vector<double> Ranks(const std::vector<double>& values);

struct FriedmanResult {
  double statistic;        // Friedman's chi-squared, corrected for ties
  int degrees_of_freedom;  // treatments - 1
  double p;                // upper tail of the chi-squared distribution
};
// Friedman's rank test of whether k treatments differ, over blocks in which
// each is measured once: blocks[b][t] is treatment t's value in block b.
// Values are ranked within each block, ties at their mean rank, and the
// statistic corrected for ties as R's friedman.test corrects it. Needs at
// least 2 blocks of the same k >= 2 treatments. With every block tied
// throughout there is nothing to rank: statistic 0, p 1.
FriedmanResult FriedmanTest(const std::vector<std::vector<double>>& blocks);
// P(X >= x) for X chi-squared with the degrees of freedom given (Boost.Math's).
double ChiSquaredUpperTail(double x, int degrees_of_freedom);

// The range of k independent standard normal values (the studentized range
// with infinite degrees of freedom, R's ptukey(q, k, Inf)): P(W <= q), for
// k >= 2.
double StudentizedRangeCumulative(double q, int k);
// Its p-quantile, 0 < p < 1 (R's qtukey(p, k, Inf)).
double StudentizedRangeQuantile(double p, int k);

// Nemenyi's post-hoc test after Friedman's, as Demšar (2006) gives it: two of
// k treatments ranked within each of n blocks differ significantly at level
// alpha when their mean ranks differ by more than the critical difference
// q_alpha sqrt(k (k + 1) / (6 n)), q_alpha the studentized range's
// (1 - alpha)-quantile over sqrt(2).
double NemenyiCriticalDifference(int k, int n, double alpha);
// The p-value of a difference of two mean ranks in that test.
double NemenyiP(double mean_rank_difference, int k, int n);
