/*
 * Computes sample summaries, rank tests and the distribution values behind them, keeping no state
 * between calls. Quantiles end in QuantileOfSorted, which needs ascending input, so its callers
 * here sort their own copy first. MannWhitneyU ranks the pooled sample and takes p from
 * ExactUCumulative or Boost's normal distribution, while FriedmanTest combines Ranks with
 * ChiSquaredUpperTail. The Nemenyi functions rescale the studentized range, whose cumulative is
 * integrated numerically and whose quantile is found by root search on that cumulative.
 */
#include "analysis/statistics.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <numeric>
#include <stdexcept>

double Mean(const std::vector<double>& values) {
  // The 0.0 start keeps the sum in double; an int 0 would truncate at every step. An empty sample
  // gives 0.0 / 0.0, a NaN.
  return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double Median(std::vector<double> values) { return Quantile(std::move(values), 0.5); }

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return QuantileOfSorted(values, q);
}

double QuantileOfSorted(const std::vector<double>& sorted, double q) {
  // Needs at least one value, since size() - 1 is unsigned. For {10, 20, 30, 40} and q = 0.25 the
  // position is 0.75, so the result is 10 + 0.75 * 10 = 17.5.
  const double position = double(sorted.size() - 1) * q;
  const auto below = std::size_t(std::floor(position));
  // At q = 1 the position is the last index, and below + 1 would read past the end.
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  const double fraction = position - double(below);
  return sorted[below] + fraction * (sorted[above] - sorted[below]);
}

std::optional<double> SampleStandardDeviation(const std::vector<double>& values) {
  if (values.size() < 2) return std::nullopt;
  const double mean = Mean(values);
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / double(values.size() - 1));
}

std::optional<double> ShiftedGeometricMean(const std::vector<double>& values, double shift) {
  // Summing logarithms avoids the overflow a long product could reach. Values 0 and 3 with shift 1
  // give (ln 1 + ln 4) / 2 = ln 2, so the result is 2 - 1 = 1.
  double logs = 0;
  for (double v : values) {
    if (v + shift <= 0) return std::nullopt;
    logs += std::log(v + shift);
  }
  return std::exp(logs / double(values.size())) - shift;
}

BoxSummary SummarizeBox(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  BoxSummary box{};
  box.lower_quartile = QuantileOfSorted(values, 0.25);
  box.median = QuantileOfSorted(values, 0.5);
  box.upper_quartile = QuantileOfSorted(values, 0.75);
  const double reach = 1.5 * (box.upper_quartile - box.lower_quartile);
  // The whiskers start at the box and move outwards, so they never end inside it. For {1, 2, 3,
  // 100} the upper quartile is interpolated to 27.25 and 100 is an outlier; the whisker stays at
  // 27.25 instead of falling back to 3.
  box.lower_whisker = box.lower_quartile;
  box.upper_whisker = box.upper_quartile;
  for (double v : values) {
    if (v < box.lower_quartile - reach || v > box.upper_quartile + reach) {
      box.outliers.push_back(v);
    } else {
      box.lower_whisker = std::min(box.lower_whisker, v);
      box.upper_whisker = std::max(box.upper_whisker, v);
    }
  }
  return box;
}

double ExactUCumulative(int m, int n, double u) {
  if (u < 0) return 0;
  const auto top = int(std::floor(u));
  // U is at most m * n, reached when every a exceeds every b.
  if (top >= m * n) return 1;
  // count[j][k]: orderings of i values of a and j of b with U = k, for the
  // current i. The largest pooled value is either a's (beating all j values
  // of b) or b's (beating none): count(i, j, k) = count(i-1, j, k-j) + count(i, j-1, k).
  std::vector<std::vector<double>> previous(std::size_t(n) + 1, std::vector<double>(std::size_t(top) + 1, 0));
  for (auto& row : previous) row[0] = 1;  // i = 0: U is 0
  std::vector<std::vector<double>> current = previous;
  for (int i = 1; i <= m; ++i) {
    // With no b there is one ordering, and its U is 0.
    current[0].assign(std::size_t(top) + 1, 0);
    current[0][0] = 1;
    for (int j = 1; j <= n; ++j) {
      // A count at k depends on counts at k or lower, so the table can stop at top. Row j - 1 of
      // current must be filled before row j.
      for (int k = 0; k <= top; ++k) {
        const double a_largest = k >= j ? previous[std::size_t(j)][std::size_t(k - j)] : 0;
        current[std::size_t(j)][std::size_t(k)] = a_largest + current[std::size_t(j) - 1][std::size_t(k)];
      }
    }
    // previous now holds the counts for i; the older rows are overwritten in the next turn.
    std::swap(previous, current);
  }
  const std::vector<double>& counts = previous[std::size_t(n)];
  const double at_most = std::accumulate(counts.begin(), counts.end(), 0.0);
  // All orderings: (m + n) choose m.
  double orderings = 1;
  // After step k this is (n + k) choose k: for m = 2 and n = 3 it goes 1, 4, 10. Doubles are used
  // because the count outgrows 64-bit integers for samples near 50.
  for (int k = 1; k <= m; ++k) orderings = orderings * double(n + k) / double(k);
  return std::min(1.0, at_most / orderings);
}

