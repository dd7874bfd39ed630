#include "ga_loop/decode_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "init/schedule_tables.h"
#include "main_window/benchmark_select.h"
#include "platform/exceptions.h"
#include "support/plain_decode.h"
#include "support/window_fixture.h"

namespace {

using DecodeTest = WindowTest;

struct Entry {
  int start, end, other;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> MachineRow(int m) {
  std::vector<Entry> row;
  for (int e = 0; e < JspProblem->MachineOpCount[m]; ++e) {
    const ScheduleEntry& s = MachineSchedule.Row[m].Entry[e];
    row.push_back({s.Start, s.End, s.Other});
  }
  return row;
}

std::vector<Entry> JobRow(int j) {
  std::vector<Entry> row;
  for (int k = 0; k < JspProblem->MachineNum; ++k) {
    const ScheduleEntry& s = JobSchedule.Row[j].Entry[k];
    row.push_back({s.Start, s.End, s.Other});
  }
  return row;
}

TEST_F(DecodeTest, AnOperationThatFitsAheadOfTheFirstEntryGoesThere) {
  // Job 0: machine 0 for 3, then machine 1 for 2; job 1: machine 1 for 1,
  // then machine 0 for 2.
  FillGrid({{"0,3,", "1,2,"}, {"1,1,", "0,2,"}});
  auto problem = ProblemFromGrid();
  const std::int32_t chromosome[] = {0, 0, 1, 1};
  EXPECT_EQ(DecodeSchedule(chromosome), 5);
  EXPECT_EQ(MachineRow(1), (std::vector<Entry>{{0, 1, 1}, {3, 5, 0}}));
  EXPECT_EQ(MachineRow(0), (std::vector<Entry>{{0, 3, 0}, {3, 5, 1}}));
  EXPECT_EQ(JobRow(1), (std::vector<Entry>{{0, 1, 1}, {3, 5, 0}}));
  EXPECT_EQ(JobRow(0), (std::vector<Entry>{{0, 3, 0}, {3, 5, 1}}));
  EXPECT_EQ(MachineSchedule.Row[1].LastEnd, 5);
  EXPECT_EQ(JobSchedule.Row[0].LastEnd, 5);
}

TEST_F(DecodeTest, TheGapTestUsesGreaterOrEqualOnBothConditions) {
  // Machine 0 first holds (0, 2, job 0) and (6, 8, job 1); then job 2, ready
  // at the end of its first operation, asks machine 0 for its second.
  const struct {
    const char* ready;  // job 2's first operation, on machine 2
    const char* time;   // job 2's operation on machine 0
    std::vector<Entry> machine0;
  } cases[] = {
      {"2,1,", "0,3,", {{0, 2, 0}, {2, 5, 2}, {6, 8, 1}}},   // fits the gap
      {"2,4,", "0,3,", {{0, 2, 0}, {6, 8, 1}, {8, 11, 2}}},  // would end after 6: appended
      {"2,2,", "0,4,", {{0, 2, 0}, {2, 6, 2}, {6, 8, 1}}},   // fills the gap exactly
  };
  for (const auto& c : cases) {
    FillGrid({{"0,2,", "1,1,", "2,1,"}, {"1,6,", "0,2,", "2,1,"}, {c.ready, c.time, "1,1,"}});
    auto problem = ProblemFromGrid();
    const std::int32_t chromosome[] = {0, 1, 1, 2, 2, 0, 0, 1, 2};
    DecodeSchedule(chromosome);
    EXPECT_EQ(MachineRow(0), c.machine0) << c.ready << " " << c.time;
  }
}

TEST_F(DecodeTest, AZeroTimeGoesBeforeTheFirstEntryStartingAtOrAfterItsReadyTime) {
  // Job 1 is ready at 2 and takes machine 0 for 0: machine 0 holds (0, 2)
  // and (4, 6) of job 0, so it goes in ahead of the second entry at 2.
  FillGrid({{"0,2,", "1,2,", "0,2,"}, {"2,2,", "0,0,", "1,1,"}, {"1,0,", "2,0,", "0,0,"}});
  auto problem = ProblemFromGrid();
  const std::int32_t chromosome[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  DecodeSchedule(chromosome);
  EXPECT_EQ(MachineRow(0), (std::vector<Entry>{{0, 0, 2}, {0, 2, 0}, {2, 2, 1}, {4, 6, 0}}));
}

TEST_F(DecodeTest, BlockAndCyclePatternsOnTheSixBySixBenchmark) {
  SetBenchmark(0);
  auto problem = ProblemFromGrid();
  std::vector<std::int32_t> block, cycle;
  for (int j = 0; j < 6; ++j)
    for (int k = 0; k < 6; ++k) block.push_back(j);
  for (int k = 0; k < 6; ++k)
    for (int j = 0; j < 6; ++j) cycle.push_back(j);
  EXPECT_EQ(DecodeSchedule(block.data()), 71);
  EXPECT_EQ(DecodeSchedule(cycle.data()), 60);
}

TEST_F(DecodeTest, EveryDecodeStartsAfreshWithinTheProblem) {
  SetBenchmark(1);
  auto problem = ProblemFromGrid();
  std::vector<std::int32_t> cycle;
  for (int k = 0; k < 10; ++k)
    for (int j = 0; j < 10; ++j) cycle.push_back(j);
  const std::int32_t first = DecodeSchedule(cycle.data());
  ScheduleTable machines, jobs;
  std::memcpy(&machines, &MachineSchedule, sizeof machines);
  std::memcpy(&jobs, &JobSchedule, sizeof jobs);
  std::vector<std::int32_t> block;
  for (int j = 0; j < 10; ++j)
    for (int k = 0; k < 10; ++k) block.push_back(j);
  DecodeSchedule(block.data());
  EXPECT_EQ(DecodeSchedule(cycle.data()), first);
  EXPECT_EQ(std::memcmp(&machines, &MachineSchedule, sizeof machines), 0);
  EXPECT_EQ(std::memcmp(&jobs, &JobSchedule, sizeof jobs), 0);
}

TEST_F(DecodeTest, RefusesWhatItsTablesCannotHoldAndLeavesThemAsTheyWere) {
  std::memset(&MachineSchedule, 0x33, sizeof MachineSchedule);
  std::memset(&JobSchedule, 0x44, sizeof JobSchedule);
  const ScheduleTable machines = MachineSchedule, jobs = JobSchedule;
  const auto expect_refused = [&](const std::vector<std::int32_t>& chromosome, const char* what) {
    EXPECT_THROW(DecodeSchedule(chromosome.data()), Exception) << what;
    EXPECT_EQ(std::memcmp(&machines, &MachineSchedule, sizeof machines), 0) << what;
    EXPECT_EQ(std::memcmp(&jobs, &JobSchedule, sizeof jobs), 0) << what;
  };
  const struct {
    std::vector<std::vector<std::string>> grid;
    std::vector<std::int32_t> chromosome;
    const char* what;
  } cases[] = {
      {{{"2,1,", "0,1,"}, {"0,1,", "1,1,"}}, {0, 0, 1, 1}, "machine 2 of 2"},
      {{{"0,1,", "1,1,"}, {"0,1,", "1,1,"}}, {0, 0, 0, 1}, "job 0 three times"},
      {{{"0,1,", "1,1,"}, {"0,1,", "1,1,"}}, {0, 2, 1, 1}, "no job 2"},
      {{{"0,1,", "1,1,"}, {"0,1,", "1,1,"}}, {0, -1, 1, 1}, "job -1"},
  };
  for (const auto& c : cases) {
    FillGrid(c.grid);
    auto problem = ProblemFromGrid();
    expect_refused(c.chromosome, c.what);
  }
  // A negative time, which no reader makes.
  FillGrid({{"0,1,", "1,1,"}, {"0,1,", "1,1,"}});
  auto negative = ProblemFromGrid();
  negative->ProcTime[1][0] = -1;
  expect_refused({0, 0, 1, 1}, "a negative time");
  // 51 jobs all on machine 0 ... of a 51-column grid: beyond the tables.
  FillGrid(std::vector<std::vector<std::string>>(51, std::vector<std::string>(51, "0,1,")));
  auto wide = ProblemFromGrid();
  expect_refused(std::vector<std::int32_t>(51 * 51, 0), "51 x 51");
  // 50 jobs that each visit machine 0 twice: its row holds 50 entries.
  FillGrid(std::vector<std::vector<std::string>>(50, std::vector<std::string>(2, "0,1,")));
  auto busy = ProblemFromGrid();
  std::vector<std::int32_t> pairs;
  for (int j = 0; j < 50; ++j) pairs.insert(pairs.end(), {j, j});
  expect_refused(pairs, "100 operations on machine 0");
}

TEST_F(DecodeTest, AProblemChangedInPlaceIsDecodedAsItNowStands) {
  SetBenchmark(0);
  auto problem = ProblemFromGrid();
  std::vector<std::int32_t> cycle;
  for (int k = 0; k < 6; ++k)
    for (int j = 0; j < 6; ++j) cycle.push_back(j);
  ASSERT_EQ(DecodeSchedule(cycle.data()), 60);
  // Another time, then two machines of a job exchanged.
  problem->ProcTime[2][3] += 40;
  EXPECT_EQ(DecodeSchedule(cycle.data()), plain::DecodeSchedule(cycle.data()));
  std::swap(problem->MachineNo[4][0], problem->MachineNo[4][5]);
  std::swap(problem->ProcTime[4][0], problem->ProcTime[4][5]);
  const std::int32_t expected = plain::DecodeSchedule(cycle.data());
  const ScheduleTable machine_expected = MachineSchedule, job_expected = JobSchedule;
  EXPECT_EQ(DecodeSchedule(cycle.data()), expected);
  EXPECT_EQ(std::memcmp(&MachineSchedule, &machine_expected, sizeof machine_expected), 0);
  EXPECT_EQ(std::memcmp(&JobSchedule, &job_expected, sizeof job_expected), 0);
  // And back: the first problem's result again.
  problem->ProcTime[2][3] -= 40;
  std::swap(problem->MachineNo[4][0], problem->MachineNo[4][5]);
  std::swap(problem->ProcTime[4][0], problem->ProcTime[4][5]);
  EXPECT_EQ(DecodeSchedule(cycle.data()), 60);
}

// A grid of jobs x machines whose cells name machines and times drawn from
// the generator: each job visits every machine once when proper, otherwise
// machines repeat within a job and some machines get more work than others.
std::vector<std::vector<std::string>> RandomGrid(int jobs, int machines, bool proper, int max_time,
                                                 std::mt19937& random) {
  std::vector<std::vector<std::string>> grid(jobs);
  std::vector<int> order(machines);
  for (auto& row : grid) {
    for (int k = 0; k < machines; ++k) order[k] = k;
    std::shuffle(order.begin(), order.end(), random);
    for (int k = 0; k < machines; ++k) {
      const int machine = proper ? order[k] : int(random() % machines);
      row.push_back(std::to_string(machine) + "," + std::to_string(random() % (max_time + 1)) + ",");
    }
  }
  return grid;
}

TEST_F(DecodeTest, MatchesThePlainReadingTableForTableOnManyChromosomes) {
  const struct {
    int benchmark;  // 0 ... 2, or -1 for a random grid of the size below
    int jobs, machines;
    bool proper;
    int max_time;  // small times make many ties, exact fits and zero times
    int chromosomes;
  } cases[] = {
      {0, 0, 0, true, 0, 400},    {1, 0, 0, true, 0, 400},    {2, 0, 0, true, 0, 400},
      {-1, 50, 50, true, 99, 40}, {-1, 12, 7, true, 3, 400},  {-1, 8, 12, false, 5, 400},
      {-1, 25, 2, false, 2, 200}, {-1, 3, 40, false, 9, 200}, {-1, 1, 1, true, 4, 5},
  };
  std::mt19937 random(4711);
  for (const auto& c : cases) {
    if (c.benchmark >= 0) {
      SetBenchmark(c.benchmark);
    } else {
      FillGrid(RandomGrid(c.jobs, c.machines, c.proper, c.max_time, random));
    }
    auto problem = ProblemFromGrid();
    const int jobs = problem->JobNum, machines = problem->MachineNum;
    if (!c.proper) {
      // At most 50 operations per machine: the tables hold no more.
      std::vector<int> load(machines, 0);
      for (int j = 0; j < jobs; ++j)
        for (int k = 0; k < machines; ++k) ++load[problem->MachineNo[j][k]];
      if (*std::max_element(load.begin(), load.end()) > 50) continue;
    }
    std::vector<std::int32_t> chromosome;
    for (int j = 0; j < jobs; ++j) chromosome.insert(chromosome.end(), machines, j);
    // Whatever the tables held before: rows and entries beyond the ones a
    // decode clears must come through as they were.
    ScheduleTable machine_before, job_before;
    for (std::size_t i = 0; i < sizeof(ScheduleTable) / 4; ++i) {
      reinterpret_cast<std::int32_t*>(&machine_before)[i] = std::int32_t(random() % 1000);
      reinterpret_cast<std::int32_t*>(&job_before)[i] = std::int32_t(random() % 1000);
    }
    for (int trial = 0; trial < c.chromosomes; ++trial) {
      std::shuffle(chromosome.begin(), chromosome.end(), random);
      MachineSchedule = machine_before;
      JobSchedule = job_before;
      const std::int32_t expected = plain::DecodeSchedule(chromosome.data());
      const ScheduleTable machine_expected = MachineSchedule, job_expected = JobSchedule;
      const std::vector<int> machine_counts(problem->MachineOpCount, problem->MachineOpCount + machines);
      MachineSchedule = machine_before;
      JobSchedule = job_before;
      std::fill(problem->MachineOpCount, problem->MachineOpCount + machines, -7);
      ASSERT_EQ(DecodeSchedule(chromosome.data()), expected) << c.benchmark << " " << c.jobs << " " << trial;
      ASSERT_EQ(std::memcmp(&MachineSchedule, &machine_expected, sizeof machine_expected), 0) << trial;
      ASSERT_EQ(std::memcmp(&JobSchedule, &job_expected, sizeof job_expected), 0) << trial;
      ASSERT_EQ(std::vector<int>(problem->MachineOpCount, problem->MachineOpCount + machines),
                machine_counts);
      ASSERT_EQ(std::vector<int>(problem->JobOpCount, problem->JobOpCount + jobs),
                std::vector<int>(jobs, machines));
      // The tables of one decode are the next one's starting point.
      machine_before = machine_expected;
      job_before = job_expected;
    }
  }
}

}  // namespace
