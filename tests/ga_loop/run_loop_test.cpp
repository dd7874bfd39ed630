/*
 * Checks what the genetic algorithm does in each generation and over a whole run. Hand-made
 * fitness values drive Statistics, the window's memo and chart show how Run ended, and complete
 * runs are recorded generation by generation and compared with the plain reading. The operations
 * share global state: the form, JspProblem, the random state and four schedule tables. A test that
 * needs a population therefore sets up the problem, calls MakeGa, seeds, calls InitPopulation, and
 * only then evaluates or runs.
 */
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
  // The settings are, in order, population, generations, crossover, mutation, elite, selection and
  // tournament. Three individuals match the three-element arrays copied in below.
  TGaOperation& ga = MakeGa({"3", "10", "0.6", "0.02", "0", 0, "1"});
  SeedRandom(1);
  ga.InitPopulation();
  ga.Evaluate();
  // These replace the results of Evaluate. Rank lists the individuals from best to worst, so
  // Rank[0] = 1 points at the 55, and the mean is (56 + 55 + 60) / 3 = 57.
  const std::int32_t fitness[] = {56, 55, 60}, rank[] = {1, 0, 2};
  std::memcpy(ga.Fitness, fitness, sizeof fitness);
  std::memcpy(ga.Rank, rank, sizeof rank);
  ga.Statistics(0);
  EXPECT_EQ(ga.GenerationBest, 55);
  EXPECT_EQ(ga.AverageTime, 57.0f);
  EXPECT_EQ(ga.BestTime, 55);
  EXPECT_EQ(ga.BestGeneration, 0);
  // Rank[0] is 1, so Parents[1] is the best; 6 jobs of 6 operations make 36 genes of 4 bytes.
  EXPECT_EQ(std::memcmp(ga.BestIndividual, ga.Parents[1], 36 * 4), 0);
  EXPECT_EQ(JspProblem->OptimumFound, 1);  // 55 is the optimum of the 6 x 6 benchmark

  // A later generation that only equals the best changes nothing.
  const std::int32_t equal[] = {55, 58, 57}, equal_rank[] = {0, 2, 1};
  std::memcpy(ga.Fitness, equal, sizeof equal);
  std::memcpy(ga.Rank, equal_rank, sizeof equal_rank);
  ga.Statistics(4);
  EXPECT_EQ(ga.BestGeneration, 0);
  // Individual 0 holds the 55 this time, so a copy taken on a tie would come from Parents[0]
  // instead.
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

TEST_F(RunLoopTest, TheMeanOfMakespansNearTwoToThe31IsTheirMean) {
  // Their sum is beyond 32 bits; wrapped there, the mean came out negative.
  FillGrid({{"0,1,"}});
  TGaOperation& ga = MakeGa({"3", "10", "0.6", "0.02", "0", 0, "1"});
  SeedRandom(1);
  ga.InitPopulation();
  ga.Evaluate();
  const std::int32_t fitness[] = {2147483647, 2100000000, 2147483646}, rank[] = {1, 2, 0};
  std::memcpy(ga.Fitness, fitness, sizeof fitness);
  std::memcpy(ga.Rank, rank, sizeof rank);
  ga.Statistics(0);
  EXPECT_EQ(ga.GenerationBest, 2100000000);
  // The sum 6394967293 wrapped to 32 bits would be 2099999997, a mean of 699999999 and so below
  // the generation's best; the next check rules out such a result.
  EXPECT_EQ(ga.AverageTime, float(6394967293.0L / 3));
  EXPECT_GE(ga.AverageTime, float(ga.GenerationBest));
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
  // Generation 0 has a point too: a stop in generation 12 would leave 13.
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
  // No population is needed, as the values ShowProgress plots and logs are set by hand. The log
  // prints GenerationBest under the name BestTime.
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
  // The series holds doubles, so the expectation has to be the widened float, not the decimal
  // 1043.4567.
  EXPECT_EQ(Ys(Form1->Series2), (std::vector<double>{double(1043.4567f), 60}));
  EXPECT_EQ(Ys(Form1->Series5), (std::vector<double>{1023, 1023}));
  EXPECT_EQ(Form1->ProgressBar1->Position(), 1);
  EXPECT_EQ(Form1->Label8->Caption(), "1");
  EXPECT_EQ(Form1->Memo1->Lines.Text(), "実行中・・・\n\nBestTime=1043\n\nAverageTime=60");
  ga.AverageTime = 1043.4567f;
  ga.ShowProgress(2);
  EXPECT_EQ(Form1->Memo1->Lines[4], "AverageTime=1043.46");
}

