#include "analysis/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

TEST(StatisticsTest, DescriptiveStatisticsOfSmallSamples) {
  EXPECT_DOUBLE_EQ(Median({4, 1, 3, 2}), 2.5);  // an even count: the mean of the middle two
  EXPECT_DOUBLE_EQ(Median({5, 1, 3}), 3);
  EXPECT_DOUBLE_EQ(Median({7}), 7);
  // Linear interpolation at (n - 1) q, as R's quantile(1:4, c(.25, .75)) gives 1.75 and 3.25.
  EXPECT_DOUBLE_EQ(Quantile({4, 2, 1, 3}, 0.25), 1.75);
  EXPECT_DOUBLE_EQ(Quantile({4, 2, 1, 3}, 0.75), 3.25);
  EXPECT_DOUBLE_EQ(Quantile({4, 2, 1, 3}, 0), 1);
  EXPECT_DOUBLE_EQ(Quantile({4, 2, 1, 3}, 1), 4);
  EXPECT_DOUBLE_EQ(Mean({2, 4, 4, 4, 5, 5, 7, 9}), 5);
  // Squares about the mean add up to 32, over n - 1 = 7.
  EXPECT_DOUBLE_EQ(*SampleStandardDeviation({2, 4, 4, 4, 5, 5, 7, 9}), std::sqrt(32.0 / 7));
  EXPECT_FALSE(SampleStandardDeviation({930}));
}

TEST(StatisticsTest, TheShiftedGeometricMeanTakesGapsOfZero) {
  EXPECT_DOUBLE_EQ(*ShiftedGeometricMean({0, 3}, 1), 1);  // sqrt(1 x 4) - 1
  EXPECT_DOUBLE_EQ(*ShiftedGeometricMean({0, 0, 0}, 1), 0);
  EXPECT_NEAR(*ShiftedGeometricMean({1, 3, 7}, 1), std::cbrt(2.0 * 4 * 8) - 1, 1e-12);
  EXPECT_FALSE(ShiftedGeometricMean({2, -1}, 1));  // ln 0
}

TEST(StatisticsTest, ABoxReachesTheFurthestValuesWithinOneAndAHalfBoxes) {
  const BoxSummary box = SummarizeBox({100, 3, 1, 4, 2});
  EXPECT_DOUBLE_EQ(box.lower_quartile, 2);
  EXPECT_DOUBLE_EQ(box.median, 3);
  EXPECT_DOUBLE_EQ(box.upper_quartile, 4);
  EXPECT_DOUBLE_EQ(box.lower_whisker, 1);
  EXPECT_DOUBLE_EQ(box.upper_whisker, 4);  // 100 lies beyond 4 + 1.5 x 2
  EXPECT_EQ(box.outliers, std::vector<double>{100});
}

