// The engine against the window: the same refusals and, run for run, the
// same log, generations and best schedule, on random problems and
// parameters; runs side by side in threads; and problems beyond the
// window's 50 x 50.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/parameters.h"
#include "engine/run.h"
#include "engine/run_budget.h"
#include "engine/run_memory.h"
#include "ga_loop/generation_observer.h"
#include "ga_loop/random_source.h"
#include "init/problem_cells.h"
#include "init/schedule_tables.h"
#include "library/bundled_instances.h"
#include "library/schedule_check.h"
#include "library/schedule_export.h"
#include "main_window/benchmark_select.h"
#include "main_window/parameter_checks.h"
#include "main_window/parameter_fields.h"
#include "main_window/widget_roles.h"
#include "platform/exceptions.h"
#include "platform/grid_texts.h"
#include "platform/message_box.h"
#include "support/plain_decode.h"
#include "support/window_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// What a run shows: its log, every generation's best and average, its
// best schedule (start, end, machine of each operation, job by job).
struct Shown {
  std::vector<std::string> refusal;  // the messages that refused it, if any
  std::vector<std::string> log;
  std::vector<std::pair<std::int32_t, float>> trace;
  std::vector<std::array<std::int64_t, 3>> schedule;

  // Floats are compared exactly, with no tolerance: an engine that summed the averages in another
  // order could already fail here. A refusal on one side and a run on the other differ as well.
  bool operator==(const Shown&) const = default;
};

// GoogleTest prints both sides through this when a comparison fails. Trace and schedule show as
// counts alone, so two runs that differ only inside them print the same text.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  for (const std::string& m : shown.refusal) out << "refused: " << m << '\n';
  for (const std::string& line : shown.log) out << line << '\n';
  return out << shown.trace.size() << " generations, " << shown.schedule.size() << " operations";
}

// Copied out because the watch is a local of the run it watched, while the pairs go on living in
// Shown and bring their own equality.
std::vector<std::pair<std::int32_t, float>> TraceOf(RunWatch& watch) {
  std::vector<std::pair<std::int32_t, float>> trace;
  for (const GenerationPoint& point : watch.Trace()) trace.emplace_back(point.best, point.average);
  return trace;
}

// Both helpers take the same texts, typed flags, seed and budgets and reduce their run to a Shown,
// so a test needs one comparison. WindowRun works on the form and its grid, which the caller must
// have filled before; EngineRun touches no widget and is handed its problem.
class EngineTest : public WindowTest {
 protected:
  // The window's run of the grid's problem with the texts: the typed fields
  // left as a user leaves them (their exit checks), then START with the
  // seed fixed, watched under the budgets.
  Shown WindowRun(const ParameterTexts& texts, const std::array<bool, kParameterFieldCount>& typed,
                  std::int32_t seed, const Budgets& budgets) {
    // The loop below takes any message for a refusal of this run, so those of an earlier run have
    // to go first.
    messages_.clear();
    EnterParameterTexts(texts);
    const std::array<TEdit*, kParameterFieldCount> fields = ParameterFields();
    Shown shown;
    // Fields are left in index order and the first one that complains ends the run; EngineRun
    // walks the same order, so both report the same field when several are wrong. A field that is
    // not typed still holds its text but skips this check, which leaves a bad text to the start
    // check.
    for (std::size_t i = 0; i < kParameterFieldCount; ++i) {
      if (!typed[i]) continue;
      DispatchEvent(fields[i]->OnExit, fields[i]);
      if (!messages_.empty()) {
        shown.refusal = MessageTexts();
        return shown;
      }
    }
    // The start check can refuse in two ways: by returning false with its messages shown, or by
    // throwing, in which case the box text is built from the exception. The engine's
    // StartCheckMessage has to give the same words for both.
    try {
      if (!CheckParameters()) {
        shown.refusal = MessageTexts();
        return shown;
      }
    } catch (const std::exception& e) {
      shown.refusal = {ExceptionBoxText(e.what())};
      return shown;
    }
    // The observer is registered by address and the watch lives on this stack, so it is taken off
    // again before the function returns. The fixed seed is lifted too, or it would carry over into
    // later runs.
    RunWatch watch(budgets, {true, false});
    SetGenerationObserver(&watch);
    SetFixedSeed(seed);
    Form1->Button1Click(nullptr);
    SetFixedSeed(std::nullopt);
    SetGenerationObserver(nullptr);
    for (int i = 0; i < Form1->Memo1->Lines.Count(); ++i) shown.log.push_back(Form1->Memo1->Lines[i]);
    shown.trace = TraceOf(watch);
    // The best schedule: the best chromosome of the log, decoded plainly.
    std::vector<std::int32_t> chromosome;
    // The eighth log line holds the genes with dots between them: "0.2.1" gives 0, 2, 1, and a dot
    // at the end adds no gene. An empty piece in the middle would make stoi throw.
    std::istringstream genes(shown.log[7]);
    for (std::string gene; std::getline(genes, gene, '.');) chromosome.push_back(std::stoi(gene));
    // The plain decoder is given the genes alone, so the problem must be made before the call and
    // stay in scope. The decode fills JobSchedule, which the loop then reads job by job.
    const auto problem = ProblemFromGrid();
    plain::DecodeSchedule(chromosome.data());
    for (const ScheduledOperation& o : JobTableSchedule(JobSchedule, problem->JobNum, problem->MachineNum))
      shown.schedule.push_back({o.start, o.end, o.machine});
    return shown;
  }

