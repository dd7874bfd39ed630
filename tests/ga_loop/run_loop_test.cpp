#include <gtest/gtest.h>

#include <cstring>

#include "ga_loop/random_source.h"
#include "init/schedule_tables.h"
#include "main_window/benchmark_select.h"
#include "support/ga_fixture.h"
#include "support/plain_ga.h"

namespace {

using RunLoopTest = GaTest;

std::vector<double> Ys(TChartSeries* series) {
  std::vector<double> ys;
  auto* line = static_cast<TFastLineSeries*>(series);
  for (int i = 0; i < line->Count(); ++i) ys.push_back(line->Point(i).Y);
  return ys;
}

TEST_F(RunLoopTest, StatisticsKeepTheFirstGenerationOfTheRunsBest) {
  Form1->RadioGroup1->SetItemIndex(0);
  TGaOperation& ga = MakeGa({"3", "10", "0.6", "0.02", "0", 0, "1"});
  SeedRandom(1);
  ga.InitPopulation();
  ga.Evaluate();
  const std::int32_t fitness[] = {56, 55, 60}, rank[] = {1, 0, 2};
  std::memcpy(ga.Fitness, fitness, sizeof fitness);
  std::memcpy(ga.Rank, rank, sizeof rank);
  ga.Statistics(0);
  EXPECT_EQ(ga.GenerationBest, 55);
  EXPECT_EQ(ga.AverageTime, 57.0f);
  EXPECT_EQ(ga.BestTime, 55);
  EXPECT_EQ(ga.BestGeneration, 0);
  EXPECT_EQ(std::memcmp(ga.BestIndividual, ga.Parents[1], 36 * 4), 0);
  EXPECT_EQ(JspProblem->OptimumFound, 1);  // 55 is the optimum of the 6 x 6 benchmark

  // A later generation that only equals the best changes nothing.
  const std::int32_t equal[] = {55, 58, 57}, equal_rank[] = {0, 2, 1};
  std::memcpy(ga.Fitness, equal, sizeof equal);
  std::memcpy(ga.Rank, equal_rank, sizeof equal_rank);
  ga.Statistics(4);
  EXPECT_EQ(ga.BestGeneration, 0);
  EXPECT_EQ(std::memcmp(ga.BestIndividual, ga.Parents[1], 36 * 4), 0);
  EXPECT_EQ(ga.AverageTime, float(170.0L / 3));
  // A strictly better one does.
  const std::int32_t better[] = {58, 54, 57}, better_rank[] = {1, 2, 0};
  std::memcpy(ga.Fitness, better, sizeof better);
  std::memcpy(ga.Rank, better_rank, sizeof better_rank);
  ga.Statistics(5);
  EXPECT_EQ(ga.BestTime, 54);
  EXPECT_EQ(ga.BestGeneration, 5);
}

TEST_F(RunLoopTest, ABenchmarkRunStopsAtTheOptimumAndSaysInWhichGeneration) {
  Form1->RadioGroup1->SetItemIndex(0);
  TGaOperation& ga = MakeGa({"50", "200"});
  SeedRandom(1);
  ga.InitPopulation();
  ga.Run();
  ASSERT_EQ(JspProblem->OptimumFound, 1);
  ASSERT_EQ(ga.BestTime, 55);
  const int last = ga.BestGeneration;
  EXPECT_LT(last, 200);
  EXPECT_EQ(Form1->Memo1->Lines.Text(), "第" + std::to_string(last) + "世代で最適解を得ました\n");
  EXPECT_EQ(Form1->Series1->Count(), last + 1);
  EXPECT_EQ(Form1->ProgressBar1->Position(), Form1->ProgressBar1->Max());
}

TEST_F(RunLoopTest, TheSameProblemFromAnotherSourceRunsEveryGeneration) {
  SetBenchmark(0);  // the grid of the benchmark, but no benchmark selected
  for (const char* generations : {"1", "30"}) {
    Form1->Series1->Clear();
    TGaOperation& ga = MakeGa({"50", generations});
    SeedRandom(1);
    ga.InitPopulation();
    ga.Run();
    EXPECT_EQ(JspProblem->OptimumFound, 0);
    EXPECT_EQ(Form1->Memo1->Lines.Text(), "指定世代を終了しました\n");
    EXPECT_EQ(Form1->Series1->Count(), ga.GenerationSize + 1);
  }
}

TEST_F(RunLoopTest, ShowProgressAddsThePointsMovesTheCounterAndRewritesTheLog) {
  SetBenchmark(1);
  TGaOperation& ga = MakeGa();
  ga.GenerationBest = 1043;
  ga.AverageTime = 1043.4567f;
  Form1->ProgressBar1->SetMax(200);
  ga.ShowProgress(0);
  ga.AverageTime = 60.0f;
  ga.ShowProgress(1);
  for (TChartSeries* series :
       {Form1->Chart1->Series(0), Form1->Chart1->Series(1), Form1->Chart1->Series(2)}) {
    auto* line = static_cast<TFastLineSeries*>(series);
    ASSERT_EQ(line->Count(), 2);
    EXPECT_EQ(line->Point(0).X, 0);
    EXPECT_EQ(line->Point(1).Label, "1");
    EXPECT_EQ(line->Point(1).Color, clTeeColor);
  }
  EXPECT_EQ(Ys(Form1->Series1), (std::vector<double>{1043, 1043}));
  EXPECT_EQ(Ys(Form1->Series2), (std::vector<double>{double(1043.4567f), 60}));
  EXPECT_EQ(Ys(Form1->Series5), (std::vector<double>{1023, 1023}));
  EXPECT_EQ(Form1->ProgressBar1->Position(), 1);
  EXPECT_EQ(Form1->Label8->Caption(), "1");
  EXPECT_EQ(Form1->Memo1->Lines.Text(), "実行中・・・\n\nBestTime=1043\n\nAverageTime=60");
  ga.AverageTime = 1043.4567f;
  ga.ShowProgress(2);
  EXPECT_EQ(Form1->Memo1->Lines[4], "AverageTime=1043.46");
}

// The whole run, generation for generation, as the run loop makes it; after
// each generation the population, its ranking and the generator's state.
struct Trace {
  std::vector<std::vector<int>> fitness;
  std::vector<std::uint32_t> states;
  std::vector<int> best;
  bool operator==(const Trace&) const = default;
};

Trace TraceRun(TGaOperation& ga, int generations, bool plain_reading, bool check_valid) {
  Trace trace;
  SeedRandom(555);
  ga.InitPopulation();
  for (int g = 0; g <= generations; ++g) {
    if (g > 0) plain_reading ? plain::Reproduce(ga) : ga.Reproduce();
    if (check_valid) {
      EXPECT_TRUE(GaTest::AllValid(ga, ga.Children)) << "generation " << g;
    }
    plain_reading ? plain::Evaluate(ga) : ga.Evaluate();
    ga.Statistics(g);
    trace.fitness.emplace_back(ga.Fitness, ga.Fitness + ga.PopulationSize);
    trace.fitness.emplace_back(ga.Rank, ga.Rank + ga.PopulationSize);
    trace.states.push_back(RandomState);
    trace.best.push_back(ga.BestTime);
  }
  return trace;
}

TEST_F(RunLoopTest, WholeRunsRepeatDrawForDrawAndMatchThePlainReading) {
  const struct {
    int benchmark;
    ParameterTexts settings;
  } cases[] = {
      {1, {"50", "40", "0.6", "0.02", "0.03", 0, "10"}}, {1, {"50", "40", "0.6", "0.02", "0.03", 1, "10"}},
      {2, {"60", "30", "0.9", "0.05", "0.1", 2, "10"}},  {0, {"31", "40", "0.3", "0.2", "0", 1, "31"}},
      {0, {"7", "60", "1", "0.01", "0.5", 0, "3"}},
  };
  for (const auto& c : cases) {
    SetBenchmark(c.benchmark);
    TGaOperation& ga = MakeGa(c.settings);
    const Trace first = TraceRun(ga, ga.GenerationSize, false, true);
    EXPECT_EQ(TraceRun(ga, ga.GenerationSize, false, false), first);
    EXPECT_EQ(TraceRun(ga, ga.GenerationSize, true, false), first);
  }
}

}  // namespace