// Everything a generation leaves behind: the population and its ranking,
// the statistics, the four schedule tables whole, the decode counters and
// the generator's state.
struct Generation {
  // counters holds MachineNum machine counters followed by JobNum job counters; Restore splits
  // them at MachineNum.
  std::vector<std::int32_t> parents, children, fitness, rank, best_individual, counters;
  std::int32_t running_best, generation_best, best_time, best_generation;
  float average_time;
  std::uint32_t state;
  // Raw bytes of the four tables in a row, so entries outside the current problem are compared as
  // well.
  std::vector<unsigned char> tables;
  bool operator==(const Generation&) const = default;
};

Generation Record(const TGaOperation& ga) {
  Generation g;
  for (int i = 0; i < ga.PopulationSize; ++i) {
    // Individuals are laid end to end: gene k of individual i lands at i * GeneLength + k, the
    // offset Restore reads from.
    g.parents.insert(g.parents.end(), ga.Parents[i], ga.Parents[i] + ga.GeneLength);
    g.children.insert(g.children.end(), ga.Children[i], ga.Children[i] + ga.GeneLength);
  }
  g.fitness.assign(ga.Fitness, ga.Fitness + ga.PopulationSize);
  g.rank.assign(ga.Rank, ga.Rank + ga.PopulationSize);
  g.best_individual.assign(ga.BestIndividual, ga.BestIndividual + ga.GeneLength);
  g.counters.assign(JspProblem->MachineOpCount, JspProblem->MachineOpCount + JspProblem->MachineNum);
  g.counters.insert(g.counters.end(), JspProblem->JobOpCount, JspProblem->JobOpCount + JspProblem->JobNum);
  g.running_best = ga.RunningBest;
  g.generation_best = ga.GenerationBest;
  g.best_time = ga.BestTime;
  g.best_generation = ga.BestGeneration;
  g.average_time = ga.AverageTime;
  g.state = RandomState;
  for (const ScheduleTable* table :
       {&MachineSchedule, &JobSchedule, &BestMachineSchedule, &BestJobSchedule}) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(table);
    g.tables.insert(g.tables.end(), bytes, bytes + sizeof(ScheduleTable));
  }
  return g;
}

// Puts back what an evaluation changes, as Record took it.
void Restore(TGaOperation& ga, const Generation& g) {
  // ga needs the sizes and the problem it had in Record, or the copies miss their places.
  // Children, the results of Statistics and the random state are not put back; an evaluation that
  // came to change one of them would need it added here.
  for (int i = 0; i < ga.PopulationSize; ++i)
    std::copy_n(g.parents.begin() + std::ptrdiff_t(i) * ga.GeneLength, ga.GeneLength, ga.Parents[i]);
  std::copy(g.fitness.begin(), g.fitness.end(), ga.Fitness);
  std::copy(g.rank.begin(), g.rank.end(), ga.Rank);
  ga.RunningBest = g.running_best;
  std::copy_n(g.counters.begin(), JspProblem->MachineNum, JspProblem->MachineOpCount);
  std::copy_n(g.counters.begin() + JspProblem->MachineNum, JspProblem->JobNum, JspProblem->JobOpCount);
  const unsigned char* bytes = g.tables.data();
  // Same order as in Record, since nothing in the bytes tells which table they belong to.
  for (ScheduleTable* table : {&MachineSchedule, &JobSchedule, &BestMachineSchedule, &BestJobSchedule}) {
    std::memcpy(table, bytes, sizeof *table);
    bytes += sizeof *table;
  }
}