  // The engine's run of the same problem and texts, through the same checks.
  static Shown EngineRun(const RunProblem& problem, const ParameterTexts& texts,
                         const std::array<bool, kParameterFieldCount>& typed, std::int32_t seed,
                         const Budgets& budgets) {
    Shown shown;
    for (std::size_t i = 0; i < kParameterFieldCount; ++i) {
      if (!typed[i]) continue;
      shown.refusal = ExitCheckMessages(ParameterField(i), texts);
      if (!shown.refusal.empty()) return shown;
    }
    if (const std::string message = StartCheckMessage(texts); !message.empty()) {
      shown.refusal = {message};
      return shown;
    }
    RunWatch watch(budgets, {true, false});
    const RunOutcome outcome = RunOnEngine(problem, GaParametersOf(texts, '.'), seed, &watch, true);
    shown.log = outcome.log;
    shown.trace = TraceOf(watch);
    // In a schedule ordered by job, Other is the machine, so the triples line up with the start,
    // end and machine that WindowRun stores.
    for (const ScheduleEntry& entry : outcome.schedule)
      shown.schedule.push_back({entry.Start, entry.End, entry.Other});
    return shown;
  }
};

// A random problem as grid rows: each job visits every machine once, or
// (sometimes) machines drawn freely, at most 50 operations on each.
Rows RandomProblem(std::mt19937& random, int jobs, int machines) {
  Rows rows(static_cast<std::size_t>(jobs));
  // About three problems in four are permutations, where a machine gets one operation per job and
  // so stays within 50 as long as there are at most 50 jobs.
  const bool permutation = random() % 4 != 0;
  std::vector<int> on(std::size_t(machines), 0);
  for (auto& row : rows) {
    std::vector<int> order(static_cast<std::size_t>(machines));
    for (int m = 0; m < machines; ++m) order[std::size_t(m)] = m;
    std::shuffle(order.begin(), order.end(), random);
    for (int k = 0; k < machines; ++k) {
      int machine = order[std::size_t(k)];
      // Draws again while the machine is full. This ends only because jobs is at most 50: with 50
      // jobs on 2 machines, 99 operations are placed before the last draw, so one machine still
      // has room. With more jobs all machines could fill up and the loop would not end.
      if (!permutation) {
        do machine = int(random() % unsigned(machines));
        while (on[std::size_t(machine)] >= 50);
      }
      ++on[std::size_t(machine)];
      row.push_back(ProblemCellText(machine, std::int32_t(random() % 100)));
    }
  }
  return rows;
}

GridTexts GridOf(const Rows& rows) {
  // The width is taken from the first row, so there must be at least one row. SetCell wants the
  // column first, hence k before j.
  GridTexts grid;
  grid.SetRowCount(int(rows.size()));
  grid.SetColCount(int(rows.front().size()));
  for (std::size_t j = 0; j < rows.size(); ++j)
    for (std::size_t k = 0; k < rows[j].size(); ++k) grid.SetCell(int(k), int(j), rows[j][k]);
  return grid;
}

template <class T>
const T& AnyOf(std::mt19937& random, const std::vector<T>& values) {
  return values[random() % values.size()];
}

