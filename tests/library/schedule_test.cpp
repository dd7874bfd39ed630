/*
 * Checks the figures, names and files that describe a finished run. The first tests cover the gap
 * to a bound, the trivial lower bound and the chart names; the next feed hand-made tables to
 * VerifyScheduleText, which recomputes each seed's makespan and reports one line per seed. The
 * export tests write schedules as CSV and JSON. In the last ones the window runs a problem,
 * BestSchedule yields the schedule it found, and the checker must reach the makespan shown in the
 * log.
 */
#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "ga_loop/random_source.h"
#include "library/bundled_instances.h"
#include "library/chart_names.h"
#include "library/gap.h"
#include "library/schedule_check.h"
#include "library/schedule_export.h"
#include "main_window/benchmark_select.h"
#include "support/window_fixture.h"

namespace {

using namespace std::string_literals;

// The gap is (best - upper) / upper in percent, rounded only for display: 1000 against 930 is 70 /
// 930 = 7.526 %, shown as "7.5". It turns negative when a run beats the bound, as 1541 against
// 1594 does.
TEST(GapTest, IsThePercentAboveTheUpperBoundWithOneDecimal) {
  const struct {
    int best, upper;
    const char* text;
  } cases[] = {
      {930, 930, "0.0"},    {1000, 930, "7.5"},    {931, 930, "0.1"},   {1165, 1165, "0.0"},
      {1999, 1000, "99.9"}, {2005, 1000, "100.5"}, {1594, 1594, "0.0"}, {1541, 1594, "-3.3"},
      {2004, 2005, "0.0"},  // below an open bound by less than it shows: no "-0.0"
  };
  for (const auto& c : cases)
    EXPECT_EQ(GapText(GapPercent(c.best, c.upper)), c.text) << c.best << "/" << c.upper;
  EXPECT_DOUBLE_EQ(GapPercent(1000, 930), 70.0 / 930.0 * 100.0);
  // Makespans near the 32-bit limit do not overflow.
  EXPECT_EQ(GapText(GapPercent(2147483647, 1073741824)), "100.0");
}

TEST(GapTest, SummaryHasTheMeanAndBestGapAndTheRunsAtTheBound) {
  const int bests[] = {950, 930, 1000, 925};
  const GapSummary summary = SummarizeGaps(bests, 930);
  // The mean makespan is (950 + 930 + 1000 + 925) / 4 = 3805 / 4 = 951.25, and its gap is the mean
  // of the four gaps.
  EXPECT_DOUBLE_EQ(summary.mean, (951.25 - 930.0) / 930.0 * 100.0);
  // The best gap belongs to the smallest makespan, 925, and is below zero here.
  EXPECT_DOUBLE_EQ(summary.best, GapPercent(925, 930));
  EXPECT_EQ(summary.reached, 2);  // 930, and 925 below it
  // The sum of these two no longer fits in 32 bits, though their mean does.
  const int large[] = {2147483647, 2147483647};
  EXPECT_EQ(GapText(SummarizeGaps(large, 2147483647).mean), "0.0");
}

// The result keeps only a pointer to the pairs, so the vector has to live as long as it is used.
// The tests therefore pass named vectors; a temporary would be gone at the end of its statement.
// The pairs lie job after job, and there must be jobs x machines of them.
BenchmarkInstance ProblemOf(int jobs, int machines, const std::vector<BenchmarkPair>& pairs) {
  return {"", "", jobs, machines, 0, pairs.data()};
}

TEST(GapTest, TheTrivialLowerBoundIsTheLongerOfTheLongestJobAndTheBusiestMachine) {
  // Machine 1 runs 2 + 4 + 4 = 10; the longest job, job 2, runs 4 + 3 + 1 = 8.
  const std::vector<BenchmarkPair> machine_bound = {{0, 3}, {1, 2}, {2, 2},   // job 0: 7
                                                    {0, 2}, {2, 1}, {1, 4},   // job 1: 7
                                                    {1, 4}, {2, 3}, {0, 1}};  // job 2: 8
  // Machines 0 and 2 each carry 6, so machine 1 with 10 decides.
  EXPECT_EQ(TrivialLowerBound(ProblemOf(3, 3, machine_bound)), 10);
  // Job 0 runs 5 + 6 = 11; each machine only 7.
  const std::vector<BenchmarkPair> job_bound = {{0, 5}, {1, 6}, {1, 1}, {0, 2}};
  EXPECT_EQ(TrivialLowerBound(ProblemOf(2, 2, job_bound)), 11);
  // Sums beyond 32 bits, as a problem read for the engine may have.
  const std::vector<BenchmarkPair> long_job = {{0, 999999999}, {1, 999999999}, {2, 999999999}};
  // 3 x 999999999 = 2999999997 is above 2147483647, the largest 32-bit int, hence the long long
  // result.
  EXPECT_EQ(TrivialLowerBound(ProblemOf(1, 3, long_job)), 2999999997LL);
  // The gap to it: best 12 against 10 is 20 %.
  EXPECT_EQ(GapText(GapPercent(12, TrivialLowerBound(ProblemOf(3, 3, machine_bound)))), "20.0");
  EXPECT_STREQ(kTrivialLowerBoundName, "trivial lower bound");
}

TEST(ChartNamesTest, NameTheProblemTheSeedAndTheChart) {
  // The parts are joined as name, "-s" and seed, "-" and chart, then the extension. Seed 0 is
  // written out like any other.
  EXPECT_EQ(ChartFileName("ft10", 1234, "jobs", "png"), "ft10-s1234-jobs.png");
  EXPECT_EQ(ChartFileName("la01", 0, "convergence", "bmp"), "la01-s0-convergence.bmp");
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"la01.txt", "la01"},    {"runs/my problem.dat", "my problem"},
      {"/dev/stdin", "stdin"}, {"a.b.txt", "a.b"},
      {"noext", "noext"},      {"folder/", "problem"},
      {"", "problem"},
  };
  // Folders and the last extension are dropped: "a.b.txt" keeps "a.b". A path with no file name
  // left, such as "folder/", falls back to "problem" so that a chart file still gets a name.
  for (const auto& c : cases) EXPECT_EQ(ProblemNameOfPath(c.path), c.name) << c.path;
}

