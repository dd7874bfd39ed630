/*
 * Runs corvane-batch commands inside the test process through Batch, which hands back the exit
 * status and what went to standard output and error, and checks these against the JSON records
 * that the runs leave in a temporary folder. The runs themselves are made by worker processes,
 * started from the program that SetUp names. Most tests also build the ExperimentPlan of the same
 * arguments, since the plan gives the hash, the setup names and the record paths to look for. From
 * there they cover making, resuming and growing an experiment, merging, reporting and exporting
 * its records, the claims that keep two processes off one run, and the refusal of bad input. The
 * expected messages are compared word for word, so a reworded message needs its test changed with
 * it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
#include <regex>
#include <sstream>
#include <tuple>

#include "batch/commands/command_table.h"
#include "batch/commands/experiment_command.h"
#include "batch/experiment/claims_ahead.h"
#include "batch/experiment/experiment_file.h"
#include "batch/experiment/experiment_record.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/runs/worker_pool.h"
#include "support/batch_in_process.h"
#include "support/window_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// The folder of the test data comes from a macro set by the build, so the tests do not depend on
// the directory they are started in.
std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// A file that is missing or cut short makes the parser throw, which fails the test that reads it;
// no caller has to check that the file was opened.
Json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return Json::parse(in);
}

// The records of a folder by their path below it, without the keys that
// depend on the machine and the hour.
std::map<std::string, Json> Records(const std::string& folder) {
  std::map<std::string, Json> records;
  // The pattern takes in the records alone: claim files end in .claim and so stay out of the
  // comparison, at whatever depth they lie.
  QDirIterator files(QString::fromStdString(folder), {"s*.json"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const std::string path = files.next().toStdString();
    Json record = ReadJson(path);
    // Erasing a key that is not there does nothing, so a record without one of the four can pass
    // through here as well.
    for (const char* key : {"host", "cpu", "started", "ms"}) record.erase(key);
    // The key keeps its leading slash, as in "/ft06/<setup>/s0.json", if the folder is given
    // without a trailing one. Records of two folders can then be compared as whole maps.
    records[path.substr(folder.size())] = record;
  }
  return records;
}

// The program in this process (its window checks), its runs made by the
// built corvane-batch as worker processes.
class ExperimentProgramTest : public WindowTest {
 protected:
  // The worker program is shared by the whole process and one test puts a script of its own in its
  // place. Setting it before each test keeps that script from reaching the next one.
  void SetUp() override {
    WindowTest::SetUp();
    SetWorkerProgram(CORVANE_BATCH_DRAW_PROGRAM);
  }

  // This only builds a name and creates nothing. An empty name gives the temporary folder itself,
  // which the claim tests use; an absolute name is refused by QTemporaryDir and gives an empty
  // string.
  std::string Path(const std::string& name) const {
    return folder_.filePath(QString::fromStdString(name)).toStdString();
  }

  // ft06 as the benchmark (it stops at its optimum) and a 3 x 3 instance, two
  // setups, two seeds, past 59999 to 0.
  std::vector<std::string> Small(const std::string& out) const {
    // Two instances, two populations and two seeds make 2 * 2 * 2 = 8 runs, numbered 0 to 7. The
    // seed changes fastest: even runs have seed 59999 and odd ones seed 0. Callers append further
    // options to the vector, or a shard such as 1/8 to take run 1 alone.
    return {"--benchmark",  "ft06",   "--instance",    Data("small_instance.txt"),
            "--population", "10,20",  "--generations", "15",
            "--runs",       "2",      "--seed",        "59999",
            "--out",        Path(out)};
  }

  // Reads the arguments as the command would, but makes no run. The tests get from it the hash,
  // setup names and record paths they expect, so they need not spell them out.
  static ExperimentPlan Plan(const std::vector<std::string>& args) {
    return PlanOfExperiment(CommandLineExperiment(args));
  }

  // The fixture is built anew for each test, so each has an empty folder, which is deleted with
  // the fixture.
  QTemporaryDir folder_;
};

// Makes the 8 runs through three workers, then makes each again in this process and compares the
// record with it field by field. The instances differ in whether bounds are known, and the last
// part of the loop checks the keys that depend on this.
TEST_F(ExperimentProgramTest, EachRunLeavesARecordThatSaysAllAboutIt) {
  std::vector<std::string> args = Small("out");
  args.insert(args.end(), {"--record-trace", "--jobs", "3"});
  const Outcome outcome = Batch(args);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "corvane-batch: 8 runs: 8 made\n");

  // Each record against the same run made here.
  const ExperimentPlan plan = Plan(args);
  // The reference runs are made here from the same plan, without a worker. An agreement shows that
  // the worker and the record file in between changed nothing.
  ExperimentRunMaker maker(plan);
  for (int index = 0; index < 8; ++index) {
    const RunSlot slot = SlotAt(plan.experiment, index);
    const std::string path = RecordPath(plan, slot);
    EXPECT_EQ(path, Path("out") + (slot.instance == 0 ? "/ft06/" : "/small_instance/") +
                        SetupNameOf(plan, slot.setup) + "/s" + std::to_string(slot.seed) + ".json");
    const Json record = ReadJson(path);
    // The JSON type keeps keys in the order of the file, so comparing this list checks the order
    // of the keys as well as their presence.
    std::vector<std::string> keys;
    for (const auto& item : record.items()) keys.push_back(item.key());
    // The instance without known bounds has its gap to its trivial lower bound.
    if (slot.instance == 1)
      keys.erase(std::remove(keys.begin(), keys.end(), "gap_to_trivial_lower_bound"), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"format",
                                              "corvane_version",
                                              "experiment",
                                              "index",
                                              "instance",
                                              "setup",
                                              "budgets",
                                              "seed",
                                              "host",
                                              "cpu",
                                              "started",
                                              "status",
                                              "best",
                                              "generation",
                                              "evaluations",
                                              "ms",
                                              "generations_run",
                                              "evaluations_run",
                                              "stop_reason",
                                              "gap",
                                              "schedule",
                                              "trace"}));
    EXPECT_EQ(record["format"], "corvane-run/1");
    EXPECT_EQ(record["corvane_version"], "1.10");
    EXPECT_EQ(record["experiment"], plan.hash);
    EXPECT_EQ(record["index"], index);
    // Seeds run from 0 to 59999 and wrap, so the seed after 59999 is 0. An even index is the first
    // seed of its pair and an odd one the second.
    EXPECT_EQ(record["seed"], index % 2 ? 0 : 59999);
    EXPECT_EQ(record["status"], "done");
    // regex_match takes the whole string, so the time must be in UTC, marked by Z, to the second
    // and without a fraction.
    EXPECT_TRUE(std::regex_match(record["started"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(record["host"], HostName());
    const Json& setup = record["setup"];
    EXPECT_EQ(setup["name"], SetupNameOf(plan, slot.setup));
    // The setup's values are recorded as strings, in contrast to the results below, which are
    // numbers; comparing with the number 20 would fail.
    EXPECT_EQ(setup["population"], slot.setup ? "20" : "10");
    EXPECT_EQ(setup["generations"], "15");
    EXPECT_EQ(setup["selection"], "roulette");
    // A budget that was not given is there as null and not left out, so a reader finds the same
    // four keys in a record made with budgets and in one made without.
    EXPECT_EQ(record["budgets"], Json::parse(R"({"target":null,"stagnation":null,"max_evaluations":null,
                                                  "time_limit":null})"));

    std::ostringstream err;
    const RunResult run = maker.Make(index, true);
    const int population = slot.setup ? 20 : 10;
    EXPECT_EQ(record["best"], run.best);
    EXPECT_EQ(record["generation"], run.generation);
    // Generations count from 0 and the first population is evaluated too. A best found in
    // generation 4 with a population of 10 has therefore cost 10 * (4 + 1) = 50 evaluations.
    EXPECT_EQ(record["evaluations"], population * (run.generation + 1));
    EXPECT_EQ(record["generations_run"], run.trace.size());
    EXPECT_EQ(record["evaluations_run"], population * int(run.trace.size()));
    // The time differs on every run, so no more than its type and sign can be checked.
    EXPECT_GE(record["ms"].get<double>(), 0);
    // The sizes are asserted before the loop, since it indexes both sides; a shorter record must
    // end the test here and not be read past its end.
    ASSERT_EQ(record["trace"]["best"].size(), run.trace.size());
    for (std::size_t g = 0; g < run.trace.size(); ++g) {
      EXPECT_EQ(record["trace"]["best"][g], run.trace[g].best);
      // Both averages are narrowed to float before they are compared, so digits beyond single
      // precision do not decide the test.
      EXPECT_EQ(float(record["trace"]["average"][g].get<double>()), float(run.trace[g].average));
    }
    ASSERT_EQ(record["schedule"].size(), run.schedule.size());
    for (std::size_t i = 0; i < run.schedule.size(); ++i)
      EXPECT_EQ(record["schedule"][i], Json({{"job", run.schedule[i].job},
                                             {"operation", run.schedule[i].operation},
                                             {"machine", run.schedule[i].machine},
                                             {"start", run.schedule[i].start},
                                             {"end", run.schedule[i].end}}));

    const Json& instance = record["instance"];
    // A job has one operation on each machine, so the schedule holds size * size of them: 36 for
    // ft06 and 9 for the small instance.
    const int size = slot.instance == 0 ? 6 : 3;
    EXPECT_EQ(instance["jobs"], size);
    EXPECT_EQ(instance["machines"], size);
    EXPECT_EQ(instance["sha256"], plan.instances[slot.instance].sha256);
    EXPECT_EQ(record["schedule"].size(), std::size_t(size * size));
    if (slot.instance == 0) {
      EXPECT_EQ(instance["name"], "ft06");
      EXPECT_EQ(instance["lower_bound"], 55);
      EXPECT_EQ(instance["upper_bound"], 55);
      EXPECT_EQ(instance["closed"], true);
      EXPECT_EQ(instance["bounds_source"], "bundled");
      EXPECT_EQ(instance["lower_bound_date"], "2026-08-19");
      EXPECT_EQ(instance["upper_bound_date"], "2026-08-19");
      // The trivial lower bound is left out where a lower bound is known, so its absence is
      // checked here and its value in the other branch.
      EXPECT_EQ(instance.count("trivial_lower_bound"), 0u);
      // Which reason is right depends on the run: reaching 55, where both bounds meet, ends it as
      // optimum, and otherwise it uses up its generations.
      EXPECT_EQ(record["stop_reason"], run.best == 55 ? "optimum" : "generations");
      // The gap is a percentage of the upper bound. A best of 58 gives (58 - 55) * 100 / 55, about
      // 5.45, and a best of 55 gives 0.
      EXPECT_DOUBLE_EQ(record["gap"].get<double>(), (run.best - 55) * 100.0 / 55);
    } else {
      EXPECT_EQ(instance["name"], "small_instance");
      EXPECT_TRUE(instance["upper_bound"].is_null());
      EXPECT_TRUE(instance["closed"].is_null());
      EXPECT_EQ(instance.count("bounds_source"), 0u);
      // Without an upper bound there is nothing to measure the usual gap against, so it is null
      // and the gap to the trivial lower bound is given under a key of its own.
      EXPECT_TRUE(record["gap"].is_null());
      // Its busiest machine, machine 0, runs 5 + 7 + 9 = 21; its longest job
      // only 6 + 2 + 9 = 17.
      EXPECT_EQ(instance.at("trivial_lower_bound"), 21);
      // For a best of 22 this is (22 - 21) * 100 / 21, about 4.76. The at() throws if the key is
      // missing, which fails the test; the key list above had dropped this key before comparing.
      EXPECT_DOUBLE_EQ(record.at("gap_to_trivial_lower_bound").get<double>(), (run.best - 21) * 100.0 / 21);
      EXPECT_EQ(record["stop_reason"], "generations");
      // 15 generations follow the first population, which is generation 0, so the trace has 16
      // entries.
      EXPECT_EQ(run.trace.size(), 16u);
      // Every operation as long as the problem says.
      const int times[] = {5, 4, 3, 2, 7, 1, 6, 2, 9};
      for (int i = 0; i < 9; ++i)
        EXPECT_EQ(record["schedule"][i]["end"].get<int>() - record["schedule"][i]["start"].get<int>(),
                  times[i]);
    }
  }
  // The problem's data is what the grid held: the same instance read again.
  EXPECT_EQ(Plan(args).instances[1].sha256, plan.instances[1].sha256);
}

// Follows the bounds from the command line, or from the bundled table, into the records, where
// they set the target, the gap and the stop reason. Then it checks that changed bounds are refused
// in a folder already in use.
TEST_F(ExperimentProgramTest, ABundledInstanceAndTheBoundsGivenForAProblemOfOnesOwnReachTheRecords) {
  const std::vector<std::string> common = {"--generations", "15", "--runs",   "2",
                                           "--seed",        "7",  "--target", "ub"};
  // A null stands for a bound that is not known. Closed is null as well when one of the two is
  // missing, as in the second case, and false when both are known but differ, as with 20 and 22.
  const struct {
    std::vector<std::string> problem;
    std::string name;
    Json lower, upper, closed;
  } cases[] = {
      {{"--instance", "la01"}, "la01", 666, 666, true},
      {{"--instance", Data("small_instance.txt"), "--upper-bound", "22"},
       "small_instance",
       nullptr,
       22,
       nullptr},
      {{"--instance", Data("small_instance.txt"), "--lower-bound", "20", "--upper-bound", "22"},
       "small_instance",
       20,
       22,
       false},
  };
  int folder = 0;
  for (const auto& c : cases) {
    std::vector<std::string> args = c.problem;
    args.insert(args.end(), common.begin(), common.end());
    // The output folder has to be appended last, because the records are read back through
    // args.back() below.
    args.insert(args.end(), {"--out", Path("runs" + std::to_string(folder++))});
    const Outcome outcome = Batch(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::map<std::string, Json> records = Records(args.back());
    ASSERT_EQ(records.size(), 2u);
    for (const auto& [path, record] : records) {
      // Searching backwards from position 0 can only match at the start, so the result 0 says that
      // the path begins with the instance's name.
      EXPECT_EQ(path.rfind("/" + c.name + "/", 0), 0u) << path;
      EXPECT_EQ(record["instance"]["lower_bound"], c.lower) << path;
      EXPECT_EQ(record["instance"]["upper_bound"], c.upper) << path;
      EXPECT_EQ(record["instance"]["closed"], c.closed) << path;
      // The word ub is resolved before it is recorded: the record holds the number, so it can be
      // read without looking up the bound.
      EXPECT_EQ(record["budgets"]["target"], c.upper) << path;
      const int best = record["best"];
      EXPECT_DOUBLE_EQ(record["gap"].get<double>(), (best - c.upper.get<int>()) * 100.0 / c.upper.get<int>());
      // A best equal to the bound counts as reaching the target, and so does one below it. With
      // the target 22, a best of 22 ends the run as target and one of 23 lets it use up its
      // generations.
      EXPECT_EQ(record["stop_reason"], best <= c.upper.get<int>() ? "target" : "generations") << path;
    }
    // The bounds given are part of the experiment: other bounds are another
    // experiment, refused before any run.
    if (c.problem.size() > 2) {
      // The copy still names the same output folder, whose records were made with 22. The first
      // argument equal to "22" is the upper bound, so that alone changes to 23.
      std::vector<std::string> other = args;
      *std::find(other.begin(), other.end(), "22") = "23";
      const Outcome refused = Batch(other);
      EXPECT_EQ(refused.status, 2);
      EXPECT_NE(refused.err.find("is not a record of this experiment's run 0"), std::string::npos)
          << refused.err;
      // Its stand-alone commands carry them.
      args.push_back("--list-runs");
      EXPECT_NE(Batch(args).out.find(" --upper-bound 22 "), std::string::npos);
    }
  }
}

// A bounds file replaces or repeats the bundled bounds. The test shows what this does to the
// records, to the experiment's hash, to a resumed command and to merge, with la01 as the instance
// whose bounds change and la02 as the one whose bounds do not.
TEST_F(ExperimentProgramTest, ABoundsFileGivesTheRecordsItsBoundsAndOtherBoundsAreAnotherExperiment) {
  const std::string header = "instance\tjobs\tmachines\tlower_bound\tupper_bound\tstatus\n";
  // la01's bounds replaced; la02's the same as those carried.
  const std::string file = Path("new.tsv"), same = Path("same.tsv");
  // The stream is a temporary that closes at the end of its statement, so the file is complete on
  // disk before a command reads it.
  std::ofstream(file) << header << "la01\t10\t5\t600\t700\topen\nla02\t10\t5\t655\t655\tclosed\n";
  std::ofstream(same) << header << "la02\t10\t5\t655\t655\tclosed\n";
  const std::vector<std::string> common = {"--generations", "15", "--runs", "2",         "--seed", "7",
                                           "--target",      "ub", "--out",  Path("runs")};
  // Builds the same experiment for any choice of instances and bounds file. An empty file name
  // leaves the option out, so the bundled bounds apply; everything else stays equal, and a
  // difference in hash can only come from these two.
  const auto command = [&](const std::string& instances, const std::string& bounds) {
    std::vector<std::string> args = {"--instance", instances};
    if (!bounds.empty()) args.insert(args.end(), {"--bounds", bounds});
    args.insert(args.end(), common.begin(), common.end());
    return args;
  };
  // Two workers: they measure the target against the parent's bounds.
  std::vector<std::string> args = command("la01,la02", file);
  args.insert(args.end(), {"--jobs", "2"});
  const Outcome outcome = Batch(args);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string hash = Plan(args).hash;
  for (const auto& [path, record] : Records(Path("runs"))) {
    const Json& instance = record["instance"];
    const bool la01 = instance["name"] == "la01";
    EXPECT_EQ(instance["lower_bound"], la01 ? 600 : 655) << path;
    EXPECT_EQ(instance["upper_bound"], la01 ? 700 : 655) << path;
    // Only la01 is open here, with 600 below 700. For la02 both bounds are 655, which closes it.
    EXPECT_EQ(instance["closed"], !la01) << path;
    // The source is the file for la02 too, although the values equal the bundled ones: what counts
    // is where the bounds were read, not whether they changed.
    EXPECT_EQ(instance["bounds_source"], file) << path;
    // The table has no column for dates, so none may be carried over from the bundled bounds it
    // replaces.
    EXPECT_EQ(instance.count("upper_bound_date"), 0u) << path;
    EXPECT_EQ(record["budgets"]["target"], la01 ? 700 : 655) << path;
    // The upper bound from the file need not be the best possible, so the gap may be negative: a
    // best of 690 against 700 gives (690 - 700) * 100 / 700, about -1.43.
    EXPECT_DOUBLE_EQ(record["gap"].get<double>(),
                     (record["best"].get<int>() - (la01 ? 700.0 : 655.0)) * 100 / (la01 ? 700.0 : 655.0));
    EXPECT_EQ(record["experiment"], hash) << path;
  }
  // Bounds a file replaces make another experiment; the same bounds from a
  // file do not.
  EXPECT_NE(hash, Plan(command("la01,la02", "")).hash);
  // The two commands differ in where the bounds come from and agree in their values, so the hash
  // covers the values and not their source.
  EXPECT_EQ(Plan(command("la01,la02", same)).hash, Plan(command("la01,la02", "")).hash);

  // la02's runs are the same runs with the bounds carried.
  const Outcome la02 = Batch(command("la02", ""));
  EXPECT_EQ(la02.status, 0) << la02.err;
  // The line is searched for and not compared with the whole output, because the folder also holds
  // la01's records, which this command does not make.
  EXPECT_NE(la02.err.find("corvane-batch: 2 runs: 0 made, 2 already recorded\n"), std::string::npos)
      << la02.err;
  // la01's are another experiment's, said so.
  const Outcome la01 = Batch(command("la01", ""));
  EXPECT_EQ(la01.status, 2);
  EXPECT_NE(
      la01.err.find("(the instance's bounds are lower 600, upper 700 (" + file +
                    "), not lower 666, upper 666 (bundled): runs measured against other bounds are another "
                    "experiment's); write this experiment to another folder\n"),
      std::string::npos)
      << la01.err;
  // merge takes the experiment's command with its bounds; without them its
  // la01 runs are another experiment's.
  std::vector<std::string> merge = {"merge", Path("runs"), "--csv", Path("runs.csv")};
  std::vector<std::string> with_bounds = merge, without = merge;
  const std::vector<std::string> defined = command("la01,la02", file), carried = command("la01,la02", "");
  // The experiment's options go behind merge's own, so both forms read the same folder and differ
  // only in the bounds they define the experiment with.
  with_bounds.insert(with_bounds.end(), defined.begin(), defined.end());
  without.insert(without.end(), carried.begin(), carried.end());
  const Outcome merged = Batch(with_bounds);
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.err, "");
  const Outcome missing = Batch(without);
  // The folder holds 4 records. The 2 of la01 do not fit the bundled bounds and are left out, so
  // the experiment lacks runs; that is status 5, distinct from the 2 given for input that is
  // refused.
  EXPECT_EQ(missing.status, 5);
  EXPECT_NE(missing.err.find("corvane-batch: merge: 2 records of other experiments left out\n"),
            std::string::npos)
      << missing.err;
}

// Runs a finished experiment again, first whole and then with records missing or failed, and
// compares the result with the first one.
TEST_F(ExperimentProgramTest, TheSameCommandAgainMakesOnlyTheRunsWithoutACompleteRecord) {
  const std::vector<std::string> args = Small("out");
  ASSERT_EQ(Batch(args).status, 0);
  // The first result is kept in memory, without host and times, since the folder itself is about
  // to be changed.
  const auto complete = Records(Path("out"));
  ASSERT_EQ(complete.size(), 8u);
  const Outcome again = Batch(args);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "corvane-batch: 8 runs: 0 made, 8 already recorded\n");

  // Two records gone, one a failed run's: those three are made again.
  const ExperimentPlan plan = Plan(args);
  for (const int index : {1, 6})
    ASSERT_TRUE(QFile::remove(QString::fromStdString(RecordPath(plan, SlotAt(plan.experiment, index)))));
  // A failed run has a record, so looking for the file alone would pass it over. Its status has to
  // be read for the run to count as still to be made.
  const RunSlot failed = SlotAt(plan.experiment, 3);
  WriteRunRecord(RecordPath(plan, failed),
                 FailedRecord(plan, failed, UtcNow(), "its worker process was killed"));
  const Outcome resumed = Batch(args);
  EXPECT_EQ(resumed.status, 0);
  // Runs 1 and 6 have no record and run 3 has a failed one, so 3 of the 8 are made and 5 stay.
  EXPECT_EQ(resumed.err, "corvane-batch: 8 runs: 3 made, 5 already recorded\n");
  // The seed determines a run, so those made again give the same content and the folder as a whole
  // equals the first one.
  EXPECT_EQ(Records(Path("out")), complete);
}

// The experiment's hash, which every record carries and merge and the report
// tell experiments apart by, is the one earlier versions gave the same
// experiment (this version hashes its setups one at a time).
TEST_F(ExperimentProgramTest, AnExperimentsHashIsTheOneEarlierVersionsGaveIt) {
  // The first literal covers lists: two instances, two populations, two selections, two tournament
  // sizes and two budgets. The temporary folder has another name each time the test runs and the
  // literal still holds, so the output folder is no part of the hash.
  EXPECT_EQ(Plan({"--benchmark",  "ft06",   "--instance",    "la01",
                  "--population", "50,200", "--selection",   "roulette,tournament",
                  "--tournament", "2,5",    "--generations", "3",
                  "--runs",       "2",      "--seed",        "59998",
                  "--target",     "100",    "--stagnation",  "5",
                  "--out",        Path("a")})
                .hash,
            "c48e3877549b2113");
  // The second literal covers a single problem from a file, with both bounds given, a fractional
  // time limit and a limit on evaluations.
  EXPECT_EQ(Plan({"--file", Data("ft06.dat"), "--lower-bound", "40", "--upper-bound", "60", "--generations",
                  "3", "--runs", "1", "--seed", "7", "--time-limit", "0.5", "--max-evaluations", "1000",
                  "--out", Path("b")})
                .hash,
            "6250d9982d34519a");
}

// The merged table's lines without the columns of the machine and the hour
// (host, started, ms).
std::vector<std::string> TableWithoutHostAndTime(const std::string& csv) {
  std::vector<std::string> lines;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    // The three columns are taken out by position, 15 to 17 counted from 0, so a column added
    // before them has to move these numbers. The row is split at plain commas and must have at
    // least 18 fields.
    fields.erase(fields.begin() + 15, fields.begin() + 18);
    std::string kept;
    // A comma follows each field, the last one included. The function that later splits off a
    // row's last field counts on this closing comma.
    for (const std::string& field : fields) kept += field + ',';
    lines.push_back(kept);
  }
  return lines;
}

// Grows one folder by four commands and compares it with the same grid made at once. It then goes
// through what the others do with the grown folder: a smaller command, a listing, shards, merge
// with and without the command, and the report.
TEST_F(ExperimentProgramTest, AnExperimentGrowsInSeedsSetupsAndInstancesMakingOnlyTheRunsItLacks) {
  // One instance, one setup, two seeds past 59999 to 0; then a third seed,
  // a second setup, a second instance.
  const auto grid = [&](const std::string& out, bool second_instance, const char* populations,
                        const char* runs) {
    std::vector<std::string> args = {"--benchmark", "ft06"};
    if (second_instance) args.insert(args.end(), {"--instance", Data("small_instance.txt")});
    args.insert(args.end(), {"--population", populations, "--generations", "15", "--runs", runs, "--seed",
                             "59999", "--out", Path(out)});
    return args;
  };
  // The grid doubles or gains a seed at each step: 1 * 1 * 2 = 2 runs, then 1 * 1 * 3 = 3, 1 * 2 *
  // 3 = 6 and 2 * 2 * 3 = 12. What is made is the difference to the step before: 2, 1, 3 and 6.
  const struct {
    std::vector<std::string> args;
    std::string told;
  } steps[] = {
      {grid("grown", false, "10", "2"), "corvane-batch: 2 runs: 2 made\n"},
      {grid("grown", false, "10", "3"), "corvane-batch: 3 runs: 1 made, 2 already recorded\n"},
      {grid("grown", false, "10,20", "3"), "corvane-batch: 6 runs: 3 made, 3 already recorded\n"},
      {grid("grown", true, "10,20", "3"), "corvane-batch: 12 runs: 6 made, 6 already recorded\n"},
  };
  // Each command begins in a second of its own, as a person's do: the
  // records' start, to the second, orders the commands of a grown folder.
  for (const auto& step : steps) {
    // Waits until the clock shows another second, which takes at most about one. Without it two
    // steps could start in the same second, and the order of the joined hashes checked below would
    // not be certain.
    for (const std::time_t now = std::time(nullptr); std::time(nullptr) == now;) QTest::qWait(20);
    const Outcome outcome = Batch(step.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, step.told);
  }
  // The comparison needs a folder of its own, as the grown one already has its 12 records and
  // would give this command nothing to make.
  const std::vector<std::string> whole = grid("whole", true, "10,20", "3");
  ASSERT_EQ(Batch(whole).status, 0);

  // Merged with the whole grid's command, the grown folder is the grid made
  // in one go, its runs numbered as the grid numbers them.
  const auto merged = [&](const std::string& folder) {
    std::vector<std::string> args = {"merge", Path(folder), "--csv", Path(folder + ".csv")};
    args.insert(args.end(), whole.begin(), whole.end());
    const Outcome outcome = Batch(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    std::ifstream in(Path(folder + ".csv"));
    return TableWithoutHostAndTime(std::string(std::istreambuf_iterator<char>(in), {}));
  };
  const std::vector<std::string> grown = merged("grown");
  // The table is one header line and 12 rows.
  EXPECT_EQ(grown.size(), 13u);
  EXPECT_EQ(grown, merged("whole"));

  // The smaller experiment again: its runs are there; the others stay and
  // are told in one line.
  const Outcome smaller = Batch(steps[0].args);
  EXPECT_EQ(smaller.status, 0);
  // Of the 12 records 2 belong to this command and 10 do not. Five are named, sorted by path, so
  // s59999 comes after s1, and the other five are counted. The setup names come from the whole
  // grid's plan, where index 1 is the population of 20.
  EXPECT_EQ(smaller.err,
            "corvane-batch: 10 records in --out of runs this experiment does not make, left as they are: "
            "ft06/" +
                SetupNameOf(Plan(whole), 0) + "/s1.json, ft06/" + SetupNameOf(Plan(whole), 1) +
                "/s0.json, ft06/" + SetupNameOf(Plan(whole), 1) + "/s1.json, ft06/" +
                SetupNameOf(Plan(whole), 1) + "/s59999.json, small_instance/" + SetupNameOf(Plan(whole), 0) +
                "/s0.json and 5 more\ncorvane-batch: 2 runs: 0 made, 2 already recorded\n");
  EXPECT_EQ(Records(Path("grown")).size(), 12u);
  // Listed, the folder's news is told once, by the listing; each line tells
  // its own run alone.
  const std::string news = smaller.err.substr(0, smaller.err.find('\n') + 1);
  std::vector<std::string> listing = steps[0].args;
  listing.push_back("--list-runs");
  const Outcome listed = Batch(listing);
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, news);
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 2);
  // These are the two commands the listing stands for. With one run each they keep quiet about the
  // other records, or a long listing would repeat the same line for every run.
  for (const char* shard : {"0/2", "1/2"}) {
    std::vector<std::string> line = steps[0].args;
    line.insert(line.end(), {"--shard", shard});
    EXPECT_EQ(Batch(line).err, "corvane-batch: 1 run: 0 made, 1 already recorded\n") << shard;
  }
  // A shard of several runs tells it, as the whole command does.
  std::vector<std::string> half = steps[2].args;
  // The third step has 6 runs, so its half has 3 and is treated like a whole command.
  half.insert(half.end(), {"--shard", "0/2"});
  EXPECT_NE(Batch(half).err.find(" left as they are: "), std::string::npos);
  // Without the command, merge takes the grown folder as one experiment all
  // the same: the same rows, numbered alike, its id the four commands'
  // joined in the order they ran.
  const Outcome plain = Batch({"merge", Path("grown"), "--csv", Path("plain.csv")});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  std::ifstream plain_csv(Path("plain.csv"));
  const std::vector<std::string> rows =
      TableWithoutHostAndTime(std::string(std::istreambuf_iterator<char>(plain_csv), {}));
  std::string joined;
  // The steps are in the order they ran, so joining their hashes with a plus sign gives the
  // expected id. It depends on the start times recorded above, not on the order of the files.
  for (const auto& step : steps) joined += (joined.empty() ? "" : "+") + Plan(step.args).hash;
  // A row as its fields up to the experiment's, and the experiment's.
  const auto split = [](const std::string& row) {
    // The search starts before the closing comma. In "a,b,c," it finds the comma at index 3, so
    // the row splits into "a,b," and "c".
    const std::size_t last = row.rfind(',', row.size() - 2) + 1;
    return std::pair(row.substr(0, last), row.substr(last, row.size() - 1 - last));
  };
  ASSERT_EQ(rows.size(), grown.size());
  EXPECT_EQ(rows[0], grown[0]);
  // The rows are compared in two parts because merge was given no command here: the experiment's
  // id differs from the grown table's, while the other fields must match.
  for (std::size_t row = 1; row < rows.size(); ++row) {
    EXPECT_EQ(split(rows[row]).first, split(grown[row]).first);
    EXPECT_EQ(split(rows[row]).second, joined);
  }

  // The report takes the runs of the experiment it is given, by its file or
  // by its options alike; without one, every run of the four commands.
  std::ofstream(Path("six.toml")) << "benchmark = [\"ft06\"]\nseed = 59999\nruns = 3\n"
                                     "[setup]\npopulation = [10, 20]\ngenerations = 15\n";
  const Outcome six =
      Batch({"report", Path("grown"), "--out", Path("report"), "--experiment", Path("six.toml")});
  EXPECT_EQ(six.status, 0) << six.err;
  EXPECT_EQ(six.out, "report of 6 runs (1 instance, 2 setups): " + Path("report") + "/index.html\n");
  const Outcome by_options =
      Batch({"report", Path("grown"), "--out", Path("options-report"), "--benchmark", "ft06", "--population",
             "10,20", "--generations", "15", "--runs", "3", "--seed", "59999", "--jobs", "2"});
  EXPECT_EQ(by_options.status, 0) << by_options.err;
  EXPECT_EQ(by_options.out,
            "report of 6 runs (1 instance, 2 setups): " + Path("options-report") + "/index.html\n");
  // The table of end results is compared as text, so the file and the options must select the same
  // runs and list them in the same order.
  const auto end_results = [&](const std::string& report) {
    std::ifstream in(Path(report + "/end-results.csv"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(end_results("options-report"), end_results("report"));
  const Outcome mixed = Batch({"report", Path("grown"), "--out", Path("mixed-report")});
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  EXPECT_EQ(mixed.out,
            "report of 12 runs (2 instances, 2 setups): " + Path("mixed-report") + "/index.html\n");

  // The same runs made under other budgets are not this experiment's.
  std::vector<std::string> other_budgets = steps[3].args;
  // A budget can change how a run ends without changing its instance, setup or seed. The record
  // paths stay the same, so the difference must be found inside the records.
  other_budgets.insert(other_budgets.end(), {"--stagnation", "5"});
  const Outcome refused = Batch(other_budgets);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("(\"budgets\" is {\"target\":null,\"stagnation\":null,"), std::string::npos)
      << refused.err;
}

// A record that is not one, or a records folder that does not keep the
// layout, is refused alike by the resumed experiment, by merge, by the
// report and by the export: status 2, the same words, nothing written.
TEST_F(ExperimentProgramTest, ABadRecordIsRefusedInTheSameWordsByResumeMergeReportAndExport) {
  // The records of the bad cases start from one good run. The output folder is the last argument,
  // and the checks below replace it to point the same command at another folder.
  const std::vector<std::string> made = {
      "--benchmark", "ft06", "--population",   "10",    "--generations", "5", "--runs", "1",
      "--seed",      "3",    "--record-trace", "--out", Path("made")};
  ASSERT_EQ(Batch(made).status, 0);
  const ExperimentPlan plan = Plan(made);
  const std::string setup = SetupNameOf(plan, 0);
  const std::string made_record = RecordPath(plan, SlotAt(plan.experiment, 0));
  // The text is kept in memory because the file is moved away near the end of the test, and
  // because some cases need a text that no JSON object could hold.
  std::string text;
  {
    std::ifstream in(made_record);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto edited = [&](const std::function<void(Json&)>& edit) {
    Json record = Json::parse(text);
    edit(record);
    return record.dump();
  };
  // A number like 1e400 and a key given twice cannot be held by a parsed object, so those two
  // cases change the text. The pattern for "best" wants a digit after the colon and so passes over
  // the trace, where "best" is followed by a list. The remaining edits go through the parser and
  // break one thing at a time, which leaves one message to expect.
  const struct {
    // Two cases by their numbers: 5 generations make 6 with the first, 0 to 5, so a best in
    // generation 6 is one too late. The length allowed here is 1048576 + 6 * 64 + 36 * 128 =
    // 1053568 bytes, and a host name of 2 << 20 = 2097152 bytes is beyond it.
    std::string name, text, message;  // message: after the record's path
  } cases[] = {
      {"wrong-type", edited([](Json& r) { r["best"] = "abc"; }), ": \"best\" is not a whole number"},
      {"fraction", edited([](Json& r) { r["best"] = 55.5; }), ": \"best\" is not a whole number"},
      {"beyond-range", edited([](Json& r) { r["best"] = 99999999999; }),
       ": \"best\" is 99999999999, outside 0 to 2147483647"},
      {"huge", std::regex_replace(text, std::regex("\"best\":[0-9]+"), "\"best\":1e400"),
       ": \"best\" is 1e400, beyond the range of a number"},
      {"missing", edited([](Json& r) { r.erase("best"); }), ": \"best\" is missing"},
      {"seed", edited([](Json& r) { r["seed"] = -1; }), ": \"seed\" is -1, outside 0 to 59999"},
      {"bad-trace", edited([](Json& r) { r["trace"]["best"][1] = "x"; }),
       ": \"trace.best\" is not a whole number"},
      {"short-trace", edited([](Json& r) { r["trace"]["best"].erase(0); }),
       ": \"trace\" does not hold one best per generation run"},
      {"not-json", "{\"format\":", ": not valid JSON ("},
      {"other-seed", edited([](Json& r) { r["seed"] = 2; }),
       ": \"seed\" is 2, but the file is s3.json, not s2.json"},
      {"no-schedule", edited([](Json& r) { r.erase("schedule"); }), ": \"schedule\" is missing"},
      {"stop-reason", edited([](Json& r) { r["stop_reason"] = "tired"; }),
       ": \"stop_reason\" is \"tired\", not one of generations, optimum, target, stagnation, evaluations, "
       "time"},
      {"below-bound", edited([](Json& r) { r["best"] = 54; }),
       ": \"best\" is 54, below the instance's lower bound 55"},
      {"late-generation", edited([](Json& r) { r["generation"] = r["generations_run"]; }),
       ": \"generation\" is 6, not below \"generations_run\" 6"},
      {"key-twice", "{\"seed\":3," + text.substr(1), ": \"seed\" is there twice"},
      {"two-mebibytes", edited([](Json& r) { r["host"] = std::string(2 << 20, 'h'); }),
       ": longer than a run record can be (1048576 bytes besides its trace and its schedule, 64 per "
       "generation of its trace and 128 per operation of its schedule)"},
      {"job-beyond", edited([](Json& r) { r["schedule"][0]["job"] = 2147483647; }),
       ": \"schedule\" is not a schedule of its problem: job 2147483647, operation 0 on machine "},
      {"job-below", edited([](Json& r) { r["schedule"][0]["job"] = -1; }),
       ": \"schedule\" is not a schedule of its problem: job -1, operation 0 on machine "},
  };
  // Puts one folder before the four readers in turn and expects status 2 and the same words from
  // each. Merge, report and export must also leave no output behind. The name shown in the message
  // is a parameter because it is not always a record: for the link it is a folder.
  const auto check = [&](const std::string& folder, const std::string& shown, const std::string& message) {
    std::vector<std::string> resumed = made;
    resumed.back() = folder;
    const Outcome resume = Batch(resumed);
    EXPECT_EQ(resume.status, 2) << folder;
    // The four prefixes, such as "corvane-batch: --out: ", are all 22 characters long, so one sum
    // gives the length to compare. Only the start is compared, as some messages go on with words
    // not given in the case, like the parser's own.
    EXPECT_EQ(resume.err.substr(0, std::min(resume.err.size(), 22 + shown.size() + message.size())),
              "corvane-batch: --out: " + shown + message);
    const Outcome merge = Batch({"merge", folder, "--csv", folder + ".csv"});
    EXPECT_EQ(merge.status, 2) << folder;
    EXPECT_EQ(merge.err.substr(0, std::min(merge.err.size(), 22 + shown.size() + message.size())),
              "corvane-batch: merge: " + shown + message);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + ".csv")));
    const Outcome report = Batch({"report", folder, "--out", folder + "-report"});
    EXPECT_EQ(report.status, 2) << folder;
    EXPECT_EQ(report.err.substr(0, std::min(report.err.size(), 22 + shown.size() + message.size())),
              "corvane-batch report: " + shown + message);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "-report")));
    const Outcome exported = Batch({"export", folder, "--format", "iohprofiler", "--out", folder + "-ioh"});
    EXPECT_EQ(exported.status, 2) << folder;
    EXPECT_EQ(exported.err.substr(0, std::min(exported.err.size(), 22 + shown.size() + message.size())),
              "corvane-batch export: " + shown + message);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "-ioh")));
  };
  for (const auto& c : cases) {
    const std::string folder = Path(c.name);
    // Cutting the first folder's path off the record's leaves "/ft06/<setup>/s3.json", which puts
    // the bad record where the resumed command looks for run 0.
    const std::string record = folder + made_record.substr(Path("made").size());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(record.substr(0, record.rfind('/')))));
    std::ofstream(record) << c.text;
    check(folder, record, c.message);
    std::ifstream in(record);
    // The readers must not repair, replace or delete what they refuse, so the file is read again
    // and must be unchanged.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text) << c.name;
  }

  // A schedule of the problem's size whose operation lasts less than the
  // problem gives: the readers that have the problem, the resumed
  // experiment, merge and the report given the experiment, refuse it alike.
  {
    Json record = Json::parse(text);
    Json* shortened = nullptr;
    // The operation must end before the makespan, so that "best" still fits the schedule, and last
    // longer than 1, so that one less is still a duration. Ending earlier cannot make it overlap
    // another, which leaves the problem's own time as the one thing broken.
    for (Json& operation : record["schedule"])
      if (operation["end"] < record["best"] &&
          operation["end"].get<int>() - operation["start"].get<int>() > 1) {
        shortened = &operation;
        break;
      }
    ASSERT_TRUE(shortened);
    // The true duration is taken before the end is moved, because the message names both: an
    // operation of 3 lasts 2 where the problem gives 3.
    const int lasts = (*shortened)["end"].get<int>() - (*shortened)["start"].get<int>();
    (*shortened)["end"] = (*shortened)["end"].get<int>() - 1;
    const std::string folder = Path("short-operation");
    const std::string path = folder + made_record.substr(Path("made").size());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/')))));
    std::ofstream(path) << record.dump();
    const std::string message = path + ": \"schedule\" is not a schedule of its problem: job " +
                                std::to_string(int((*shortened)["job"])) + ", operation " +
                                std::to_string(int((*shortened)["operation"])) + " on machine " +
                                std::to_string(int((*shortened)["machine"])) + " lasts " +
                                std::to_string(lasts - 1) + ", the problem gives " + std::to_string(lasts) +
                                "\n";
    std::vector<std::string> resumed = made;
    resumed.back() = folder;
    const Outcome resume = Batch(resumed);
    EXPECT_EQ(resume.status, 2);
    EXPECT_EQ(resume.err, "corvane-batch: --out: " + message);
    std::vector<std::string> merge = {"merge", folder, "--csv", folder + ".csv"};
    // Merge can compare durations only with the problem at hand, so the experiment's options are
    // added to its own.
    merge.insert(merge.end(), made.begin(), made.end());
    const Outcome merged = Batch(merge);
    EXPECT_EQ(merged.status, 2);
    EXPECT_EQ(merged.err, "corvane-batch: merge: " + message);
    // The file has to describe the same experiment as the options above, its trace included, so
    // that the refusal comes from the schedule and from nothing else.
    std::ofstream(Path("made.toml")) << "benchmark = \"ft06\"\nseed = 3\nrecord_trace = true\n"
                                        "[setup]\npopulation = 10\ngenerations = 5\n";
    const Outcome report =
        Batch({"report", folder, "--out", folder + "-report", "--experiment", Path("made.toml")});
    EXPECT_EQ(report.status, 2);
    EXPECT_EQ(report.err, "corvane-batch report: " + message);
    // Without the problem, a schedule of its size passes.
    EXPECT_EQ(Batch({"merge", folder, "--csv", folder + ".csv"}).status, 0);
  }

  // An instance folder that is a link: refused by all three, not found by
  // one and missed by the others.
  const std::string linked = Path("linked");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(linked)));
  ASSERT_TRUE(
      QDir().rename(QString::fromStdString(Path("made/ft06")), QString::fromStdString(Path("elsewhere"))));
  // The link leads to the good records just moved, so reading through it would succeed. The
  // refusal is for the link alone. The first folder is without its records from here on.
  ASSERT_EQ(symlink(Path("elsewhere").c_str(), (linked + "/ft06").c_str()), 0);
  check(linked, linked + "/ft06",
        ": a symbolic link inside a records folder; records are read only from the folders and files "
        "themselves (put what it links to in its place)");

  // A folder without records: nothing to merge, report or export.
  const std::string empty = Path("empty");
  // The instance folder is there but empty, so the test covers a folder that has the layout and
  // still no records.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(empty + "/ft06")));
  const Outcome merge = Batch({"merge", empty, "--csv", Path("empty.csv")});
  EXPECT_EQ(merge.status, 2);
  EXPECT_EQ(merge.err, "corvane-batch: merge: " + empty + ": no run records (s*.json) in this folder\n");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("empty.csv"))));
  const Outcome report = Batch({"report", empty, "--out", Path("empty-report")});
  EXPECT_EQ(report.status, 2);
  EXPECT_EQ(report.err, "corvane-batch report: " + empty + ": no run records (s*.json) in this folder\n");
  const Outcome exported = Batch({"export", empty, "--format", "iohprofiler", "--out", Path("empty-ioh")});
  EXPECT_EQ(exported.status, 2);
  EXPECT_EQ(exported.err, "corvane-batch export: " + empty + ": no run records (s*.json) in this folder\n");
}

// Two commands that grew one folder, or two folders merged, whose records
// cannot be one experiment's: merge, the report and the export refuse them
// alike, naming both records and what differs, and write nothing.
TEST_F(ExperimentProgramTest, RecordsThatCannotStandTogetherAreRefusedAlikeByMergeReportAndExport) {
  // Both commands of a case write to the same folder with different seeds, so neither finds a
  // record in the place of its own run. That is why each succeeds and the contradiction first
  // shows when the records are read together.
  const auto command = [&](const std::string& out, const char* seed, std::vector<std::string> more) {
    std::vector<std::string> args = {
        "--instance", Data("small_instance.txt"), "--population", "10",     "--generations", "5", "--seed",
        seed,         "--record-trace",           "--out",        Path(out)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // The plan for the folder "x" serves only to learn the setup's name, which depends on neither
  // the folder nor the seed. It holds for the commands with budgets too, whose records lie in the
  // same setup folder.
  const std::string record1 = "/small_instance/" + SetupNameOf(Plan(command("x", "1", {})), 0) + "/s1.json";
  // "s1.json" is 7 characters long; cutting it off leaves the setup's folder for the second
  // record.
  const std::string record2 = record1.substr(0, record1.size() - 7) + "s2.json";
  // The first case differs in a budget, the second in a bound. The message gives both values in
  // full, in the order of the records' paths: seed 1 first, then seed 2.
  const struct {
    std::string name;
    std::vector<std::string> first, second;  // the two commands
    std::vector<std::string> folders;        // merged
    std::string message;                     // after "the records A and B cannot stand together ...: "
  } cases[] = {
      {"budgets",
       command("budgets", "1", {}),
       command("budgets", "2", {"--stagnation", "3"}),
       {Path("budgets")},
       "the setup " + SetupNameOf(Plan(command("x", "1", {})), 0) +
           " ran under the budgets {\"stagnation\":null,\"max_evaluations\":null,\"time_limit\":null} in "
           "the one and {\"stagnation\":3,\"max_evaluations\":null,\"time_limit\":null} in the other"},
      {"bounds",
       command("bounds", "1", {"--upper-bound", "30"}),
       command("bounds", "2", {"--upper-bound", "40"}),
       {Path("bounds")},
       "the instance small_instance has the bounds {\"lower_bound\":null,\"upper_bound\":30} in the one and "
       "{\"lower_bound\":null,\"upper_bound\":40} in the other"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Batch(c.first).status, 0) << c.name;
    ASSERT_EQ(Batch(c.second).status, 0) << c.name;
    const std::string told = "the records " + Path(c.name) + record1 + " and " + Path(c.name) + record2 +
                             " cannot stand together as one experiment: " + c.message + "\n";
    const Outcome merge = Batch({"merge", Path(c.name), "--csv", Path(c.name + ".csv")});
    EXPECT_EQ(merge.status, 2) << c.name;
    EXPECT_EQ(merge.err, "corvane-batch: merge: " + told);
    const Outcome report = Batch({"report", Path(c.name), "--out", Path(c.name + "-report")});
    EXPECT_EQ(report.status, 2) << c.name;
    EXPECT_EQ(report.err, "corvane-batch report: " + told);
    const Outcome exported =
        Batch({"export", Path(c.name), "--format", "iohprofiler", "--out", Path(c.name + "-ioh")});
    EXPECT_EQ(exported.status, 2) << c.name;
    EXPECT_EQ(exported.err, "corvane-batch export: " + told);
    for (const char* written : {".csv", "-report", "-ioh"})
      EXPECT_FALSE(QFile::exists(QString::fromStdString(Path(c.name + written)))) << c.name << written;
  }

  // One run made by two commands, in two folders: refused by merge, naming
  // both records.
  ASSERT_EQ(Batch(command("one", "1", {})).status, 0);
  // Two runs from seed 1 are seeds 1 and 2, so the folders overlap in seed 1. Even equal results
  // are refused, as merge could not tell which of the two to count.
  ASSERT_EQ(Batch(command("two", "1", {"--runs", "2"})).status, 0);
  const Outcome twice = Batch({"merge", Path("one"), Path("two"), "--csv", Path("twice.csv")});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.err, "corvane-batch: merge: the run small_instance / " +
                           SetupNameOf(Plan(command("x", "1", {})), 0) + " / seed 1 is recorded twice: " +
                           Path("one") + record1 + " and " + Path("two") + record1 + "\n");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("twice.csv"))));
}

// Puts something unreadable where a record belongs. Taking that for a missing record would make
// the run and then fail to write it.
TEST_F(ExperimentProgramTest, ARecordThatCannotBeReadIsRefusedBeforeAnyRun) {
  std::vector<std::string> args = Small("out");
  // Shard 1 of 8 over 8 runs is run 1 alone, which keeps the test short and settles which record
  // has to be replaced.
  args.insert(args.end(), {"--shard", "1/8"});
  ASSERT_EQ(Batch(args).status, 0);
  const ExperimentPlan plan = Plan(args);
  // A record that cannot be read is not taken for none.
  const std::string record = RecordPath(plan, SlotAt(plan.experiment, 1));
  ASSERT_TRUE(QFile::remove(QString::fromStdString(record)));
  // A directory under the record's name can be found but not read as a file. Unlike a file without
  // read permission, it fails for a privileged user as well.
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(record)));
  const Outcome unreadable = Batch(args);
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_EQ(unreadable.err, "corvane-batch: --out: " + record + ": cannot be read (Is a directory)\n");
}

// The records here are whole and belong to the right run, but the resumed command would have made
// them differently. Mixing them with new ones would give one experiment two kinds of records.
TEST_F(ExperimentProgramTest, ARecordMadeOtherwiseThanTheResumedExperimentsRunsIsRefused) {
  const struct {
    const char* made;     // option the records were made with
    const char* resumed;  // and the experiment is resumed with
    const char* budgets;  // the record's budgets, edited
    std::string difference;
  } cases[] = {
      {"--record-trace", nullptr, nullptr, "a \"trace\", and the runs record none"},
      {nullptr, "--record-trace", nullptr, "no \"trace\", and the runs record one"},
      {nullptr, nullptr, R"({"target":50,"stagnation":null,"max_evaluations":null,"time_limit":null})",
       "\"budgets\" is {\"target\":50,\"stagnation\":null,\"max_evaluations\":null,\"time_limit\":null}, not "
       "{\"target\":null,\"stagnation\":null,\"max_evaluations\":null,\"time_limit\":null}"},
  };
  int folder = 0;
  for (const auto& c : cases) {
    // Each case gets its own folder, so no case finds the records of the one before.
    std::vector<std::string> args = Small("out" + std::to_string(folder++));
    args.insert(args.end(), {"--shard", "1/8"});
    std::vector<std::string> made = args, resumed = args;
    if (c.made) made.emplace_back(c.made);
    if (c.resumed) resumed.emplace_back(c.resumed);
    ASSERT_EQ(Batch(made).status, 0);
    const ExperimentPlan plan = Plan(made);
    const std::string path = RecordPath(plan, SlotAt(plan.experiment, 1));
    if (c.budgets) {
      Json record = ReadJson(path);
      record["budgets"] = Json::parse(c.budgets);
      // The budgets are edited while the recorded hash stays as it was, so the refusal shows that
      // they are compared on their own and not through the hash.
      std::ofstream(path) << record.dump();
    }
    const Outcome outcome = Batch(resumed);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "corvane-batch: --out: " + path + " is not a record of this experiment's run 1 (" +
                               c.difference + "); write this experiment to another folder\n");
  }
}

// Lets a foreign record appear after the runs have begun, when the check at the start has already
// passed. The command must then stop with status 2 and leave no claim behind.
TEST_F(ExperimentProgramTest, ARecordOfAnotherExperimentMadeDuringTheRunsEndsThemAndGivesUpTheClaims) {
  std::vector<std::string> args = Small("out");
  args.insert(args.end(), {"--jobs", "1"});
  const ExperimentPlan plan = Plan(args);
  // The worker writes, as it starts, another experiment's record where run 7
  // goes, which this process claims and looks at once runs are made (it
  // claims two runs ahead of one worker).
  const std::string foreign = RecordPath(plan, SlotAt(plan.experiment, 7));
  const std::string worker = Path("worker.sh");
  // The script writes the foreign record first and then replaces itself with the real program,
  // passing on its arguments, so the worker goes on as usual. The record has a format and an
  // experiment but no version, which is the key the message names.
  std::ofstream(worker) << "#!/bin/sh\nmkdir -p '" << foreign.substr(0, foreign.rfind('/'))
                        << "'\nprintf '{\"format\":\"corvane-run/1\",\"experiment\":\"0\"}' > '" << foreign
                        << "'\nexec '" << CORVANE_BATCH_PROGRAM << "' \"$@\"\n";
  // The script must be executable to be started as the worker; the test has finished writing it by
  // now.
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(worker), QFile::ReadOwner | QFile::ExeOwner));
  SetWorkerProgram(worker);
  const Outcome outcome = Batch(args);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "corvane-batch: --out: " + foreign + ": \"corvane_version\" is missing\n");
  QDirIterator claims(QString::fromStdString(Path("out")), {"*.claim"}, QDir::Files,
                      QDirIterator::Subdirectories);
  // What follows the check is evaluated only if it fails, so next() is called only when there is a
  // claim to name.
  EXPECT_FALSE(claims.hasNext()) << claims.next().toStdString();
}

// Leaves claims as other processes would, then runs the command over them. A claim of this host
// can be checked against its living processes; one of another host cannot and must be respected.
// The second half tests the life of a single claim directly.
TEST_F(ExperimentProgramTest, ARunClaimedByAnotherProcessIsLeftToItUnlessThatProcessHasEnded) {
  const std::vector<std::string> args = Small("out");
  const ExperimentPlan plan = Plan(args);
  const std::string elsewhere = RecordPath(plan, SlotAt(plan.experiment, 2));
  const std::string ended = RecordPath(plan, SlotAt(plan.experiment, 5));
  // Puts the claim beside its record by cutting the 5 characters of ".json", so s59999.json gets
  // s59999.claim. The text has three lines: the host, the process number and the start of that
  // process.
  auto claim = [](const std::string& record, const std::string& text) {
    QDir().mkpath(QString::fromStdString(record.substr(0, record.rfind('/'))));
    std::ofstream(record.substr(0, record.size() - 5) + ".claim") << text;
  };
  claim(elsewhere, "another-host\n4242\nboot/1\n");
  // This process's number with another start: a process that has ended.
  claim(ended, HostName() + "\n" + std::to_string(getpid()) + "\nboot/0\n");
  // And the files such processes link as their claims.
  const std::string ended_file = Path("out") + "/.claim-" + HostName() + "-1";
  const std::string other_file = Path("out") + "/.claim-another-host-4242";
  std::ofstream(ended_file) << HostName() << "\n1\nboot/0\n";
  std::ofstream(other_file) << "another-host\n4242\nboot/1\n";
  const Outcome outcome = Batch(args);
  // The file of the ended process is cleared away along with its claim, while the other host's
  // stays, as nothing here can tell whether its process still runs.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ended_file)));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(other_file)));
  EXPECT_EQ(outcome.status, 0);
  // Leaving a run to another process is not an error: the status is 0, and 7 made and 1 left add
  // up to the 8 runs.
  EXPECT_EQ(outcome.err,
            "corvane-batch: run 2 is left to process 4242 on another-host, which holds its claim\n"
            "corvane-batch: 8 runs: 7 made, 1 left to other processes\n");
  // Run 2 must have no record from this command, while run 5 was taken over: it has its record and
  // its old claim is gone.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(elsewhere)));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(ended)));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ended.substr(0, ended.size() - 5) + ".claim")));

  // A claim names this process while it is held, and goes with it.
  const std::string free = Path("free/s1.json");
  std::unique_ptr<RunClaim> held = RunClaim::Take(Path(""), free);
  ASSERT_TRUE(held);
  EXPECT_EQ(ClaimHolder(free), "process " + std::to_string(getpid()) + " on " + HostName());
  held.reset();
  EXPECT_EQ(ClaimHolder(free), "");
  // A claim whose name is another process's by the time it is given up is
  // left to that process.
  held = RunClaim::Take(Path(""), free);
  ASSERT_TRUE(held);
  // Removing the file and writing another under its name stands for a process that took the claim
  // over in the meantime. Giving up the old claim must look at whose file it is now, or it would
  // delete the other's.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("free/s1.claim"))));
  std::ofstream(Path("free/s1.claim")) << "another-host\n4242\nboot/1\n";
  held.reset();
  EXPECT_EQ(ClaimHolder(free), "process 4242 on another-host");
}

// The claim files below the folder.
std::vector<std::string> ClaimFiles(const std::string& folder) {
  std::vector<std::string> files;
  // The pattern asks for names that end in .claim, so the processes' own files, named
  // .claim-<host>-<number>, are not counted.
  QDirIterator claims(QString::fromStdString(folder), {"*.claim"}, QDir::Files, QDirIterator::Subdirectories);
  while (claims.hasNext()) files.push_back(claims.next().toStdString());
  // The iterator promises no order; sorting lets callers compare the list as it is.
  std::sort(files.begin(), files.end());
  return files;
}

// Drives ClaimsAhead directly, without workers, first through the outcomes a run can have and then
// to see how many claims it makes before it is asked.
TEST_F(ExperimentProgramTest, RunsAreClaimedAheadInOrderAndTheClaimsNotTakenAreGivenUp) {
  const std::vector<std::string> args = Small("out");
  ASSERT_EQ(Batch(args).status, 0);
  const ExperimentPlan plan = Plan(args);
  auto record = [&](int index) { return RecordPath(plan, SlotAt(plan.experiment, index)); };
  // Since the records were looked at: runs 1, 4 and 6 lost their records,
  // and another process claimed run 4.
  for (const int index : {1, 4, 6}) ASSERT_TRUE(QFile::remove(QString::fromStdString(record(index))));
  const std::string other = record(4).substr(0, record(4).size() - 5) + ".claim";
  std::ofstream(other) << "another-host\n4242\nboot/1\n";
  {
    ClaimsAhead claims(plan, {0, 1, 4, 6, 7}, 1);
    // The four outcomes: run 0 still has its record, so nothing is claimed; runs 1 and 6 have none
    // and are claimed; run 4 is held by another process, so it is neither recorded nor claimed.
    // Run 7 is in the list but is not asked for.
    for (const auto& [index, recorded, claimed] :
         {std::tuple{0, true, false}, {1, false, true}, {4, false, false}, {6, false, true}}) {
      SCOPED_TRACE(index);
      // The result lives for one pass of the loop, so the claim in it is given up before the next
      // run is asked for.
      const ClaimsAhead::Claim next = claims.Next();
      EXPECT_EQ(next.index, index);
      EXPECT_FALSE(next.error);
      EXPECT_EQ(next.recorded, recorded);
      EXPECT_EQ(bool(next.claim), claimed);
    }
  }
  // Every claim taken went with its object, the one claimed ahead (run 7's)
  // with the claims; the other process's stays.
  EXPECT_EQ(ClaimFiles(Path("out")), std::vector<std::string>{other});

  // Two claims are made before any is taken, whatever the workers.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(other)));
  // Together with 1, 4 and 6, removed above, this leaves none of the eight runs with a record, so
  // any of them could be claimed.
  for (const int index : {0, 2, 3, 5, 7}) ASSERT_TRUE(QFile::remove(QString::fromStdString(record(index))));
  ClaimsAhead claims(plan, {0, 1, 2, 3, 4, 5, 6, 7}, 4);
  // The claims are made in the background, so the test polls for them, up to 200 * 10 ms = 2
  // seconds.
  for (int wait = 0; wait < 200 && ClaimFiles(Path("out")).size() < 2; ++wait) QTest::qWait(10);
  // Two claims having appeared does not show that there will be no third. This pause gives one the
  // time to show up before the count is checked.
  QTest::qWait(50);
  EXPECT_EQ(ClaimFiles(Path("out")).size(), 2u);
  // Claiming ahead must not change the order: the first run handed out is still the first of the
  // list.
  EXPECT_EQ(claims.Next().index, 0);
}

// Claims held, however fast the runs, are at most kClaimsPerWorker per
// worker: the next is made once one is given up. Each is a hard link to the
// process's own file, whose count of links stays as small.
TEST_F(ExperimentProgramTest, TheClaimsHeldAtOnceAreBoundedByTheWorkers) {
  // With 20 runs and one worker there are far more runs than claims allowed, so the limit stops
  // the claiming and not the end of the list.
  const ExperimentPlan plan = Plan({"--benchmark", "ft06", "--population", "10", "--generations", "5",
                                    "--runs", "20", "--seed", "1", "--out", Path("bound")});
  std::vector<int> runs(20);
  std::iota(runs.begin(), runs.end(), 0);
  const std::size_t most = ClaimsAhead::kClaimsPerWorker;
  ClaimsAhead claims(plan, runs, 1);
  std::vector<std::unique_ptr<RunClaim>> held;
  for (std::size_t i = 0; i < most; ++i) {
    // The claim is moved out of the result and kept, as a worker would keep it while it makes the
    // run. If it were dropped here it would be given up at once and the limit never reached.
    held.push_back(claims.Next().claim);
    ASSERT_TRUE(held.back());
  }
  // The limit is reached by now; the pause lets a claim beyond it appear, if one were made, before
  // the files are counted.
  QTest::qWait(100);
  EXPECT_EQ(ClaimFiles(Path("bound")).size(), most);
  struct stat own {};
  ASSERT_EQ(stat((Path("bound") + "/.claim-" + HostName() + "-" + std::to_string(getpid())).c_str(), &own),
            0);
  // The file has its own name and one more link for each claim held, hence the 1 added.
  EXPECT_EQ(own.st_nlink, most + 1);
  // A claim given up, by its record written, makes room for the next.
  held.front().reset();
  const ClaimsAhead::Claim next = claims.Next();
  // Runs 0 to most - 1 were handed out in the loop, so the next index equals their number.
  EXPECT_EQ(next.index, int(most));
  EXPECT_TRUE(next.claim);
  EXPECT_EQ(ClaimFiles(Path("bound")).size(), most);
}

// Goes through input that must be refused with its message before anything is written. The folder
// "records" is the output of nearly all the cases, and its absence at the end shows that no run
// was begun.
TEST_F(ExperimentProgramTest, BadInputIsRefusedBeforeAnyRun) {
  // The unknown key stands in the fifth line of this file, which is the 5 in the message. The
  // relative output folder is taken from where the file lies, so it is the same "records" that the
  // loop looks for.
  std::ofstream(Path("unknown.toml"))
      << "benchmark = \"ft06\"\nseed = 1\nout = \"records\"\n[setup]\nelitism = 0.1\n";
  std::ofstream(Path("a-file")) << "not a folder\n";
  std::ofstream(Path("infinite.toml"))
      << "benchmark = \"ft06\"\nseed = 1\nout = \"records\"\n[setup]\npopulation = [50, inf]\n";
  std::ofstream(Path("own.toml"))
      << "file = \"my job.dat\"\nseed = 1\nout = \"records\"\n[setup]\nmutation = 2\n";
  // Both names are needed to make the clash: a space in an instance's name becomes an underscore
  // in its folder, so "my job" and "my_job" would write to the same place.
  for (const char* name : {"my job.dat", "my_job.dat"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Data("ft06.dat")), QString::fromStdString(Path(name))));
  // The options given here are complete and valid on their own, so the refusal comes from what a
  // case adds to them.
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"--benchmark", "ft06", "--seed", "1", "--out", Path("records")};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  // Status 2 is for input that is wrong in itself; the one 1 is for a folder that cannot be
  // written. In "0.6,0,8" the comma separates, so the elements are 0.6, 0 and 8: the first two
  // pass and 8 is refused by name.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--experiment", Path("unknown.toml")},
       2,
       "corvane-batch: " + Path("unknown.toml") +
           ":5: unknown key 'elitism' in [setup]; the keys are crossover, elite, generations, mutation, "
           "population, selection, tournament\nTry 'corvane-batch --help'.\n"},
      // An element of a list: the window's message, after the option and the element.
      {with({"--population", "50,0"}), 2,
       "corvane-batch: --population 0: 0 < Population Size にしてください\n"},
      {with({"--crossover", "0.6,0,8"}), 2,
       "corvane-batch: --crossover 8: 0≦CrossOver Rate≦1 にしてください\n"},
      {with({"--generations", "100,2x"}), 2, "corvane-batch: --generations 2x: '2x' は整数ではありません.\n"},
      {with({"--population", "5,50", "--selection", "tournament"}), 2,
       "corvane-batch: --tournament: Turnament Size ≦PopulationSize にしてください\n"},
      {with({"--selection", "roulette,best"}), 2,
       "corvane-batch: --selection is roulette, tournament or random, not 'best'\nTry 'corvane-batch "
       "--help'.\n"},
      {with({"--instance", Data("small_instance.txt") + ",/no/such/instance"}), 2,
       "corvane-batch: --instance /no/such/instance: "},
      {with({"--shard", "4/4"}), 2,
       "corvane-batch: --shard is I/N with N at least 1 and I from 0 to N - 1, not '4/4'\nTry 'corvane-batch "
       "--help'.\n"},
      {{"--benchmark", "ft06", "--seed", "1", "--out", Path("a-file") + "/records"},
       1,
       "corvane-batch: --out: cannot write " + Path("a-file") + "/records: Not a directory\n"},
      {{"--benchmark", "ft06,ft10", "--seed", "1"},
       2,
       "corvane-batch: an experiment writes a record per run: give --out DIR\nTry 'corvane-batch --help'.\n"},
      {{"--benchmark", "ft06", "--out", Path("records")},
       2,
       "corvane-batch: an experiment needs --seed N, so that the same command makes the same runs\nTry "
       "'corvane-batch --help'.\n"},
      {with({"--json"}), 2,
       "corvane-batch: --json is an output of one problem and setup; an experiment writes a record per run "
       "(merge them with corvane-batch merge)\nTry 'corvane-batch --help'.\n"},
      {{"--experiment", Path("unknown.toml"), "--population", "5"},
       2,
       "corvane-batch: --experiment " + Path("unknown.toml") +
           " defines the experiment; --population cannot be given with it\nTry 'corvane-batch --help'.\n"},
      {with({"--instance", Data("small_instance.txt"), "--file", Data("ft06.dat")}), 2,
       "corvane-batch: two instances are named ft06; give each instance once\n"},
      {with({"--file", Path("my job.dat"), "--file", Path("my_job.dat")}), 2,
       "corvane-batch: the instances 'my job' and my_job would share the record folder my_job; rename one of "
       "them\n"},
      {{"--file", Data("ft06.dat"), "--seed", "1", "--out", Path("records"), "--target", "ub"},
       2,
       "corvane-batch: --target ub: no upper bound is known for ft06\n"},
      // A value of an experiment file is named by the file and its key.
      {{"--experiment", Path("infinite.toml")},
       2,
       "corvane-batch: " + Path("infinite.toml") + ": setup.population inf: 'inf' は整数ではありません.\n"},
      {{"--experiment", Path("own.toml")},
       2,
       "corvane-batch: " + Path("own.toml") + ": setup.mutation: 0≦Mutation Rate≦1 にしてください\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, c.status) << c.args.back();
    // Only the beginning is compared, since a message may go on with words that are not in the
    // case, as for the instance that does not exist.
    EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err) << outcome.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("records")))) << c.args.back();
  }
}

// The listed commands are meant to be run one by one, possibly from another directory, so they
// must be complete. The test compares their text and then runs one in a shell.
TEST_F(ExperimentProgramTest, ListRunsPrintsOneStandAloneCommandPerRun) {
  std::vector<std::string> args = {"--benchmark", "ft06",    "--population", "10,20", "--generations", "5",
                                   "--runs",      "2",       "--seed",       "3",     "--out",         "rel",
                                   "--list-runs", "--shard", "1/2"};
  const QString cwd = QDir::currentPath();
  // The relative folder is resolved against the current directory, so the test moves into the
  // temporary one. It moves back before anything is checked, as the directory is shared by the
  // whole process.
  QDir::setCurrent(folder_.path());
  const Outcome listed = Batch(args);
  QDir::setCurrent(cwd);
  EXPECT_EQ(listed.status, 0);
  const std::string command =
      WorkerProgram() + " --benchmark ft06 --population 10,20 --generations 5 --runs 2 --seed 3 --out " +
      Path("rel");
  // The grid has 2 * 2 = 4 runs, and shard 1 of 2 takes indexes 1 and 3. Each becomes a shard of 4
  // with a single run, and the relative folder is written out in full.
  EXPECT_EQ(listed.out, command + " --shard 1/4\n" + command + " --shard 3/4\n");
  // Listing must not create the output folder; that is left to the commands it prints.
  EXPECT_FALSE(QFile::exists(folder_.filePath("rel")));
  // A command makes its run alone.
  QProcess shell;
  shell.start("sh", {"-c", QString::fromStdString(listed.out.substr(0, listed.out.find('\n')))});
  // Waits at most 60000 ms, so a command that hangs fails the test and does not block it.
  ASSERT_TRUE(shell.waitForFinished(60000));
  EXPECT_EQ(shell.exitCode(), 0);
  const auto records = Records(Path("rel"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.begin()->second["index"], 1);
}

TEST_F(ExperimentProgramTest, AShardOfMoreRunsThanThereAreHoldsOnlyThoseThereAre) {
  // 8 runs; the next index of a shard would be beyond the largest int.
  const ExperimentPlan plan = Plan(Small("out"));
  // A shard takes its own index and then goes on in steps of its count. 3 + 2147483647 =
  // 2147483650 does not fit an int, 7 + 2147483640 is exactly the largest one, and 2147483646 is
  // already past the 8 runs, so nothing is selected.
  const struct {
    Shard shard;
    std::vector<int> runs;
  } cases[] = {{{3, 2147483647}, {3}}, {{2147483646, 2147483647}, {}}, {{7, 2147483640}, {7}}};
  for (const auto& c : cases) {
    RunTally tally;
    std::ostringstream err;
    // The output folder does not exist yet, so no run is recorded and those still to be made are
    // the whole shard.
    EXPECT_EQ(PendingRuns(plan, c.shard, tally, err), c.runs) << c.shard.index;
    EXPECT_EQ(tally.selected, int(c.runs.size())) << c.shard.index;
    std::vector<std::string> args = Small("out");
    args.insert(args.end(), {"--list-runs", "--shard",
                             std::to_string(c.shard.index) + "/" + std::to_string(c.shard.count)});
    const Outcome listed = Batch(args);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), int(c.runs.size())) << listed.out;
    // The printed shard is written with the number of runs, 8, and not with the count that was
    // given, so each command stays right without the huge number.
    for (const int run : c.runs)
      EXPECT_NE(listed.out.find(" --shard " + std::to_string(run) + "/8\n"), std::string::npos);
  }
}

// Checks that budgets take effect in both modes: for one problem by the length of its trace, and
// for an experiment by the records' budgets and stop reason.
TEST_F(ExperimentProgramTest, BudgetsReachTheRunsOfOneProblemAndOfAnExperiment) {
  // 4 generations of 50 fit in 200 evaluations.
  const Outcome one = Batch({"--file", Data("ft06.dat"), "--generations", "100", "--max-evaluations", "200",
                             "--seed", "5", "--runs", "2", "--trace", Path("trace.csv")});
  EXPECT_EQ(one.status, 0);
  std::ifstream trace(Path("trace.csv"));
  const std::string text((std::istreambuf_iterator<char>(trace)), {});
  // One header line and, for each of the 2 runs, 200 / 50 = 4 generations give 9 lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 2 * 4);

  const Outcome experiment =
      Batch({"--benchmark", "ft10", "--instance", Data("small_instance.txt"), "--target", "ub",
             "--stagnation", "3", "--seed", "5", "--out", Path("records")});
  // The small instance has no known bound for "ub".
  EXPECT_EQ(experiment.status, 2);
  EXPECT_EQ(experiment.err, "corvane-batch: --target ub: no upper bound is known for small_instance\n");
  const Outcome stagnating = Batch({"--benchmark", "ft10", "--target", "ub", "--stagnation", "3", "--seed",
                                    "5", "--out", Path("records")});
  EXPECT_EQ(stagnating.status, 0);
  const Json record = Records(Path("records")).begin()->second;
  EXPECT_EQ(record["budgets"], Json::parse(R"({"target":930,"stagnation":3,"max_evaluations":null,
                                                "time_limit":null})"));
  EXPECT_EQ(record["stop_reason"], "stagnation");
  // The last generation is generations_run - 1, as they count from 0. With the best in generation
  // 10 and a stagnation of 3, the run ends after generation 13, which is 14 generations: 14 - 1 -
  // 10 = 3.
  EXPECT_LE(record["generations_run"].get<int>() - 1 - record["generation"].get<int>(), 3);
}

// --target lb is each problem's best known lower bound as ub is its upper
// one: the runs of that makespan as the target, in the records as that
// makespan, in the stand-alone commands as lb, refused for a problem without.
TEST_F(ExperimentProgramTest, TargetLbIsEachProblemsLowerBound) {
  // The same seeds are used for the different ways of giving the target, so the traces can be
  // compared as text.
  const std::vector<std::string> own = {"--file", Data("ft06.dat"), "--seed", "1", "--runs", "3"};
  const auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  ASSERT_EQ(Batch(with(own, {"--target", "lb", "--lower-bound", "58", "--trace", Path("lb.csv")})).status, 0);
  ASSERT_EQ(Batch(with(own, {"--target", "58", "--trace", Path("58.csv")})).status, 0);
  std::ifstream lb(Path("lb.csv")), made(Path("58.csv"));
  const std::string lb_trace((std::istreambuf_iterator<char>(lb)), {});
  EXPECT_EQ(lb_trace, std::string((std::istreambuf_iterator<char>(made)), {}));
  // Without an end at the target there would be 1 + 3 * 201 = 604 lines: the header and 201
  // generations for each of 3 runs. Fewer lines show that the target took effect; equal traces
  // alone would not.
  EXPECT_LT(std::count(lb_trace.begin(), lb_trace.end(), '\n'), 1 + 3 * 201);  // a run ended at 58
  const Outcome unknown = Batch(with(own, {"--target", "lb"}));
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err,
            "corvane-batch: --target lb: no lower bound is known for " + Data("ft06.dat") + "\n");

  // swv07 is open: its bounds are 1541 and 1594.
  const std::vector<std::string> experiment = {
      "--instance", "swv07,la01", "--generations", "2", "--target", "lb", "--seed", "1", "--out", Path("lb")};
  ASSERT_EQ(Batch(experiment).status, 0);
  std::map<std::string, int> targets;
  // Two instances in one experiment must each get a target of their own. la01 is closed, so its
  // lower bound is also its upper one, and swv07 alone could tell the two apart.
  for (const auto& [path, record] : Records(Path("lb")))
    targets[record["instance"]["name"]] = record["budgets"]["target"].get<int>();
  EXPECT_EQ(targets, (std::map<std::string, int>{{"la01", 666}, {"swv07", 1541}}));
  EXPECT_NE(Batch(with(experiment, {"--list-runs"})).out.find(" --target lb "), std::string::npos);
  // Another target is another experiment.
  const Outcome upper = Batch({"--instance", "swv07,la01", "--generations", "2", "--target", "ub", "--seed",
                               "1", "--out", Path("lb")});
  EXPECT_EQ(upper.status, 2);
  EXPECT_NE(upper.err.find("is not a record of this experiment's run 0"), std::string::npos) << upper.err;
}

// Makes the same 8 runs from options and from a file and compares the records, the experiment's
// hash among them. Then it uses the file to have merge check that the folder is complete.
TEST_F(ExperimentProgramTest, AnExperimentFileIsTheSameExperimentAsItsOptions) {
  ASSERT_EQ(Batch(Small("options")).status, 0);
  std::ofstream(Path("small.toml")) << "benchmark = \"ft06\"\ninstance = \"" << Data("small_instance.txt")
                                    << "\"\nseed = 59999\nruns = 2\nout = \"file\"\n"
                                       "[setup]\npopulation = [10, 20]\ngenerations = 15\n";
  // No output folder is given here: the "file" in the TOML text is taken from where that file
  // lies, in the temporary folder. The number of workers differs from the first command and must
  // not show in the records.
  const Outcome made = Batch({"--experiment", Path("small.toml"), "--jobs", "2"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(Records(Path("file")), Records(Path("options")));

  // merge checks the records against the experiment, given by its file.
  const std::vector<std::string> merge = {"merge",          Path("file"),   "--csv",
                                          Path("file.csv"), "--experiment", Path("small.toml")};
  const Outcome complete = Batch(merge);
  EXPECT_EQ(complete.status, 0);
  EXPECT_EQ(complete.err, "");
  // The plan comes from the options with the file's folder, and its paths lead to the records made
  // from the file because both describe the same experiment.
  const ExperimentPlan plan = Plan(Small("file"));
  const RunSlot gone = SlotAt(plan.experiment, 6);
  ASSERT_TRUE(QFile::remove(QString::fromStdString(RecordPath(plan, gone))));
  const Outcome incomplete = Batch(merge);
  // A missing run gives status 5 and its name, so it can be told from records that are refused,
  // which give 2.
  EXPECT_EQ(incomplete.status, 5);
  EXPECT_EQ(incomplete.err, "corvane-batch: merge: run 6 (small_instance, " + SetupNameOf(plan, gone.setup) +
                                ", seed 59999) has no record\n");
}

// Keeps the example that goes with the program usable: it is read and listed, which checks its
// instances and setups without the time its runs would take.
TEST_F(ExperimentProgramTest, TheExampleExperimentFileRuns) {
  const std::string file = std::string(CORVANE_EXAMPLES) + "/experiment.toml";
  const Experiment example = ReadExperimentFile(file);
  EXPECT_EQ(example.instances.size(), 3u);
  EXPECT_EQ(SetupCount(example.lists), 4);
  // The records go where --out says, not beside the file in the source tree.
  EXPECT_TRUE(example.out_dir.empty());
  // Every instance is read and every setup checked, its target "ub" known.
  const Outcome listed = Batch({"--experiment", file, "--out", Path("results"), "--list-runs"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // 3 instances, 4 setups and 30 runs of each pair make 360 lines, one command per run.
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3 * 4 * 30);
}

}  // namespace