TEST_F(EngineTest, RefusesAndRunsAsTheWindowOnRandomProblemsAndParameters) {
  // The fixed seed repeats the same cases, and a failure can be found again by its case number.
  // One draw added or moved changes all cases after it, and since std::shuffle's use of the
  // generator is left to the library, so can another standard library.
  std::mt19937 random(20270103);
  // Order matters in these lists: the texts meant to run come first, and the counts given to pick
  // below (6, 4, 9, 6) say how many they are. A new good text goes in front with its count raised,
  // a bad one at the end.
  const std::vector<std::string> populations = {"1", "2",  "3",    "7", "20",  "33",
                                                "0", "-2", "4001", "x", " 12 "};
  const std::vector<std::string> generations = {"1", "2", "5", "17", "0", "-1", "1e2", ""};
  const std::vector<std::string> rates = {"0",   "1",    "0.6",    "0.02", "0.03", "0.5", "0.999",
                                          ".25", "1e-1", "1.0001", "-0.1", "0,6",  "abc"};
  const std::vector<std::string> tournaments = {"0", "1", "2", "5", "10", "40", "-3", "t"};
  int runs = 0, refusals = 0;
  for (int c = 0; c < 160; ++c) {
    // Every tenth case may reach 50 x 50, the most RandomProblem can take; the others stay within
    // 9 x 7 to keep the test quick.
    const int jobs = 1 + int(random() % (c % 10 == 9 ? 50 : 9));
    const int machines = 1 + int(random() % (c % 10 == 9 ? 50 : 7));
    const Rows rows = RandomProblem(random, jobs, machines);
    FillGrid(rows);
    ParameterTexts texts;
    std::array<bool, kParameterFieldCount> typed{};
    // Mostly valid texts, so that most cases run.
    const bool valid = random() % 3 != 0;
    // For the population a valid case draws from indices 0 to 5, any other from 0 to 10. The
    // latter can still hit good texts throughout and run.
    const auto pick = [&](const std::vector<std::string>& all, std::size_t valid_count) -> std::string {
      return all[random() % (valid ? valid_count : all.size())];
    };
    texts.Population = pick(populations, 6);
    texts.Generations = pick(generations, 4);
    texts.Crossover = pick(rates, 9);
    texts.Mutation = pick(rates, 9);
    texts.Elite = pick(rates, 9);
    texts.Selection = std::int32_t(random() % 3);
    texts.Tournament = pick(tournaments, 6);
    for (bool& t : typed) t = random() % 3 != 0;
    Budgets budgets;
    // A quarter of the cases get a stagnation budget of 1 to 4 and a fifth a target of 200 to 499.
    // As the traces are compared whole, both sides must also stop at the same generation.
    if (random() % 4 == 0) budgets.stagnation = 1 + int(random() % 4);
    if (random() % 5 == 0) budgets.target = 200 + int(random() % 300);
    const std::int32_t seed = std::int32_t(random() % 60000);

    const Shown window = WindowRun(texts, typed, seed, budgets);
    const Shown engine = EngineRun(ProblemOfGrid(GridOf(rows)), texts, typed, seed, budgets);
    ASSERT_EQ(engine, window) << "case " << c << ": " << jobs << " x " << machines << ", seed " << seed;
    (window.refusal.empty() ? runs : refusals) += 1;
  }
  // The table covers both.
  EXPECT_GT(runs, 60);
  EXPECT_GT(refusals, 20);
}

TEST_F(EngineTest, TheBuiltInBenchmarksStopAtTheirOptimumAsInTheWindow) {
  for (int benchmark = 0; benchmark < kBenchmarkCount; ++benchmark) {
    SetBenchmark(benchmark);
    Form1->RadioGroup1->SetItemIndex(benchmark);
    ParameterTexts texts;
    texts.Population = "100";
    texts.Generations = "300";
    const std::array<bool, kParameterFieldCount> typed{true, true, false, false, false, false};
    const Shown window = WindowRun(texts, typed, 7, {});
    const Shown engine = EngineRun(ProblemOfBenchmark(benchmark), texts, typed, 7, {});
    EXPECT_EQ(engine, window) << kBenchmarkInstances[benchmark].Name;
  }
  // ft06 reaches its optimum, 55, and says so.
  const RunOutcome ft06 = RunOnEngine(ProblemOfBenchmark(0), GaParametersOf({}, '.'), 1, nullptr, false);
  EXPECT_TRUE(ft06.optimum_found);
  EXPECT_EQ(ft06.best, 55);
  // The log counts generations from 0, so its number is one below the count: a run of 12
  // generations names generation 11.
  EXPECT_EQ(ft06.log.front(), "第" + std::to_string(ft06.generations - 1) + "世代で最適解を得ました");
}

