#include "analysis/setup_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "analysis/setup_panels.h"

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

// population x generations x mutation x selection, the first varying slowest.
std::vector<SetupParameters> Grid(const std::vector<std::string>& populations,
                                  const std::vector<std::string>& generations,
                                  const std::vector<std::string>& mutations,
                                  const std::vector<std::string>& selections) {
  std::vector<SetupParameters> setups;
  for (const std::string& p : populations)
    for (const std::string& g : generations)
      for (const std::string& m : mutations)
        for (const std::string& selection : selections)
          setups.push_back({"s" + std::to_string(setups.size()), {p, g, "0.6", m, "0.03", selection, "5"}});
  return setups;
}

TEST(SetupLabelsTest, ManySetupsAreSplitIntoPanelsOfAtMostSixByWhatTheyVary) {
  const struct {
    std::string name;
    std::vector<SetupParameters> setups;
    std::vector<std::string> titles;
    int columns, most;
  } cases[] = {
      {"six in one panel",
       Grid({"20", "50", "100"}, {"200"}, {"0.02"}, {"roulette", "tournament"}),
       {""},
       1,
       6},
      // Twelve: the generations (or the selection) leave six in each of two
      // panels, fewer than the populations' three; the earlier parameter wins.
      {"twelve",
       Grid({"20", "50", "100"}, {"100", "200"}, {"0.02"}, {"roulette", "tournament"}),
       {"g100", "g200"},
       2,
       6},
      {"twenty-four",
       Grid({"20", "50", "100"}, {"100", "200", "300", "400"}, {"0.02"}, {"roulette", "tournament"}),
       {"g100", "g200", "g300", "g400"},
       3,
       6},
      // No one parameter leaves six or fewer: a panel per pair of values, a row
      // per population, the mutations across.
      {"twenty-seven",
       Grid({"20", "50", "100"}, {"100", "200", "300"}, {"0.01", "0.02", "0.1"}, {"roulette"}),
       {"p20 g100", "p20 g200", "p20 g300", "p50 g100", "p50 g200", "p50 g300", "p100 g100", "p100 g200",
        "p100 g300"},
       3,
       3},
      // One parameter of eight values, a panel each, says little: chunks of six.
      {"eight",
       Grid({"10", "20", "30", "40", "50", "60", "70", "80"}, {"200"}, {"0.02"}, {"roulette"}),
       {"p10 to p60", "p70 to p80"},
       2,
       6},
  };
  for (const auto& c : cases) {
    const SetupPanels split = PanelsOf(c.setups);
    std::vector<std::string> titles;
    std::size_t most = 0, count = 0;
    for (const SetupPanel& panel : split.panels) {
      titles.push_back(panel.title);
      most = std::max(most, panel.setups.size());
      count += panel.setups.size();
      // The panel's setups share the values its title names.
      if (panel.title.find(" to ") != std::string::npos) continue;
      for (const int setup : panel.setups) {
        const std::vector<std::string> parts = SetupLabelParts(c.setups[std::size_t(setup)]);
        std::istringstream words(panel.title);
        for (std::string word; words >> word;)
          EXPECT_NE(std::find(parts.begin(), parts.end(), word), parts.end()) << c.name << ": " << word;
      }
    }
    EXPECT_EQ(titles, c.titles) << c.name;
    EXPECT_EQ(split.columns, c.columns) << c.name;
    EXPECT_EQ(most, std::size_t(c.most)) << c.name;
    EXPECT_EQ(count, c.setups.size()) << c.name;
  }
}

TEST(SetupLabelsTest, ATournamentsSizeAppliesToATournamentOnly) {
  EXPECT_TRUE(ParameterApplies(SetupOf("t", "50", "0.02", "tournament", "5"), 6));
  EXPECT_FALSE(ParameterApplies(SetupOf("r", "50", "0.02", "roulette", "5"), 6));
  for (std::size_t p = 0; p < 6; ++p)
    EXPECT_TRUE(ParameterApplies(SetupOf("r", "50", "0.02", "roulette", "5"), p));
}

}  // namespace