RankTest MannWhitneyU(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.empty() || b.empty()) throw std::invalid_argument("MannWhitneyU needs two non-empty samples");
  const std::size_t m = a.size(), n = b.size(), total = m + n;
  struct Value {
    double value;
    bool from_a;
  };
  std::vector<Value> pooled;
  pooled.reserve(total);
  for (double v : a) pooled.push_back({v, true});
  for (double v : b) pooled.push_back({v, false});
  std::sort(pooled.begin(), pooled.end(), [](const Value& x, const Value& y) { return x.value < y.value; });

  double rank_sum_a = 0, tie_term = 0;
  bool ties = false;
  // Each turn takes one group of equal values, which the sort has made adjacent.
  for (std::size_t first = 0; first < total;) {
    std::size_t last = first;
    while (last + 1 < total && pooled[last + 1].value == pooled[first].value) ++last;
    // Places count from 0 and ranks from 1: values tied at places 2 and 3 share rank 3.5.
    const double mean_rank = double(first + last) / 2 + 1;
    const double tied = double(last - first + 1);
    if (tied > 1) ties = true;
    // Zero for an untied value, so only ties reduce the variance below.
    tie_term += tied * tied * tied - tied;
    for (std::size_t k = first; k <= last; ++k)
      if (pooled[k].from_a) rank_sum_a += mean_rank;
    first = last + 1;
  }
  const double dm = double(m), dn = double(n), dt = double(total);
  RankTest test{};
  // Subtracts the smallest rank sum a could have. With a = {3, 5} and b = {1, 4}, a has ranks 2
  // and 4, so U = 6 - 3 = 3: the pairs 3 > 1, 5 > 1 and 5 > 4.
  test.u = rank_sum_a - dm * (dm + 1) / 2;
  test.mean_rank_a = rank_sum_a / dm;
  test.mean_rank_b = (dt * (dt + 1) / 2 - rank_sum_a) / dn;

  const double centre = dm * dn / 2;
  test.exact = !ties && m < 50 && n < 50;
  if (test.exact) {
    // The distribution is symmetric about its centre: the tail beyond the
    // observed U on one side equals the tail on the other.
    const double lower_tail = std::min(test.u, dm * dn - test.u);
    // Doubling counts the centre twice when U lies there, hence the cap. For two samples of 2 and
    // U = 3 the tail is P(U <= 1) = 2/6, so p is 2/3.
    test.p = std::min(1.0, 2 * ExactUCumulative(int(m), int(n), lower_tail));
    return test;
  }
  const double variance = dm * dn / 12 * ((dt + 1) - tie_term / (dt * (dt - 1)));
  // One group of all dt values makes the tie term cancel dt + 1 exactly; returning here avoids
  // dividing by zero.
  if (variance <= 0) {  // every value the same
    test.p = 1;
    return test;
  }
  // A U within one half of the centre counts as no distance, which gives p = 1.
  const double distance = std::max(0.0, std::abs(test.u - centre) - 0.5);
  const boost::math::normal standard;
  test.p =
      std::min(1.0, 2 * boost::math::cdf(boost::math::complement(standard, distance / std::sqrt(variance))));
  return test;
}

std::vector<double> HolmAdjust(const std::vector<double>& p) {
  std::vector<std::size_t> order(p.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return p[x] < p[y]; });
  std::vector<double> adjusted(p.size());
  double running = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    // {0.01, 0.04, 0.03} gives 0.03, then 0.06 for 0.03, then 0.04 for 0.04, which the running
    // maximum raises to 0.06. The results return to input order as {0.03, 0.06, 0.06}.
    running = std::max(running, std::min(1.0, double(p.size() - k) * p[order[k]]));
    adjusted[order[k]] = running;
  }
  return adjusted;
}

std::vector<double> Ranks(const std::vector<double>& values) {
  // Sorts places rather than values, so ranks can be written back in input order: {5, 3, 5} gives
  // {2.5, 1, 2.5}.
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return values[x] < values[y]; });
  std::vector<double> ranks(values.size());
  for (std::size_t first = 0; first < order.size();) {
    std::size_t last = first;
    while (last + 1 < order.size() && values[order[last + 1]] == values[order[first]]) ++last;
    for (std::size_t k = first; k <= last; ++k) ranks[order[k]] = double(first + last) / 2 + 1;
    first = last + 1;
  }
  return ranks;
}

