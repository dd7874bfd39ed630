/*
 * Checks that Select agrees with the plain reading, both in the individual it returns and in how
 * far it moves the random sequence. These comparisons run one of them, rewind RandomState and run
 * the other, so both see the same draws. Further tests compare out-of-range tournament sizes with
 * bounded ones and count the hits when all makespans are equal. The population has to be
 * initialised and evaluated before the first Select.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ga_loop/random_source.h"
#include "main_window/benchmark_select.h"
#include "support/ga_fixture.h"
#include "support/plain_ga.h"

namespace {

using SelectionTest = GaTest;

struct Case {
  int method;
  const char* population;
  const char* tournament;
  bool identical;  // every individual the same chromosome: all makespans equal
};

TEST_F(SelectionTest, MatchesThePlainReadingDrawForDraw) {
  const Case cases[] = {
      {0, "50", "10", false}, {0, "7", "10", false},  {0, "1", "1", false},  {0, "40", "10", true},
      {1, "50", "10", false}, {1, "50", "50", false}, {1, "50", "1", false}, {1, "1", "1", false},
      {1, "30", "30", true},  {2, "50", "10", false}, {2, "1", "1", false},
  };
  SetBenchmark(1);
  for (const Case& c : cases) {
    ParameterTexts settings;
    settings.Selection = c.method;
    settings.Population = c.population;
    settings.Tournament = c.tournament;
    TGaOperation& ga = MakeGa(settings);
    SeedRandom(4242);
    ga.InitPopulation();
    // Has to precede Evaluate, which works on Children; copied afterwards, the differing makespans
    // would stay.
    if (c.identical)
      for (int i = 1; i < ga.PopulationSize; ++i)
        std::memcpy(ga.Children[i], ga.Children[0], 4 * ga.GeneLength);
    ga.Evaluate();
    for (int draw = 0; draw < 500; ++draw) {
      const std::uint32_t before = RandomState;
      const std::int32_t chosen = ga.Select();
      const std::uint32_t after = RandomState;
      RandomState = before;
      ASSERT_EQ(chosen, plain::Select(ga))
          << "method " << c.method << " size " << c.population << " draw " << draw;
      // Equal states show that both moved the generator equally far; the next round continues from
      // here.
      ASSERT_EQ(RandomState, after);
      ASSERT_GE(chosen, 0);
      ASSERT_LT(chosen, ga.PopulationSize);
    }
  }
}

TEST_F(SelectionTest, TheRouletteAnswersEveryDrawAsThePlainWalk) {
  SetBenchmark(1);
  for (const char* population : {"1", "2", "3", "8", "50", "257"}) {
    ParameterTexts settings;
    settings.Population = population;
    TGaOperation& ga = MakeGa(settings);
    SeedRandom(31);
    ga.InitPopulation();
    ga.Evaluate();
    for (std::int32_t draw = 0; draw <= 32767; ++draw) {
      RandomState = StateBeforeDraw(draw);
      // Confirms that StateBeforeDraw leads to this draw. RandomDraw moves the state on, so it is
      // set again before Select.
      ASSERT_EQ(RandomDraw(), draw);
      RandomState = StateBeforeDraw(draw);
      const std::int32_t chosen = ga.Select();
      const std::uint32_t after = RandomState;
      RandomState = StateBeforeDraw(draw);
      ASSERT_EQ(chosen, plain::Select(ga)) << "size " << population << " draw " << draw;
      ASSERT_EQ(RandomState, after);
    }
  }
}

TEST_F(SelectionTest, AnOutOfRangeTournamentSizeNeitherHangsNorLeavesThePopulation) {
  SetBenchmark(0);
  // The default population is 50, so 60 has to act as 50, while 0 and -3 act as 1.
  const struct {
    const char* tournament;
    const char* as;
  } cases[] = {{"0", "1"}, {"-3", "1"}, {"60", "50"}};
  for (const auto& c : cases) {
    ParameterTexts settings;
    settings.Selection = 1;
    settings.Tournament = c.tournament;
    TGaOperation& odd = MakeGa(settings);
    SeedRandom(7);
    odd.InitPopulation();
    odd.Evaluate();
    std::vector<std::int32_t> chosen;
    for (int i = 0; i < 100; ++i) chosen.push_back(odd.Select());
    const std::uint32_t end = RandomState;

    settings.Tournament = c.as;
    TGaOperation& bounded = MakeGa(settings);
    SeedRandom(7);
    bounded.InitPopulation();
    bounded.Evaluate();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(bounded.Select(), chosen[i]) << c.tournament;
    // The same end state shows that the odd size costs as many draws as its bounded one.
    EXPECT_EQ(RandomState, end);
  }
}

TEST_F(SelectionTest, EqualMakespansMakeTheRouletteUniform) {
  SetBenchmark(0);
  ParameterTexts settings;
  settings.Population = "10";
  TGaOperation& ga = MakeGa(settings);
  SeedRandom(99);
  ga.InitPopulation();
  for (int i = 1; i < 10; ++i) std::memcpy(ga.Children[i], ga.Children[0], 4 * ga.GeneLength);
  ga.Evaluate();
  std::vector<int> hits(10, 0);
  for (int draw = 0; draw < 20000; ++draw) ++hits[ga.Select()];
  for (int count : hits) {
    // Each of the 10 is expected 20000 / 10 = 2000 times. The standard deviation is about 42, so a
    // margin of 200 is wide, and the fixed seed makes the counts repeat.
    EXPECT_GT(count, 1800);
    EXPECT_LT(count, 2200);
  }
}

}  // namespace