// p-values of the two-sided test: R's wilcox.test example (Hollander and
// Wolfe's permeability data, one-sided p 0.1272), and the others counted by
// going through every split of the pooled values (exact) or by the normal
// approximation's formula worked out apart from this code.
TEST(StatisticsTest, TheUTestGivesTheKnownPValues) {
  std::vector<double> evens, odds, low, high;
  for (int i = 0; i < 50; ++i) {
    evens.push_back(2 * i);
    odds.push_back(2 * i + 1);
    low.push_back(i);
    high.push_back(i + 30.5);
  }
  const struct {
    std::vector<double> a, b;
    double u, p;
    bool exact;
  } cases[] = {
      {{0.80, 0.83, 1.89, 1.04, 1.45, 1.38, 1.91, 1.64, 0.73, 1.46},
       {1.15, 0.88, 0.90, 0.74, 1.21},
       35,
       0.2544122544122544,
       true},
      {{1, 2, 3}, {4, 5, 6}, 0, 0.1, true},  // the most extreme of 20 splits, on either side
      {{5, 6, 7, 8}, {1, 2, 3, 4}, 16, 2.0 / 70, true},
      {{930, 951, 944, 960, 972, 938, 965, 949, 981, 955},
       {947, 990, 962, 1003, 975, 969, 987, 958, 999, 1010},
       17,
       0.011496243694386109,
       true},
      // Ties: the normal approximation with the tie correction.
      {{55, 55, 56, 58, 55, 57, 59, 55},
       {55, 58, 59, 60, 58, 57, 61, 60, 59},
       12.5,
       0.024132279870508783,
       false},
      {{1, 2, 3, 4, 5}, {3, 4, 5, 6, 7, 8}, 4.5, 0.06601543152123106, false},
      // 50 values each: the normal approximation without ties.
      {evens, odds, 1225, 0.8658764106823897, false},
      {low, high, 190, 2.7933189410733426e-13, false},
      {{930, 930}, {930, 930, 930}, 3, 1, false},  // all tied
  };
  for (const auto& c : cases) {
    const RankTest test = MannWhitneyU(c.a, c.b);
    EXPECT_DOUBLE_EQ(test.u, c.u);
    EXPECT_NEAR(test.p, c.p, c.p * 1e-9) << "U = " << c.u;
    EXPECT_EQ(test.exact, c.exact) << "U = " << c.u;
    // The test does not depend on which sample comes first.
    const RankTest swapped = MannWhitneyU(c.b, c.a);
    EXPECT_DOUBLE_EQ(swapped.u, double(c.a.size() * c.b.size()) - c.u);
    EXPECT_NEAR(swapped.p, c.p, c.p * 1e-9);
  }
  const RankTest test = MannWhitneyU({1, 2, 3}, {4, 5, 6});
  EXPECT_DOUBLE_EQ(test.mean_rank_a, 2);
  EXPECT_DOUBLE_EQ(test.mean_rank_b, 5);
}

TEST(StatisticsTest, TheExactDistributionOfUAddsUpToOne) {
  // 3 and 2 values: the 10 orderings give U = 0, 1, 2, 2, 3, 3, 4, 4, 5, 6.
  const double at_most[] = {0.1, 0.2, 0.4, 0.6, 0.8, 0.9, 1.0};
  for (int u = 0; u <= 6; ++u) EXPECT_NEAR(ExactUCumulative(3, 2, u), at_most[u], 1e-15) << u;
  EXPECT_EQ(ExactUCumulative(3, 2, -1), 0);
  // The largest samples the exact test takes; the tail is tiny but not lost.
  EXPECT_NEAR(ExactUCumulative(49, 49, 49 * 49), 1, 1e-12);
  double orderings = 1;
  for (int k = 1; k <= 49; ++k) orderings = orderings * (49 + k) / k;
  EXPECT_NEAR(ExactUCumulative(49, 49, 0) * orderings, 1, 1e-9);
}