TEST(EngineRun, RunsSideBySideInThreadsGiveWhatEachGivesAlone) {
  const RunProblem ft10 = ProblemOfBenchmark(1);
  const RunProblem la21 = ProblemOfInstance(ReadBundledInstance(*FindBundledInstance("la21")).Instance());
  ParameterTexts tournament;
  tournament.Selection = kTournamentSelection;
  tournament.Population = "80";
  const struct {
    const RunProblem* problem;
    ParameterTexts texts;
    std::int32_t seed;
  } cases[] = {{&ft10, {}, 1}, {&la21, tournament, 2}, {&ft10, tournament, 3}, {&la21, {}, 4}};
  // The reference runs are made one after another before any thread starts. State shared between
  // runs would then show up as a difference from them.
  std::vector<RunOutcome> alone;
  for (const auto& c : cases)
    alone.push_back(RunOnEngine(*c.problem, GaParametersOf(c.texts, '.'), c.seed, nullptr, true));
  for (int round = 0; round < 3; ++round) {
    // Sized before the threads start, so each writes an element of its own without a lock and
    // nothing is reallocated. The results are read only after all joins.
    std::vector<RunOutcome> together(std::size(cases));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(cases); ++i)
      threads.emplace_back([&, i] {
        together[i] =
            RunOnEngine(*cases[i].problem, GaParametersOf(cases[i].texts, '.'), cases[i].seed, nullptr, true);
      });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(together[i].log, alone[i].log) << i;
      EXPECT_EQ(together[i].best_individual, alone[i].best_individual) << i;
    }
  }
}

// The schedule as the checker reads it, of one seed.
std::string ScheduleCsv(const RunOutcome& outcome, const RunProblem& problem) {
  // The engine's schedule is flat, job by job: with 10 machines, operation 3 of job 2 is entry 2 *
  // 10 + 3 = 23.
  std::vector<ScheduledOperation> operations;
  for (int j = 0; j < problem.jobs; ++j)
    for (int k = 0; k < problem.machines; ++k) {
      const ScheduleEntry& e =
          outcome.schedule[(std::size_t(j) * std::size_t(problem.machines)) + std::size_t(k)];
      operations.push_back({j, k, e.Other, e.Start, e.End});
    }
  std::ostringstream csv;
  const SeedSchedule schedule{outcome.seed, operations};
  WriteScheduleCsv(csv, std::span(&schedule, 1));
  return csv.str();
}

TEST(EngineRun, ProblemsBeyondTheWindowRunTheSameAlgorithmToValidSchedules) {
  std::mt19937 random(5);
  RunProblem wide{12, 120, {}, -1}, many{140, 3, {}, -1};
  // A job on one machine again and again: 600 operations on machine 0.
  RunProblem crowded{60, 10, {}, -1};
  for (RunProblem* problem : {&wide, &many, &crowded})
    for (int j = 0; j < problem->jobs; ++j) {
      std::vector<std::int32_t> order(static_cast<std::size_t>(problem->machines));
      for (int m = 0; m < problem->machines; ++m) order[std::size_t(m)] = m;
      std::shuffle(order.begin(), order.end(), random);
      // The pairs are laid out flat in the same job-by-job order, with times from 1 to 50. Even
      // the 600 operations on one machine add up to 30000 at most.
      for (int k = 0; k < problem->machines; ++k)
        problem->pairs.push_back(
            {problem == &crowded ? 0 : order[std::size_t(k)], std::int32_t(1 + random() % 50)});
    }
  const RunProblem ta71 =
      ProblemOfInstance(ReadBundledInstance(*FindBundledInstance("ta71"), 1000).Instance());
  ParameterTexts texts;
  texts.Population = "20";
  texts.Generations = "15";
  texts.Elite = "0";  // the last generation's best may then be worse than the run's
  for (const RunProblem* problem : std::initializer_list<const RunProblem*>{&wide, &many, &crowded, &ta71}) {
    RunWatch watch({}, {true, false});
    const RunOutcome outcome = RunOnEngine(*problem, GaParametersOf(texts, '.'), 11, &watch, true);
    // The checker gets the problem from its source and the schedule as text, so it does not lean
    // on the engine's own makespan. The instance only points at the pairs, which the RunProblem
    // owns and keeps alive through the call.
    const ScheduleVerdict verdict = VerifyScheduleText(ScheduleCsv(outcome, *problem), "run", [&] {
      return BenchmarkInstance{"", "", problem->jobs, problem->machines, 0, problem->pairs.data()};
    }());
    EXPECT_TRUE(verdict.all_valid) << problem->jobs << " x " << problem->machines << ": "
                                   << verdict.lines.front();
    // The schedule is the run's best, decoded; without elites the last
    // generation's best may be worse.
    EXPECT_EQ(verdict.lines.front(), "seed 11: valid, makespan " + std::to_string(outcome.best));
    EXPECT_GE(watch.Trace().back().best, outcome.best);
    EXPECT_EQ(outcome.log[2], "乱数シード=11");
    EXPECT_EQ(outcome.log[4],
              "仕事数 = " + std::to_string(problem->jobs) + ",機械数 = " + std::to_string(problem->machines));
  }
}