// 2 jobs on 2 machines: job 0 is machine 0 for 3, then machine 1 for 2; job 1
// is machine 1 for 4, then machine 0 for 1.
const LoadedProblem kSmall{2, 2, {{0, 3}, {1, 2}, {1, 4}, {0, 1}}};
const std::string kHeader = "seed,job,operation,machine,start,end\n";
// A valid schedule of it, makespan 6, in rows of its own order.
const std::string kValid = "7,1,1,0,4,5\n7,0,0,0,0,3\n7,1,0,1,0,4\n7,0,1,1,4,6\n";

// Checks rows against kSmall under the usual header. The map goes from a seed to the makespan
// claimed for it; a seed that is not in the map is checked for validity alone.
ScheduleVerdict Verify(const std::string& rows, const std::map<int, long long>& given = {}) {
  return VerifyScheduleText(kHeader + rows, "schedule.csv", kSmall.Instance(), given);
}

TEST(ScheduleCheckTest, AcceptsAValidScheduleAndRecomputesItsMakespan) {
  // Job 0 leaves machine 0 at 3 but waits for machine 1 until job 1 ends there at 4, and finishes
  // at 4 + 2 = 6. One operation may start at the very moment another ends on the same machine.
  const ScheduleVerdict verdict = Verify(kValid);
  EXPECT_TRUE(verdict.all_valid);
  EXPECT_EQ(verdict.lines, std::vector<std::string>{"seed 7: valid, makespan 6"});
  // Given, and right; CRLF line ends; a seed of operations that take no time.
  EXPECT_TRUE(Verify(kValid, {{7, 6}}).all_valid);
  EXPECT_TRUE(VerifyScheduleText("seed,job,operation,machine,start,end\r\n7,0,0,0,0,3\r\n7,0,1,1,4,6\r\n"
                                 "7,1,0,1,0,4\r\n7,1,1,0,4,5\r\n",
                                 "crlf", kSmall.Instance())
                  .all_valid);
  // Both operations occupy machine 0 at time 0 but last no time, so they do not count as
  // overlapping.
  const LoadedProblem instant{2, 1, {{0, 0}, {0, 0}}};
  EXPECT_EQ(VerifyScheduleText(kHeader + "3,0,0,0,0,0\n3,1,0,0,0,0\n", "zero", instant.Instance()).lines,
            std::vector<std::string>{"seed 3: valid, makespan 0"});
}

