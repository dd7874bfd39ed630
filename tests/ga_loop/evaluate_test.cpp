#include <gtest/gtest.h>

#include <cstring>

#include "ga_loop/decode_schedule.h"
#include "ga_loop/random_source.h"
#include "init/schedule_tables.h"
#include "main_window/benchmark_select.h"
#include "support/ga_fixture.h"
#include "support/plain_decode.h"

namespace {

// Three jobs on two machines whose chromosomes decode to makespans 16, 18
// (two different schedules), 19 and 21.
const std::vector<std::vector<std::string>> kProblem = {{"1,5,", "0,5,"}, {"1,3,", "0,5,"}, {"0,6,", "1,5,"}};
const std::int32_t kLow[] = {0, 1, 2, 0, 1, 2};   // 16
const std::int32_t kMidA[] = {0, 1, 1, 0, 2, 2};  // 18
const std::int32_t kMidB[] = {1, 0, 0, 2, 1, 2};  // 18, another schedule
const std::int32_t kHigh[] = {0, 2, 0, 2, 1, 1};  // 19
const std::int32_t kTop[] = {0, 0, 1, 2, 1, 2};   // 21

class EvaluateTest : public GaTest {
 protected:
  TGaOperation& PopulationOf(const std::vector<const std::int32_t*>& rows) {
    FillGrid(kProblem);
    ParameterTexts settings;
    settings.Population = std::to_string(rows.size());
    TGaOperation& ga = MakeGa(settings);
    for (std::size_t i = 0; i < rows.size(); ++i) std::memcpy(ga.Children[i], rows[i], sizeof kLow);
    return ga;
  }

  // The best tables hold the schedule of this chromosome.
  static void ExpectBestTablesOf(const std::int32_t* chromosome) {
    ScheduleTable machines, jobs;
    std::memcpy(&machines, &BestMachineSchedule, sizeof machines);
    std::memcpy(&jobs, &BestJobSchedule, sizeof jobs);
    DecodeSchedule(chromosome);
    for (int m = 0; m < 2; ++m)
      EXPECT_EQ(std::memcmp(&machines.Row[m], &MachineSchedule.Row[m], sizeof(ScheduleRow)), 0)
          << "machine " << m;
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(std::memcmp(&jobs.Row[j], &JobSchedule.Row[j], sizeof(ScheduleRow)), 0) << "job " << j;
  }
};

TEST_F(EvaluateTest, RanksStablyAndKeepsTheFirstOfTheBest) {
  TGaOperation& ga = PopulationOf({kHigh, kMidA, kMidB, kTop, kLow});
  ga.Evaluate();
  EXPECT_EQ(std::vector<int>(ga.Fitness, ga.Fitness + 5), (std::vector<int>{19, 18, 18, 21, 16}));
  EXPECT_EQ(std::vector<int>(ga.Rank, ga.Rank + 5), (std::vector<int>{4, 1, 2, 0, 3}));
  EXPECT_EQ(ga.RunningBest, 16);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::memcmp(ga.Parents[i], ga.Children[i], sizeof kLow), 0);
  ExpectBestTablesOf(kLow);
}

TEST_F(EvaluateTest, AnEqualMakespanLaterOnTakesNoSnapshot) {
  TGaOperation& ga = PopulationOf({kHigh, kMidA, kMidB, kTop});
  ga.Evaluate();
  EXPECT_EQ(ga.Rank[0], 1);
  ExpectBestTablesOf(kMidA);
}

TEST_F(EvaluateTest, EqualMakespansKeepTheIndexOrder) {
  TGaOperation& ga = PopulationOf({kMidB, kMidA, kMidB, kMidA});
  ga.Evaluate();
  EXPECT_EQ(std::vector<int>(ga.Rank, ga.Rank + 4), (std::vector<int>{0, 1, 2, 3}));
  ExpectBestTablesOf(kMidB);
}

TEST_F(EvaluateTest, APopulationOfOne) {
  TGaOperation& ga = PopulationOf({kTop});
  ga.Evaluate();
  EXPECT_EQ(ga.Rank[0], 0);
  EXPECT_EQ(ga.RunningBest, 21);
  ExpectBestTablesOf(kTop);
}

TEST_F(EvaluateTest, MakespansCarriedOverAreThoseOfTheRowsAsTheyStand) {
  // Every pair copied and nothing mutated: every row of the next generation
  // is a copy of one before, whose makespan Evaluate may keep.
  SetBenchmark(1);
  TGaOperation& ga = MakeGa({"20", "200", "0", "0", "0.25", 2, "3"});
  SeedRandom(99);
  ga.InitPopulation();
  ga.Evaluate();
  for (int generation = 0; generation < 5; ++generation) {
    // What is read from Fitness is not what is carried over.
    std::fill(ga.Fitness, ga.Fitness + 20, 7);
    ga.Reproduce();
    // Rows changed after breeding: an elite, a copy, and a copy of another row.
    std::swap(ga.Children[0][0], *std::find_if(ga.Children[0], ga.Children[0] + 100,
                                               [&](int gene) { return gene != ga.Children[0][0]; }));
    std::swap(ga.Children[9][99], *std::find_if(ga.Children[9], ga.Children[9] + 100,
                                                [&](int gene) { return gene != ga.Children[9][99]; }));
    std::memcpy(ga.Children[12], ga.Children[3], 400);
    // And the problem itself changed in between, at times.
    if (generation == 3) JspProblem->ProcTime[4][4] += 100;
    ga.Evaluate();
    for (int i = 0; i < 20; ++i)
      ASSERT_EQ(ga.Fitness[i], plain::DecodeSchedule(ga.Parents[i]))
          << "generation " << generation << " row " << i;
  }
}

}  // namespace