TEST(EngineProblem, RefusesWhatNoRunCanHoldWithTheWindowsWords) {
  const struct {
    Rows rows;
    const char* message;
  } cases[] = {
      {{{"0,1,", ""}}, "問題の記述が正しくありません"},
      {{{"0,1,", "1,2"}}, "問題の記述が正しくありません"},
      {{{"0,1,", "2,2,"}}, "機械番号は 0～機械数-1 にしてください"},
      {{{"0,999999999,", "1,999999999,", "2,999999999,"}}, "処理時間の合計は 2147483647 以下にしてください"},
  };
  // In turn: an empty cell, a cell without its closing comma, machine 2 where two columns allow 0
  // and 1, and three times that each fit but sum to 2999999997, above 2147483647.
  for (const auto& c : cases) {
    try {
      ProblemOfGrid(GridOf(c.rows));
      ADD_FAILURE() << c.message;
    } catch (const ProblemRefusal& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Sizes beyond the window's are not refused.
  EXPECT_EQ(ProblemOfGrid(GridOf(Rows(60, std::vector<std::string>(55, "3,4,")))).jobs, 60);
  // A problem built without a grid meets the same rule, but here the words are returned, not
  // thrown.
  EXPECT_EQ(ProblemDefect({1, 2, {{0, 5}, {2, 5}}, -1}), "機械番号は 0～機械数-1 にしてください");
}

// Prints the refusal of 4000 individuals of the problem under an address-space
// limit 40 MB above what the process has mapped, and ends with 0 when 10 of
// them fit.
[[noreturn]] void RefuseUnderALimit(const RunProblem& problem) {
  std::ifstream status("/proc/self/status");
  std::string line;
  long long mapped_kb = 0;
  // The value follows the seven characters of the label; stoll skips the blanks before it and
  // stops at the unit.
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) mapped_kb = std::stoll(line.substr(7));
  // RLIMIT_AS counts the whole address space, including what is mapped already, so the 40 MB are
  // added to that. 4000 individuals need about 96 MB and cannot fit; 10 need about 240 KB for
  // their areas.
  const rlim_t most = rlim_t(mapped_kb * 1024 + 40'000'000);
  const rlimit limit{most, most};
  setrlimit(RLIMIT_AS, &limit);
  // EXPECT_EXIT matches its pattern against standard error; the brackets mark where the message
  // begins and ends.
  std::fprintf(stderr, "[%s]\n", MemoryRefusal("ta71", "--population", 4000, problem).c_str());
  // Leaves by exit because the lowered limit holds for the rest of the process, which is why this
  // runs in a child.
  std::exit(MemoryRefusal("ta71", "--population", 10, problem).empty() ? 0 : 1);
}

TEST(EngineMemory, TellsWhatARunNeedsAndRefusesOneThatCannotFit) {
  const RunProblem ta71 =
      ProblemOfInstance(ReadBundledInstance(*FindBundledInstance("ta71"), 1000).Instance());
  // The areas dominate: three of population x 2000 genes (rows of whole cache lines).
  const std::int64_t at_4000 = RunMemoryBytes(4000, ta71);
  // Three areas of 4000 x 2000 genes at 4 bytes are 96000000 bytes; the rest may add less than a
  // tenth, up to 105600000. The message expected below is stricter, as it has to read 90 to 99 MB.
  EXPECT_GE(at_4000, 3LL * 4000 * 2000 * 4);
  EXPECT_LT(at_4000, 3LL * 4000 * 2000 * 4 * 11 / 10);
  EXPECT_LT(RunMemoryBytes(100, ta71), at_4000);
  // Units are powers of 1000. Gigabytes keep one decimal, the smaller units are rounded to whole
  // numbers: 96.4 becomes 96 and 1.5 becomes 2.
  EXPECT_EQ(ByteText(4'800'000'000), "4.8 GB");
  EXPECT_EQ(ByteText(96'400'000), "96 MB");
  EXPECT_EQ(ByteText(1'500), "2 KB");
  // Under an address-space limit 40 MB above what the process has mapped,
  // in a child of its own.
  EXPECT_EXIT(
      RefuseUnderALimit(ta71), ::testing::ExitedWithCode(0),
      "\\[ta71: population 4000 of 2000 genes needs 9[0-9] MB; this machine has [0-9]+ MB available; a "
      "smaller --population fits: at most [0-9]+\\]");
}

}  // namespace
