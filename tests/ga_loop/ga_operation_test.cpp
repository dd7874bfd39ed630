/*
 * Builds a TGaOperation from parameter texts and checks what it stores, what it derives and what
 * it refuses. The problem is put in the grid first, by SetBenchmark or FillGrid, because the gene
 * count is taken from it when MakeGa runs.
 */
#include "ga_loop/ga_operation.h"

#include <gtest/gtest.h>

#include "main_window/benchmark_select.h"
#include "platform/exceptions.h"
#include "support/ga_fixture.h"

namespace {

using GaOperationTest = GaTest;

// The product of size and rate is cut to a whole number, not rounded: 50 x 0.03 is about 1.5 and
// gives 1. As a float, 0.03 lies just below its decimal value, so 100 x 0.03 falls short of 3 and
// gives 2.
TEST_F(GaOperationTest, ReadsTheFieldsAndFormsTheEliteCountFromTheFloatRate) {
  SetBenchmark(0);
  const struct {
    const char* population;
    const char* elite;
    int elites;
  } cases[] = {
      {"50", "0.03", 1}, {"100", "0.03", 2}, {"100", "0.02", 1},    {"200", "0.03", 5}, {"50", "0.02", 0},
      {"50", "1", 50},   {"50", "0", 0},     {"4000", "0.5", 2000}, {"3", "0.34", 1},
  };
  for (const auto& c : cases) {
    ParameterTexts settings;
    settings.Population = c.population;
    settings.Elite = c.elite;
    TGaOperation& ga = MakeGa(settings);
    EXPECT_EQ(ga.EliteNum, c.elites) << c.population << " x " << c.elite;
    EXPECT_EQ(ga.EliteRate, float(std::stod(c.elite)));
  }
}

TEST_F(GaOperationTest, TakesEveryParameterAndTheProblemSize) {
  const struct {
    int benchmark;
    int genes;
  } problems[] = {{0, 36}, {1, 100}, {2, 100}};
  for (const auto& p : problems) {
    SetBenchmark(p.benchmark);
    ParameterTexts settings{"30", "7", "0.75", "0.1", "0.2", 2, "-4"};
    TGaOperation& ga = MakeGa(settings);
    EXPECT_EQ(ga.GeneLength, p.genes);
    EXPECT_EQ(ga.PopulationSize, 30);
    EXPECT_EQ(ga.GenerationSize, 7);
    EXPECT_EQ(ga.CrossoverRate, 0.75f);
    EXPECT_EQ(ga.MutationRate, 0.1f);
    EXPECT_EQ(ga.SelectionMethod, 2);
    // Read whatever the method, though only a tournament uses it.
    EXPECT_EQ(ga.TournamentSize, -4);
  }
}

TEST_F(GaOperationTest, AFieldThatIsNotANumberRaisesTheConversionError) {
  SetBenchmark(0);
  ParameterTexts settings;
  settings.Tournament = "ten";
  // A try block rather than EXPECT_THROW, because the message is compared too.
  try {
    MakeGa(settings);
    FAIL() << "built";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'ten' は整数ではありません");
  }
}

TEST_F(GaOperationTest, RefusesWhatThePopulationAreasCannotHold) {
  SetBenchmark(0);
  for (const char* population : {"0", "-3", "4001"}) {
    ParameterTexts settings;
    settings.Population = population;
    EXPECT_THROW(MakeGa(settings), Exception) << population;
  }
  // 51 rows of one column make only 51 genes, fewer than the 100 accepted above, so it is the
  // number of rows that is refused.
  FillGrid(std::vector<std::vector<std::string>>(51, std::vector<std::string>(1, "0,1,")));
  EXPECT_THROW(MakeGa(), Exception);
}

}  // namespace