// Each case changes the valid schedule in one way. An invalid schedule is an ordinary result here,
// with all_valid false and a line saying why, while a text that is no schedule at all throws, as
// tested further down.
TEST(ScheduleCheckTest, RefusesEachBrokenScheduleNamingTheFirstFault) {
  const struct {
    const char* fault;
    std::string rows;
    // Filled in only where the claimed makespan is what fails.
    std::map<int, long long> given;
    const char* line;
  } cases[] = {
      {"missing",
       "7,0,0,0,0,3\n7,1,0,1,0,4\n7,0,1,1,4,6\n",
       {},
       "seed 7: job 1, operation 1 on machine 0 is missing"},
      {"doubled", kValid + "7,0,1,1,4,6\n", {}, "seed 7: job 0, operation 1 on machine 1 appears twice"},
      {"out of order",
       "7,0,0,0,0,3\n7,0,1,1,2,4\n7,1,0,1,4,8\n7,1,1,0,8,9\n",
       {},
       "seed 7: job 0, operation 1 on machine 1 starts at 2, before operation 0 ends at 3"},
      {"overlapping",
       "7,0,0,0,2,5\n7,0,1,1,5,7\n7,1,0,1,0,4\n7,1,1,0,4,5\n",
       {},
       "seed 7: job 1, operation 1 on machine 0 (4-5) overlaps job 0, operation 0 (2-5)"},
      {"wrong duration",
       "7,0,0,0,0,3\n7,0,1,1,4,6\n7,1,0,1,0,3\n7,1,1,0,4,5\n",
       {},
       "seed 7: job 1, operation 0 on machine 1 lasts 3, the problem gives 4"},
      {"negative start",
       "7,0,0,0,-1,2\n7,0,1,1,4,6\n7,1,0,1,0,4\n7,1,1,0,4,5\n",
       {},
       "seed 7: job 0, operation 0 on machine 0 starts at -1, before 0"},
      {"wrong machine",
       "7,0,0,1,0,3\n7,0,1,1,4,6\n7,1,0,1,0,4\n7,1,1,0,4,5\n",
       {},
       "seed 7: job 0, operation 0 is on machine 1, the problem puts it on machine 0"},
      {"no such operation",
       kValid + "7,2,0,0,6,7\n",
       {},
       "seed 7: job 2, operation 0 on machine 0: the problem has no such operation"},
      {"makespan not as given", kValid, {{7, 5}}, "seed 7: makespan 6, but 5 was given"},
      {"far too many rows",
       kValid + kValid + kValid,
       {},
       "seed 7: job 1, operation 1 on machine 0 appears twice"},
  };
  for (const auto& c : cases) {
    const ScheduleVerdict verdict = Verify(c.rows, c.given);
    EXPECT_FALSE(verdict.all_valid) << c.fault;
    // The comparison is with a list of one line: checking a seed stops at its first fault. With
    // the valid rows given three times over, only the first repeated row, job 1, operation 1, is
    // named.
    EXPECT_EQ(verdict.lines, std::vector<std::string>{c.line}) << c.fault;
  }
}

TEST(ScheduleCheckTest, ReportsEverySeedAndFailsIfAnyFails) {
  std::string rows = kValid;
  for (const char* row : {"9,0,0,0,0,3\n", "9,0,1,1,3,5\n", "9,1,0,1,0,4\n", "9,1,1,0,4,5\n"}) rows += row;
  // Seed 7 passes. Seed 9 starts job 0 on machine 1 at 3, while job 1 holds it until 4. Seed 8 has
  // a makespan given but no rows, which also counts as a failure and is reported after the seeds
  // of the file.
  const ScheduleVerdict verdict = Verify(rows, {{7, 6}, {8, 30}});
  EXPECT_FALSE(verdict.all_valid);
  EXPECT_EQ(verdict.lines,
            (std::vector<std::string>{
                "seed 7: valid, makespan 6",
                "seed 9: job 0, operation 1 on machine 1 (3-5) overlaps job 1, operation 0 (0-4)",
                "seed 8: not in the file, makespan 30 given",
            }));
}