// A whole run as the run loop makes it, from one seed and from the same
// tables, with the real operations or the plain reading, each generation
// recorded. With the real ones, every generation is first evaluated by the
// plain reading too, which must leave everything as the real Evaluate does.
std::vector<Generation> TraceRun(TGaOperation& ga, bool plain_reading) {
  // Earlier runs leave entries behind in these globals. One fixed fill makes every trace start
  // equal, and an entry that only one of two readings writes then shows in the byte comparison.
  for (ScheduleTable* table : {&MachineSchedule, &JobSchedule, &BestMachineSchedule, &BestJobSchedule})
    std::memset(table, 0x5A, sizeof *table);
  std::vector<Generation> trace;
  SeedRandom(555);
  ga.InitPopulation();
  // Generation 0 is the initial population, so 40 generations give 41 records. The loop does not
  // stop at an optimum, which keeps traces of the same settings equally long.
  for (int g = 0; g <= ga.GenerationSize; ++g) {
    if (g > 0) plain_reading ? plain::Reproduce(ga) : ga.Reproduce();
    // EXPECT, because ASSERT cannot be used in a function that returns a value. InitPopulation and
    // Reproduce both deliver their chromosomes in Children, where Evaluate picks them up.
    EXPECT_TRUE(GaTest::AllValid(ga, ga.Children)) << "generation " << g;
    if (plain_reading) {
      plain::Evaluate(ga);
    } else {
      // The plain evaluation goes first and is undone, so the real one starts from the same state
      // and its results are what Statistics and the next Reproduce work on.
      const Generation before = Record(ga);
      plain::Evaluate(ga);
      const Generation expected = Record(ga);
      Restore(ga, before);
      ga.Evaluate();
      EXPECT_TRUE(Record(ga) == expected) << "generation " << g;
    }
    // Statistics, like InitPopulation, is the real one in both modes; only Reproduce and Evaluate
    // are swapped.
    ga.Statistics(g);
    trace.push_back(Record(ga));
  }
  return trace;
}

TEST_F(RunLoopTest, WholeRunsRepeatDrawForDrawAndMatchThePlainReading) {
  // Three jobs on two machines, machines repeating within a job.
  const std::vector<std::vector<std::string>> improper = {
      {"0,3,", "0,1,"}, {"1,2,", "0,0,"}, {"1,4,", "1,2,"}};
  // In the problem above, job 0 uses machine 0 twice and job 1 ends with an operation of time 0.
  // The settings include limits such as a tournament of 31 among 31 individuals and rates of 0 and
  // 1.
  const struct {
    int benchmark;  // -1: the improper problem above
    ParameterTexts settings;
    bool plain_breeding;  // false where the plain reading has no answer: then only its Evaluate
  } cases[] = {
      {1, {"50", "40", "0.6", "0.02", "0.03", 0, "10"}, true},  // the defaults, each selection
      {1, {"50", "40", "0.6", "0.02", "0.03", 1, "10"}, true},
      {1, {"50", "40", "0.6", "0.02", "0.03", 2, "10"}, true},
      {2, {"60", "30", "0.9", "0.05", "0.1", 2, "10"}, true},
      {0, {"31", "40", "0.3", "0.2", "0", 1, "31"}, true},
      {0, {"7", "60", "1", "0.01", "0.5", 0, "3"}, true},
      {0, {"1", "30", "0", "0.3", "0", 0, "1"}, true},  // a population of one
      {0, {"1", "30", "1", "0.3", "0", 2, "1"}, false},
      {0, {"1", "30", "0.6", "0.3", "1", 1, "1"}, true},
      {0, {"12", "30", "0.6", "0.1", "1", 2, "3"}, true},  // every individual an elite
      {0, {"12", "30", "0", "0", "0.1", 0, "3"}, true},    // every pair copied, nothing mutated
      {0, {"12", "30", "1", "1", "0", 1, "3"}, true},      // every pair crossed, every gene mutated
      {0, {"20", "30", "0", "1", "0.2", 2, "3"}, true},
      {0, {"20", "30", "1", "0", "0.05", 0, "4"}, true},
      {-1, {"9", "30", "0.5", "0.1", "0.2", 1, "3"}, true},
  };
  for (const auto& c : cases) {
    if (c.benchmark >= 0) {
      SetBenchmark(c.benchmark);
    } else {
      FillGrid(improper);
    }
    TGaOperation& ga = MakeGa(c.settings);
    const std::string name = std::to_string(c.benchmark) + " " + c.settings.Population + " " +
                             c.settings.Elite + " " + c.settings.Crossover + " " + c.settings.Mutation + " " +
                             std::to_string(c.settings.Selection);
    const auto real = TraceRun(ga, false);
    // Repeating on the same object also shows that InitPopulation clears what the first run left
    // in it, such as the best so far.
    EXPECT_TRUE(TraceRun(ga, false) == real) << name;
    if (c.plain_breeding) {
      const auto plain = TraceRun(ga, true);
      for (std::size_t g = 0; g < real.size(); ++g)
        ASSERT_TRUE(plain[g] == real[g]) << name << ", generation " << g;
    }
  }
}

}  // namespace