FriedmanResult FriedmanTest(const std::vector<std::vector<double>>& blocks) {
  if (blocks.size() < 2 || blocks.front().size() < 2)
    throw std::invalid_argument("FriedmanTest needs 2 blocks of 2 treatments or more");
  const std::size_t k = blocks.front().size();
  std::vector<double> rank_sums(k, 0);
  double tie_term = 0;  // the sum of t^3 - t over every group of t tied values
  for (const std::vector<double>& block : blocks) {
    if (block.size() != k) throw std::invalid_argument("FriedmanTest needs blocks of the same treatments");
    const std::vector<double> ranks = Ranks(block);
    for (std::size_t t = 0; t < k; ++t) rank_sums[t] += ranks[t];
    std::vector<double> sorted = block;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t first = 0; first < k;) {
      std::size_t last = first;
      while (last + 1 < k && sorted[last + 1] == sorted[first]) ++last;
      const double tied = double(last - first + 1);
      tie_term += tied * tied * tied - tied;
      first = last + 1;
    }
  }
  const double n = double(blocks.size()), dk = double(k);
  double squares = 0;
  // Without a difference between treatments each rank sum is expected to be n (k + 1) / 2. Three
  // blocks ranking two treatments alike give sums 3 and 6 against 4.5, so squares is 4.5 and the
  // statistic 12 * 4.5 / 18 = 3.
  for (double sum : rank_sums) squares += (sum - n * (dk + 1) / 2) * (sum - n * (dk + 1) / 2);
  FriedmanResult result{0, int(k) - 1, 1};
  const double denominator = n * dk * (dk + 1) - tie_term / (dk - 1);
  // Blocks tied throughout cancel the denominator; the result set up above already holds statistic
  // 0 and p 1.
  if (denominator <= 0) return result;
  result.statistic = 12 * squares / denominator;
  result.p = ChiSquaredUpperTail(result.statistic, result.degrees_of_freedom);
  return result;
}

double ChiSquaredUpperTail(double x, int degrees_of_freedom) {
  const boost::math::chi_squared distribution(degrees_of_freedom);
  // The complement keeps precision for tiny tails, which 1 - cdf would round away.
  return boost::math::cdf(boost::math::complement(distribution, x));
}

double StudentizedRangeCumulative(double q, int k) {
  if (k < 2) throw std::invalid_argument("the studentized range needs 2 values or more");
  if (q <= 0) return 0;
  // P(W <= q) = k \int phi(z) (Phi(z + q) - Phi(z))^(k - 1) dz: one of the k
  // values is the smallest, at z, and the others lie within q above it.
  // Beyond |z| = 9 the normal density is below 1e-18.
  const boost::math::normal standard;
  const auto density = [&](double z) {
    const double within = boost::math::cdf(standard, z + q) - boost::math::cdf(standard, z);
    return double(k) * boost::math::pdf(standard, z) * std::pow(within, k - 1);
  };
  const double integral =
      boost::math::quadrature::gauss_kronrod<double, 61>::integrate(density, -9.0, 9.0, 15, 1e-13);
  // Rounding in the integration can leave the sum slightly outside the range of a probability.
  return std::clamp(integral, 0.0, 1.0);
}

double StudentizedRangeQuantile(double p, int k) {
  // Written as a negation so that a NaN is rejected too.
  if (!(p > 0 && p < 1)) throw std::invalid_argument("a quantile needs 0 < p < 1");
  // The root search needs a bracket with a sign change: at 0 the cumulative minus p is negative,
  // and doubling stops once it is no longer so at high.
  double high = 1;
  while (StudentizedRangeCumulative(high, k) < p) high *= 2;
  // Passed by reference: the limit on the way in, the count used on the way out.
  boost::uintmax_t iterations = 200;
  const auto [low_end, high_end] =
      boost::math::tools::toms748_solve([&](double q) { return StudentizedRangeCumulative(q, k) - p; }, 0.0,
                                        high, boost::math::tools::eps_tolerance<double>(40), iterations);
  return (low_end + high_end) / 2;
}

double NemenyiCriticalDifference(int k, int n, double alpha) {
  return StudentizedRangeQuantile(1 - alpha, k) / std::sqrt(2.0) *
         std::sqrt(double(k) * double(k + 1) / (6.0 * double(n)));
}

double NemenyiP(double mean_rank_difference, int k, int n) {
  // The same scale as in NemenyiCriticalDifference, undone in the opposite direction: a difference
  // equal to the critical one gives p = alpha, up to rounding. The sign of the difference does not
  // matter.
  const double scale = std::sqrt(double(k) * double(k + 1) / (6.0 * double(n)));
  return 1 - StudentizedRangeCumulative(std::abs(mean_rank_difference) / scale * std::sqrt(2.0), k);
}