TEST(ScheduleCheckTest, RefusesAFileThatIsNoScheduleSayingWhere) {
  const struct {
    // A std::string and not a char pointer, so that a row can hold a NUL byte. The row with \0 in
    // it needs the s suffix for the same reason: as a plain literal it would be cut off there.
    std::string text;
    const char* refusal;
  } cases[] = {
      {"", "schedule.csv: empty; expected the header \"seed,job,operation,machine,start,end\""},
      {"seed,job,operation,machine,start\n",
       "schedule.csv:1: expected the header \"seed,job,operation,machine,start,end\", found "
       "\"seed,job,operation,machine,start\""},
      {kHeader, "schedule.csv: no schedule in it"},
      {kHeader + "7,0,0,0,0\n",
       "schedule.csv:2: expected six whole numbers seed,job,operation,machine,start,end, found "
       "\"7,0,0,0,0\""},
      {kHeader + "7,0,0,0,0,3,1\n",
       "schedule.csv:2: expected six whole numbers seed,job,operation,machine,start,end, found "
       "\"7,0,0,0,0,3,1\""},
      {kHeader + "7,0,0,0,x,3\n",
       "schedule.csv:2: expected six whole numbers seed,job,operation,machine,start,end, found "
       "\"7,0,0,0,x,3\""},
      {kHeader + "7,0,0,0, 0,3\n",
       "schedule.csv:2: expected six whole numbers seed,job,operation,machine,start,end, found \"7,0,0,0, "
       "0,3\""},
      {kHeader + "7,0,0,0,0\0,3\n"s,
       "schedule.csv:2: expected six whole numbers seed,job,operation,machine,start,end, found "
       "\"7,0,0,0,0\\x00,3\""},
      {kHeader + "-1,0,0,0,0,3\n", "schedule.csv:2: seed -1 is not a seed"},
      {kHeader + "7,0,0,0,0,3\n8,0,0,0,0,3\n7,0,1,1,4,6\n",
       "schedule.csv:4: seed 7 again after other seeds; the rows of a seed must follow one another"},
      {kHeader + std::string(300, '7'), "schedule.csv:2: line longer than 256 bytes"},
  };
  for (const auto& c : cases) {
    try {
      // These are faults of the text itself, so an InputError with name and line is thrown and no
      // verdict is given, not even for the seeds read before the fault.
      VerifyScheduleText(c.text, "schedule.csv", kSmall.Instance());
      ADD_FAILURE() << c.refusal;
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), std::string(c.refusal));
    }
  }
  EXPECT_THROW(VerifyScheduleFile("/no/such.csv", kSmall.Instance()), InputError);
}

TEST(ScheduleExportTest, CsvRowsGoBySeedOnceEach) {
  // Each operation is job, operation, machine, start, end. Seed 5 comes twice with the same
  // schedule and ahead of seed 2, to show both the sorting and the dropping of the repeat.
  const std::vector<SeedSchedule> schedules = {
      {5, {{0, 0, 1, 0, 3}, {0, 1, 0, 3, 4}}},
      {2, {{0, 0, 1, 0, 3}, {0, 1, 0, 5, 6}}},
      {5, {{0, 0, 1, 0, 3}, {0, 1, 0, 3, 4}}},  // seed 5 again (after 59999 comes 0)
  };
  std::ostringstream out;
  WriteScheduleCsv(out, schedules);
  EXPECT_EQ(out.str(),
            "seed,job,operation,machine,start,end\n"
            "2,0,0,1,0,3\n2,0,1,0,5,6\n"
            "5,0,0,1,0,3\n5,0,1,0,3,4\n");
  // The JSON form takes the operations of one schedule and does not hold the seed, which a caller
  // must keep beside it.
  EXPECT_EQ(ScheduleJsonText(schedules[0].operations),
            R"([{"job":0,"operation":0,"machine":1,"start":0,"end":3},)"
            R"({"job":0,"operation":1,"machine":0,"start":3,"end":4}])");
}

