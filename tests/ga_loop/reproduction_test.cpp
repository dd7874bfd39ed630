/*
 * Checks how a new generation is bred from Parents into Children, and the RateTest that decides
 * which random events fire. The main method is replay: RandomState is saved, the operation runs,
 * its rows are copied, the state is put back and the plain version runs on the same object. Rows
 * and final state must both agree, so an extra or missing draw fails even when the rows match.
 * Evaluate has to come before Reproduce, which reads the Parents and Rank that it leaves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "ga_loop/random_source.h"
#include "main_window/benchmark_select.h"
#include "support/ga_fixture.h"
#include "support/plain_decode.h"
#include "support/plain_ga.h"

namespace {

using ReproductionTest = GaTest;

// Copies the genes out, so that a saved row survives later writes to Children and two rows compare
// by value.
std::vector<int> Row(const std::int32_t* row, int genes) { return std::vector<int>(row, row + genes); }

// Puts the generator where its next two draws give the cut points.
void PrepareCuts(int genes, int cut1, int cut2) {
  // The second cut is drawn first, modulo the gene count, and the first cut then modulo the
  // second, which keeps it smaller. The arguments must satisfy 0 <= cut1 < cut2 < genes, as no
  // state could match otherwise. The state is put back before returning, so that Crossover makes
  // these two draws itself.
  for (std::uint32_t state = 1;; state += 7919) {
    RandomState = state;
    const int second = RandomDraw() % genes;
    if (second != cut2) continue;
    if (RandomDraw() % cut2 != cut1) continue;
    RandomState = state;
    return;
  }
}

// With cuts 1 and 5, positions 1 to 4 may change and both ends stay. There a holds 1 2 0 1 and b
// holds 1 0 0 2. The first child has b's 1, 0 and 2 at positions 1, 2 and 4; b's second 0 has no
// counterpart left in a's segment, so the leftover 1 stands at position 3. The second child
// likewise has a's 1, 2 and 0, then its own leftover 0. Each child thus keeps its parent's count
// of every job.
TEST_F(ReproductionTest, TheWorkedCrossover) {
  FillGrid({{"0,1,", "1,1,"}, {"0,1,", "1,1,"}, {"0,1,", "1,1,"}});
  ParameterTexts settings;
  settings.Population = "2";
  settings.Elite = "0";
  TGaOperation& ga = MakeGa(settings);
  const std::int32_t a[] = {0, 1, 2, 0, 1, 2}, b[] = {2, 1, 0, 0, 2, 1};
  std::memcpy(ga.Parents[0], a, sizeof a);
  std::memcpy(ga.Parents[1], b, sizeof b);
  PrepareCuts(6, 1, 5);
  ga.Crossover(0, 1, 0);
  EXPECT_EQ(Row(ga.Children[0], 6), (std::vector<int>{0, 1, 0, 1, 2, 2}));
  EXPECT_EQ(Row(ga.Children[1], 6), (std::vector<int>{2, 1, 2, 0, 0, 1}));
  EXPECT_EQ(Row(ga.Parents[0], 6), Row(a, 6));
  EXPECT_EQ(Row(ga.Parents[1], 6), Row(b, 6));
}

// With two genes the second cut is at most 1, so no more than one gene lies between the cuts and
// there is nothing to reorder.
TEST_F(ReproductionTest, CrossingAParentWithItselfOrTwoGenesChangesNothing) {
  const struct {
    std::vector<std::vector<std::string>> grid;
    std::vector<int> parent_a, parent_b;
  } cases[] = {
      {{{"0,1,", "1,1,"}, {"0,1,", "1,1,"}, {"0,1,", "1,1,"}}, {2, 0, 1, 1, 0, 2}, {2, 0, 1, 1, 0, 2}},
      {{{"0,1,"}, {"0,1,"}}, {1, 0}, {0, 1}},
  };
  for (const auto& c : cases) {
    FillGrid(c.grid);
    ParameterTexts settings;
    settings.Population = "4";
    settings.Elite = "0";
    TGaOperation& ga = MakeGa(settings);
    const int genes = ga.GeneLength;
    std::memcpy(ga.Parents[0], c.parent_a.data(), 4 * genes);
    std::memcpy(ga.Parents[1], c.parent_b.data(), 4 * genes);
    const bool same = c.parent_a == c.parent_b;
    for (int trial = 0; trial < 50; ++trial) {
      const std::uint32_t before = RandomState;
      ga.Crossover(0, same ? 0 : 1, 2);
      EXPECT_NE(RandomState, before);  // the cut points are still drawn
      EXPECT_EQ(Row(ga.Children[2], genes), c.parent_a);
      EXPECT_EQ(Row(ga.Children[3], genes), same ? c.parent_a : c.parent_b);
    }
  }
}

TEST_F(ReproductionTest, CrossoverMatchesThePlainReadingAndBreedsValidChildren) {
  SetBenchmark(1);
  ParameterTexts settings;
  settings.Population = "21";
  settings.Elite = "0";
  TGaOperation& ga = MakeGa(settings);
  SeedRandom(31337);
  ga.InitPopulation();
  ga.Evaluate();
  for (int trial = 0; trial < 2000; ++trial) {
    const int a = RandomDraw() % 21, b = RandomDraw() % 21, slot = RandomDraw() % 21;
    const std::uint32_t before = RandomState;
    ga.Crossover(a, b, slot);
    const std::uint32_t after = RandomState;
    // A pair needs two rows, so slot 20, the last of 21, moves back to rows 19 and 20.
    const int first = slot == 20 ? 19 : slot;
    const auto child1 = Row(ga.Children[first], 100), child2 = Row(ga.Children[first + 1], 100);
    // Both versions write to the same rows, so the first result is copied out above before the
    // state is rewound for the second.
    RandomState = before;
    plain::Crossover(ga, a, b, slot);
    ASSERT_EQ(RandomState, after);
    ASSERT_EQ(Row(ga.Children[first], 100), child1) << "trial " << trial;
    ASSERT_EQ(Row(ga.Children[first + 1], 100), child2) << "trial " << trial;
    ASSERT_TRUE(AllValid(ga, ga.Children)) << "trial " << trial;
  }
}

TEST_F(ReproductionTest, AnOperationCalledAloneAfterEvaluateBreedsFromACopyOfTheGeneration) {
  // After Evaluate, Children are the evaluated rows; each breeding operation
  // called on its own changes Children only, starting from a copy of them.
  SetBenchmark(1);
  const struct {
    const char* what;
    std::function<void(TGaOperation&)> operation;
    std::vector<int> changed;  // the rows of Children it may change
  } cases[] = {
      {"CopyElite", [](TGaOperation& ga) { ga.CopyElite(); }, {0, 1}},
      {"CopyPair", [](TGaOperation& ga) { ga.CopyPair(3, 7, 4); }, {4, 5}},
      {"Crossover", [](TGaOperation& ga) { ga.Crossover(3, 7, 4); }, {4, 5}},
      {"Mutate", [](TGaOperation& ga) { ga.Mutate(); }, {2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    // Ten rows at an elite rate of 0.2 make two elites. That is why CopyElite may change rows 0
    // and 1 only, and Mutate only rows 2 to 9.
    ParameterTexts settings{"10", "200", "0.6", "0.3", "0.2", 0, "3"};
    TGaOperation& ga = MakeGa(settings);
    SeedRandom(404);
    ga.InitPopulation();
    ga.Evaluate();
    ga.Reproduce();
    ga.Evaluate();
    std::vector<std::vector<int>> evaluated;
    for (int i = 0; i < 10; ++i) evaluated.push_back(Row(ga.Parents[i], 100));
    c.operation(ga);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(Row(ga.Parents[i], 100), evaluated[i]) << c.what << " row " << i;
      if (std::find(c.changed.begin(), c.changed.end(), i) == c.changed.end()) {
        EXPECT_EQ(Row(ga.Children[i], 100), evaluated[i]) << c.what << " row " << i;
      }
    }
    EXPECT_TRUE(AllValid(ga, ga.Children)) << c.what;
    // Evaluating again takes the changed rows.
    ga.Evaluate();
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(ga.Fitness[i], plain::DecodeSchedule(ga.Parents[i])) << c.what << " row " << i;
  }
}

struct ReproduceCase {
  const char* population;
  const char* elite;
  const char* crossover;
  const char* mutation;
  int method;
};

TEST_F(ReproductionTest, ReproduceMatchesThePlainReadingDrawForDraw) {
  // clang-format off
  const ReproduceCase cases[] = {
      {"50", "0.03", "0.6", "0.02", 0},  // one elite: the last pair goes to rows 48 and 49
      {"50", "0", "0.6", "0.02", 0},     {"50", "0.03", "0.6", "0.02", 1}, {"49", "0.1", "1", "0.05", 2},
      {"10", "0.95", "0.6", "1", 0},     // nine elites: the single pair replaces the last one
      {"10", "1", "0.6", "0.5", 0},      // all elites: no draw at all
      {"20", "0.25", "0", "0", 1},       {"20", "0.25", "1", "1", 2},
      {"2", "0", "0.6", "0.3", 0},
  };
  // clang-format on
  SetBenchmark(0);
  for (const auto& c : cases) {
    // The case names the elite rate second, but the settings take it fifth, after the mutation
    // rate.
    ParameterTexts settings{c.population, "200", c.crossover, c.mutation, c.elite, c.method, "5"};
    TGaOperation& ga = MakeGa(settings);
    SeedRandom(2026);
    ga.InitPopulation();
    for (int generation = 0; generation < 30; ++generation) {
      ga.Evaluate();
      const std::uint32_t before = RandomState;
      ga.Reproduce();
      const std::uint32_t after = RandomState;
      std::vector<std::vector<int>> bred;
      for (int i = 0; i < ga.PopulationSize; ++i) bred.push_back(Row(ga.Children[i], ga.GeneLength));
      // Rewinding gives the plain version the same draws. It overwrites Children, and the next
      // Evaluate goes on from its rows; as these were found equal, later generations still test
      // both versions from a common start.
      RandomState = before;
      plain::Reproduce(ga);
      ASSERT_EQ(RandomState, after) << c.population << "/" << c.elite << " generation " << generation;
      for (int i = 0; i < ga.PopulationSize; ++i)
        ASSERT_EQ(Row(ga.Children[i], ga.GeneLength), bred[i]) << "row " << i << " generation " << generation;
      ASSERT_TRUE(AllValid(ga, ga.Children));
    }
  }
}

TEST_F(ReproductionTest, EliteRowsAndTheLastElitesPlace) {
  SetBenchmark(0);
  // All elites: Children becomes Parents in rank order, without a draw.
  TGaOperation& all = MakeGa({"10", "200", "0.6", "1", "1", 0, "5"});
  SeedRandom(5);
  all.InitPopulation();
  all.Evaluate();
  const std::uint32_t state = RandomState;
  all.Reproduce();
  EXPECT_EQ(RandomState, state);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Row(all.Children[k], 36), Row(all.Parents[all.Rank[k]], 36));

  // Nine elites of ten, pairs always copied, every gene mutated: the pair
  // replaces the last elite in row 8, which is then left unmutated.
  TGaOperation& nine = MakeGa({"10", "200", "0", "1", "0.95", 2, "5"});
  SeedRandom(6);
  nine.InitPopulation();
  nine.Evaluate();
  // Evaluate is not called between trials, so each one breeds from the same Parents and Rank. The
  // first draw modulo 10 names the first parent, which is read ahead here and the state then set
  // back. Only eight elites remain to be checked, since the copied pair takes rows 8 and 9; row 9
  // is mutated and is not compared.
  for (int trial = 0; trial < 20; ++trial) {
    RandomState = 1000u + trial;
    const std::int32_t a = RandomDraw() % 10;
    RandomState = 1000u + trial;
    nine.Reproduce();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Row(nine.Children[k], 36), Row(nine.Parents[nine.Rank[k]], 36));
    EXPECT_EQ(Row(nine.Children[8], 36), Row(nine.Parents[a], 36));
  }
}

TEST_F(ReproductionTest, APopulationOfOneWithoutEliteBreedsItsOneRow) {
  SetBenchmark(0);
  // Rates 0 and 1 force copying and crossing in turn, each with a single row where a pair would
  // need two.
  for (const char* crossover : {"0", "1"}) {
    TGaOperation& ga = MakeGa({"1", "200", crossover, "0.5", "0", 0, "1"});
    SeedRandom(8);
    ga.InitPopulation();
    for (int generation = 0; generation < 20; ++generation) {
      ga.Evaluate();
      ga.Reproduce();
      ASSERT_TRUE(AllValid(ga, ga.Children));
    }
  }
}

// Random01 gives k / 32767 for k from 1 to 32766, so the rates at 1, 2 and 32766 over 32767 sit
// right at a possible value, where rounding to float decides the answer. Rates of 0 or less must
// never fire, and rates of 1 or more must fire on every draw.
TEST(RateTest, AnswersAsRandom01BelowTheRateWithTheSameDraws) {
  // clang-format off
  const float rates[] = {0.0f, 1.0f, 0.02f, 0.6f, 0.5f, 1e-6f, 0.99999f, float(1.0 / 32767), float(2.0 / 32767),
                         float(32766.0 / 32767), 0.03f, -0.5f, 1.5f};
  // clang-format on
  for (float rate : rates) {
    const RateTest test(rate);
    SeedRandom(77);
    std::vector<bool> fast;
    for (int i = 0; i < 100000; ++i) fast.push_back(test.Draw());
    const std::uint32_t end = RandomState;
    SeedRandom(77);
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(fast[i], Random01() < rate) << rate << " draw " << i;
    ASSERT_EQ(RandomState, end);

    // NextFiring: the first position whose Draw() fires, with the same draws,
    // over ranges shorter and longer than the four it reads ahead.
    for (int length : {0, 1, 3, 4, 5, 8, 37, 2500}) {
      SeedRandom(78);
      std::vector<int> firing;
      // Each search resumes just after the last hit, and the final one runs to the end without a
      // hit, so every position is drawn for exactly once. For length 0, or after a hit at the last
      // position, the range is empty and no draw may be made.
      for (int j = test.NextFiring(0, length); j < length; j = test.NextFiring(j + 1, length))
        firing.push_back(j);
      const std::uint32_t after = RandomState;
      SeedRandom(78);
      std::vector<int> expected;
      for (int j = 0; j < length; ++j)
        if (test.Draw()) expected.push_back(j);
      ASSERT_EQ(firing, expected) << rate << " over " << length;
      ASSERT_EQ(RandomState, after) << rate << " over " << length;
    }
  }
}

TEST(RateTest, NextFiringTellsEveryDrawAsDrawDoes) {
  // Each of the 32768 draws at each of the first eight positions, the others
  // as they come: NextFiring(0, 8) stops where the Draw() of each position in
  // turn first fires, after the same draws.
  for (float rate : {0.0f, 1.0f, 0.02f, 0.6f, 1e-6f, float(1.0 / 32767), float(32766.0 / 32767)}) {
    const RateTest test(rate);
    for (int position = 0; position < 8; ++position)
      for (std::int32_t draw = 0; draw <= 32767; ++draw) {
        // The state is chosen so that the draw under test comes as number position + 1. A draw of
        // 0 or 32767 is passed over and replaced by the next one, which shifts the later
        // positions; comparing the final state as well catches a wrong shift.
        RandomState = StateBeforeDraw(draw, position + 1);
        const int firing = test.NextFiring(0, 8);
        const std::uint32_t after = RandomState;
        RandomState = StateBeforeDraw(draw, position + 1);
        int expected = 0;
        while (expected < 8 && !test.Draw()) ++expected;
        ASSERT_EQ(firing, expected) << rate << " draw " << draw << " at " << position;
        ASSERT_EQ(RandomState, after) << rate << " draw " << draw << " at " << position;
      }
  }
}

}  // namespace