TEST(StatisticsTest, HolmMultipliesTheKthSmallestAndKeepsTheOrder) {
  const struct {
    std::vector<double> p, adjusted;
  } cases[] = {
      {{0.01, 0.04, 0.03, 0.005}, {0.03, 0.06, 0.06, 0.02}},
      {{0.5, 0.6}, {1, 1}},
      {{0.02}, {0.02}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    const std::vector<double> adjusted = HolmAdjust(c.p);
    ASSERT_EQ(adjusted.size(), c.adjusted.size());
    for (std::size_t i = 0; i < adjusted.size(); ++i) EXPECT_DOUBLE_EQ(adjusted[i], c.adjusted[i]) << i;
  }
}

TEST(StatisticsTest, RanksShareTheirMeanRankWhenTied) {
  EXPECT_EQ(Ranks({930, 910, 950}), (std::vector<double>{2, 1, 3}));
  EXPECT_EQ(Ranks({5.4, 5.4, 5.35}), (std::vector<double>{2.5, 2.5, 1}));
  EXPECT_EQ(Ranks({7, 7, 7}), (std::vector<double>{2, 2, 2}));
}

// Upper-tail probabilities of the chi-squared distribution at the critical
// values of the published tables (NIST/SEMATECH e-Handbook, 1.3.6.7.4).
TEST(StatisticsTest, TheChiSquaredDistributionGivesTheTablesCriticalValues) {
  const struct {
    double x;
    int df;
    double p;
  } table[] = {{3.841, 1, 0.05},   {6.635, 1, 0.01},   {5.991, 2, 0.05},  {9.210, 2, 0.01},
               {7.815, 3, 0.05},   {13.277, 4, 0.01},  {11.070, 5, 0.05}, {18.307, 10, 0.05},
               {19.675, 11, 0.05}, {24.725, 11, 0.01}, {2.733, 8, 0.95}};
  for (const auto& row : table)
    EXPECT_NEAR(ChiSquaredUpperTail(row.x, row.df), row.p, row.p * 2e-3) << row.x << " df " << row.df;
}

TEST(StatisticsTest, FriedmansTestGivesThePublishedStatisticsAndPValues) {
  // R's friedman.test example: Hollander and Wolfe (1973, p. 140), times of
  // 22 players rounding first base three ways, with ties within players:
  // "Friedman chi-squared = 11.143, df = 2, p-value = 0.003805".
  const std::vector<std::vector<double>> rounding = {
      {5.40, 5.50, 5.55}, {5.85, 5.70, 5.75}, {5.20, 5.60, 5.50}, {5.55, 5.50, 5.40}, {5.90, 5.85, 5.70},
      {5.45, 5.55, 5.60}, {5.40, 5.40, 5.35}, {5.45, 5.50, 5.35}, {5.25, 5.15, 5.00}, {5.85, 5.80, 5.70},
      {5.25, 5.20, 5.10}, {5.65, 5.55, 5.45}, {5.60, 5.35, 5.45}, {5.05, 5.00, 4.95}, {5.50, 5.50, 5.40},
      {5.45, 5.55, 5.50}, {5.55, 5.55, 5.35}, {5.45, 5.50, 5.55}, {5.50, 5.45, 5.25}, {5.65, 5.60, 5.40},
      {5.70, 5.65, 5.55}, {6.30, 6.30, 6.25}};
  const FriedmanResult times = FriedmanTest(rounding);
  EXPECT_NEAR(times.statistic, 11.143, 5e-4);
  EXPECT_EQ(times.degrees_of_freedom, 2);
  EXPECT_NEAR(times.p, 0.003805, 5e-7);

  // Every block ranks the treatments alike: the statistic is n (k - 1), and
  // with 2 degrees of freedom the tail is exp(-x / 2).
  const FriedmanResult agreed = FriedmanTest({{1, 2, 3}, {10, 20, 30}, {5, 6, 7}, {0, 8, 9}});
  EXPECT_DOUBLE_EQ(agreed.statistic, 8);
  EXPECT_NEAR(agreed.p, std::exp(-4.0), 1e-12);

  const FriedmanResult tied = FriedmanTest({{55, 55}, {930, 930}, {1, 1}});
  EXPECT_EQ(tied.statistic, 0);
  EXPECT_EQ(tied.p, 1);
  EXPECT_THROW(FriedmanTest({{1, 2}}), std::invalid_argument);
  EXPECT_THROW(FriedmanTest({{1, 2}, {1, 2, 3}}), std::invalid_argument);
}

// The critical values of Nemenyi's test in Demšar (2006), Table 5(a):
// q_alpha for k = 2 ... 10 treatments, the studentized range's quantile over
// sqrt(2), from quantiles tabulated to three decimals (so within 1e-3).
TEST(StatisticsTest, TheStudentizedRangeGivesDemsarsCriticalValues) {
  const double q05[] = {1.960, 2.343, 2.569, 2.728, 2.850, 2.949, 3.031, 3.102, 3.164};
  const double q10[] = {1.645, 2.052, 2.291, 2.459, 2.589, 2.693, 2.780, 2.855, 2.920};
  for (int k = 2; k <= 10; ++k) {
    EXPECT_NEAR(StudentizedRangeQuantile(0.95, k) / std::sqrt(2.0), q05[k - 2], 1e-3) << k;
    EXPECT_NEAR(StudentizedRangeQuantile(0.90, k) / std::sqrt(2.0), q10[k - 2], 1e-3) << k;
  }
  // Two values: the range is sqrt(2) |Z|.
  EXPECT_NEAR(StudentizedRangeCumulative(2, 2), std::erf(2 / 2.0), 1e-12);
  EXPECT_EQ(StudentizedRangeCumulative(0, 5), 0);
  EXPECT_NEAR(StudentizedRangeCumulative(40, 24), 1, 1e-12);
  // More setups than the table: the quantile still inverts the distribution.
  EXPECT_NEAR(StudentizedRangeCumulative(StudentizedRangeQuantile(0.95, 24), 24), 0.95, 1e-9);
}

// Demšar's (2006) worked example of section 3.2.2: the AUC of four variants
// of C4.5 on 14 data sets (Table 6), ranked within each data set, the
// highest first (on "voting" C4.5+cf's .975 is above C4.5+m+cf's, as the
// paper's ranks and SciPy's copy of the data, 0.9751, have it). The mean
// ranks are 3.143, 2.000, 2.893 and 1.964; the
// critical difference is 1.25 at alpha 0.05, and 1.12 at 0.10, where C4.5
// differs from C4.5+m and from C4.5+m+cf, which it does not at 0.05.
TEST(StatisticsTest, NemenyisTestGivesDemsarsWorkedExample) {
  const std::vector<std::vector<double>> auc = {
      {0.763, 0.768, 0.771, 0.798},  {0.599, 0.591, 0.590, 0.569}, {0.954, 0.971, 0.968, 0.967},
      {0.628, 0.661, 0.654, 0.657},  {0.882, 0.888, 0.886, 0.898}, {0.936, 0.931, 0.916, 0.931},
      {0.661, 0.668, 0.609, 0.685},  {0.583, 0.583, 0.563, 0.625}, {0.775, 0.838, 0.866, 0.875},
      {1.000, 1.000, 1.000, 1.000},  {0.940, 0.962, 0.965, 0.962}, {0.619, 0.666, 0.614, 0.669},
      {0.972, 0.981, 0.9751, 0.975}, {0.957, 0.978, 0.946, 0.970}};
  std::vector<double> rank_sums(4, 0);
  for (const std::vector<double>& data_set : auc) {
    std::vector<double> negated;
    for (double value : data_set) negated.push_back(-value);
    const std::vector<double> ranks = Ranks(negated);
    for (std::size_t t = 0; t < 4; ++t) rank_sums[t] += ranks[t];
  }
  const double mean_ranks[] = {3.143, 2.000, 2.893, 1.964};
  for (std::size_t t = 0; t < 4; ++t) EXPECT_NEAR(rank_sums[t] / 14, mean_ranks[t], 5e-4) << t;

  EXPECT_NEAR(NemenyiCriticalDifference(4, 14, 0.05), 1.25, 5e-3);
  EXPECT_NEAR(NemenyiCriticalDifference(4, 14, 0.10), 1.12, 5e-3);
  const double c45_m = (rank_sums[0] - rank_sums[1]) / 14, c45_mcf = (rank_sums[0] - rank_sums[3]) / 14;
  for (const double difference : {c45_m, c45_mcf}) {
    EXPECT_GT(NemenyiP(difference, 4, 14), 0.05);
    EXPECT_LT(NemenyiP(difference, 4, 14), 0.10);
  }
  // The p-value at the critical difference is alpha.
  EXPECT_NEAR(NemenyiP(NemenyiCriticalDifference(12, 3, 0.05), 12, 3), 0.05, 1e-9);
  EXPECT_NEAR(NemenyiP(0, 4, 14), 1, 1e-12);
}

}  // namespace