// A run in the window, its best schedule exported and checked.
class RunScheduleTest : public WindowTest {
 protected:
  // The makespan the log reports after START with the seed.
  static long long Run(const BenchmarkInstance& problem, int seed, const char* generations, int selection) {
    // The settings must be in place before the click, which starts the run with whatever the form
    // holds at that moment.
    ShowProblemInGrid(problem);
    Form1->Edit2->SetText(generations);
    Form1->RadioGroup2->SetItemIndex(selection);
    // A fixed seed makes the run repeatable. It is cleared straight after the click so that it
    // does not carry over into later runs.
    SetFixedSeed(seed);
    Form1->Button1->Click();
    SetFixedSeed(std::nullopt);
    // The makespan is expected on the last line of the log, so it has to be read before anything
    // else is written there.
    const std::string last = Form1->Memo1->Lines[Form1->Memo1->Lines.Count() - 1];
    const std::string prefix = "Job完了時刻(適合度) = ";
    EXPECT_EQ(last.substr(0, prefix.size()), prefix);
    // What follows the prefix is the number alone. The prefix length is in bytes, which suits
    // substr on a std::string although the text is Japanese.
    return std::stoll(last.substr(prefix.size()));
  }
};

TEST_F(RunScheduleTest, TheExportedScheduleOfARunPassesTheCheckWithTheLogsMakespan) {
  const struct {
    const char* instance;
    int seed;
    const char* generations;
    int selection;
  } runs[] = {
      {"ft06", 11, "200", 0}, {"la01", 1234, "40", 1}, {"ft10", 59999, "20", 2}, {"swv01", 7, "10", 0}};
  for (const auto& r : runs) {
    const LoadedProblem problem = ReadBundledInstance(*FindBundledInstance(r.instance));
    // Run has to come before BestSchedule, which is told only the size of the problem and so
    // depends on what the last run left behind.
    const long long makespan = Run(problem.Instance(), r.seed, r.generations, r.selection);
    const std::vector<SeedSchedule> schedules = {{r.seed, BestSchedule(problem.jobs, problem.machines)}};
    std::ostringstream csv;
    WriteScheduleCsv(csv, schedules);
    const ScheduleVerdict verdict =
        VerifyScheduleText(csv.str(), r.instance, problem.Instance(), {{r.seed, makespan}});
    EXPECT_TRUE(verdict.all_valid) << r.instance;
    // The makespan in the log and the one recomputed from the exported rows come by separate ways,
    // so a slip in either the export or the log shows here.
    EXPECT_EQ(verdict.lines, std::vector<std::string>{"seed " + std::to_string(r.seed) +
                                                      ": valid, makespan " + std::to_string(makespan)});
    // The JSON form holds the same rows in the same order.
    const nlohmann::ordered_json json =
        nlohmann::ordered_json::parse(ScheduleJsonText(schedules[0].operations));
    // ASSERT, so that the row-by-row comparison below runs only on a complete schedule with one
    // entry per pair of the problem.
    ASSERT_EQ(json.size(), problem.pairs.size());
    std::istringstream rows(csv.str());
    std::string row;
    // Skips the header line; from here on each JSON entry has its own CSV row.
    std::getline(rows, row);
    for (const auto& operation : json) {
      std::getline(rows, row);
      EXPECT_EQ(row, std::to_string(r.seed) + "," + operation["job"].dump() + "," +
                         operation["operation"].dump() + "," + operation["machine"].dump() + "," +
                         operation["start"].dump() + "," + operation["end"].dump());
    }
  }
  // None of the four runs may have raised a message to the user.
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(RunScheduleTest, ACheckedFileOnDiskGivesTheSameVerdict) {
  const LoadedProblem problem = ReadBundledInstance(*FindBundledInstance("ft06"));
  const long long makespan = Run(problem.Instance(), 3, "50", 0);
  QTemporaryDir folder;
  const std::string path = folder.filePath("schedule.csv").toStdString();
  {
    // The block ends the stream's life, which flushes and closes the file before
    // VerifyScheduleFile opens it by its path.
    std::ofstream file(path);
    const std::vector<SeedSchedule> schedules = {{3, BestSchedule(problem.jobs, problem.machines)}};
    WriteScheduleCsv(file, schedules);
  }
  EXPECT_EQ(VerifyScheduleFile(path, problem.Instance()).lines,
            std::vector<std::string>{"seed 3: valid, makespan " + std::to_string(makespan)});
}

}  // namespace
