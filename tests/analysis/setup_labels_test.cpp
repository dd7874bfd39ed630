#include "analysis/setup_labels.h"

#include <gtest/gtest.h>

namespace {

SetupParameters SetupOf(const std::string& name, const std::string& population, const std::string& mutation,
                        const std::string& selection, const std::string& tournament = "10") {
  return {name, {population, "200", "0.6", mutation, "0.03", selection, tournament}};
}

TEST(SetupLabelsTest, ALabelNamesOnlyTheParametersThatVary) {
  using Labels = std::vector<std::string>;
  const struct {
    std::vector<SetupParameters> setups;
    Labels labels;
  } cases[] = {
      {{SetupOf("s1", "20", "0.02", "roulette"), SetupOf("s2", "20", "0.1", "roulette"),
        SetupOf("s3", "100", "0.02", "roulette"), SetupOf("s4", "100", "0.1", "roulette")},
       {"p20 m0.02", "p20 m0.1", "p100 m0.02", "p100 m0.1"}},
      // A tournament is named with its size, other selections without.
      {{SetupOf("s1", "50", "0.02", "roulette", "5"), SetupOf("s2", "50", "0.02", "tournament", "5")},
       {"roulette", "tournament5"}},
      {{SetupOf("s1", "50", "0.02", "tournament", "3"), SetupOf("s2", "50", "0.02", "tournament", "5")},
       {"tournament3", "tournament5"}},
      // Parameter texts as given: 0.10 is not 0.1.
      {{SetupOf("s1", "50", "0.1", "random"), SetupOf("s2", "50", "0.10", "random")}, {"m0.1", "m0.10"}},
      // One setup, or none that a parameter tells apart: the names.
      {{SetupOf("p50-g200-c0.6-m0.02-e0.03-roulette-40e2a67d", "50", "0.02", "roulette")},
       {"p50-g200-c0.6-m0.02-e0.03-roulette-40e2a67d"}},
      {{SetupOf("a", "50", "0.02", "roulette"), SetupOf("b", "50", "0.02", "roulette")}, {"a", "b"}},
      // A tournament's size does not tell a roulette apart.
      {{SetupOf("r5", "50", "0.02", "roulette", "5"), SetupOf("r7", "50", "0.02", "roulette", "7")},
       {"r5", "r7"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SetupLabels(c.setups), c.labels) << c.labels.front();
}

}  // namespace
