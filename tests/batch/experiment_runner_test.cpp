/*
 * Runs small experiments end to end in a temporary folder and checks the record files they leave.
 * An Experiment goes through PrepareExperiment to a plan, and the fixture's Run hands that plan to
 * RunExperiment, collecting results by run index and messages in one stream. SlotAt and RecordPath
 * then say where a given run's record must lie, so the files can be compared with the results in
 * memory. Resuming, sharding, refusal of foreign records and claims are tested by running plans
 * again over folders that already hold files, so the order of the runs within a test matters.
 */
#include "batch/experiment_runner.h"

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "batch/experiment_record.h"
#include "support/window_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// The records of a folder by their path below it, without the keys that
// depend on the machine and the hour.
std::map<std::string, Json> Records(const std::string& folder) {
  // The keys keep the leading slash but not the folder, so records of two output folders compare
  // equal when their contents do. Json::parse throws on a file that is cut short, so a
  // half-written record fails the test instead of being counted.
  std::map<std::string, Json> records;
  QDirIterator files(QString::fromStdString(folder), {"s*.json"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const std::string path = files.next().toStdString();
    std::ifstream in(path);
    Json record = Json::parse(in);
    // These four differ between two runs of the same slot, so comparing whole maps would fail with
    // them left in.
    for (const char* key : {"host", "cpu", "started", "ms"}) record.erase(key);
    records[path.substr(folder.size())] = record;
  }
  return records;
}

// Holds what one test's runs share: the output folder, the results by run index and the error
// text. Results and error text add up over several calls of Run, so a test that looks at the later
// call alone has to clear them first.
class ExperimentRunnerTest : public WindowTest {
 protected:
  // ft06 as the benchmark (it stops at its optimum) and a 3 x 3 instance,
  // two setups, two seeds.
  Experiment Small() const {
    // Makes 2 instances x 2 setups x 2 seeds = 8 runs. Each call within a test names the same
    // out_dir, so a test that wants a second, empty folder must change it before preparing the
    // plan.
    Experiment experiment;
    experiment.instances = {
        {ProblemSource::Benchmark, "ft06"},
        {ProblemSource::Instance, std::string(CORVANE_TEST_DATA) + "/small_instance.txt"}};
    experiment.lists.Set(kPopulationOption, {"10", "20"});
    experiment.lists.Set(kGenerationsOption, {"15"});
    experiment.runs = 2;
    // The highest seed before the numbering wraps: the two runs of a setup get seeds 59999 and 0.
    experiment.first_seed = 59999;
    experiment.out_dir = folder_.path().toStdString() + "/out";
    return experiment;
  }

  // With the default shard the whole plan is selected, and without a callback nothing interrupts
  // it.
  RunTally Run(const ExperimentPlan& plan, const Shard& shard = {}, std::function<bool()> interrupted = {}) {
    ExperimentEvents events;
    events.interrupted = std::move(interrupted);
    // Called for runs that are made, not for skipped ones, so an empty results_ shows that no run
    // finished. A slot made twice in one test keeps its later result.
    events.finished = [this](const RunSlot& slot, const RunResult& result) { results_[slot.index] = result; };
    return RunExperiment(plan, shard, events, err_);
  }

  QTemporaryDir folder_;
  std::map<int, RunResult> results_;
  std::ostringstream err_;
};

// Compares each record with the slot it belongs to and with the result handed to the finished
// event, so an error in writing shows even where the search's outcome is not fixed in the test.
TEST_F(ExperimentRunnerTest, EachRunLeavesARecordThatSaysAllAboutIt) {
  Experiment experiment = Small();
  experiment.record_trace = true;
  const ExperimentPlan plan = PrepareExperiment(experiment);
  const RunTally tally = Run(plan);
  EXPECT_EQ(tally.selected, 8);
  EXPECT_EQ(tally.made, 8);
  EXPECT_EQ(err_.str(), "");
  // Stops here if a result is absent, because results_[index] below would quietly insert an empty
  // one.
  ASSERT_EQ(results_.size(), 8u);

  for (int index = 0; index < 8; ++index) {
    // Indices 0 to 3 are ft06 and 4 to 7 the small instance. Index 5, for example, is instance 1,
    // setup 0, second seed, so its record is small_instance/<setup name>/s0.json.
    const RunSlot slot = SlotAt(plan.experiment, index);
    const std::string path = RecordPath(plan, slot);
    EXPECT_EQ(path, plan.experiment.out_dir + (slot.instance == 0 ? "/ft06/" : "/small_instance/") +
                        plan.setup_names[slot.setup] + "/s" + std::to_string(slot.seed) + ".json");
    std::ifstream in(path);
    const Json record = Json::parse(in);
    std::vector<std::string> keys;
    for (const auto& item : record.items()) keys.push_back(item.key());
    // The ordered JSON type keeps the keys as they stand in the file, so this fixes their order as
    // well as their names.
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
    // The seed is the innermost of the three counts and there are two, so even indices have the
    // first seed and odd ones the wrapped seed 0.
    EXPECT_EQ(record["seed"], index % 2 ? 0 : 59999);
    EXPECT_EQ(record["status"], "done");
    EXPECT_TRUE(std::regex_match(record["started"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_FALSE(record["host"].get<std::string>().empty());
    const Json& setup = record["setup"];
    EXPECT_EQ(setup["name"], plan.setup_names[slot.setup]);
    // Setup values are recorded as the texts given, not as numbers, hence the quotes.
    EXPECT_EQ(setup["population"], slot.setup ? "20" : "10");
    EXPECT_EQ(setup["generations"], "15");
    EXPECT_EQ(setup["selection"], "roulette");
    // Budgets that were not set are still written, as null.
    EXPECT_EQ(record["budgets"], Json::parse(R"({"target":null,"stagnation":null,"max_evaluations":null,
                                                  "time_limit":null})"));

    const RunResult& run = results_[index];
    const int population = slot.setup ? 20 : 10;
    EXPECT_EQ(record["best"], run.best);
    EXPECT_EQ(record["generation"], run.generation);
    // Generations count from 0, the initial population. A best found in generation 3 with
    // population 10 took 10 x 4 = 40 evaluations.
    EXPECT_EQ(record["evaluations"], population * (run.generation + 1));
    EXPECT_EQ(record["generations_run"], run.trace.size());
    // The trace has one entry per generation run, the initial one included, so these totals go on
    // past the generation of the best.
    EXPECT_EQ(record["evaluations_run"], population * int(run.trace.size()));
    EXPECT_GE(record["ms"].get<double>(), 0);
    ASSERT_EQ(record["trace"]["best"].size(), run.trace.size());
    for (std::size_t g = 0; g < run.trace.size(); ++g) {
      EXPECT_EQ(record["trace"]["best"][g], run.trace[g].best);
      // Compared in float precision, so that digits beyond it in the written number do not matter.
      EXPECT_EQ(float(record["trace"]["average"][g].get<double>()), float(run.trace[g].average));
    }

    const Json& instance = record["instance"];
    const int size = slot.instance == 0 ? 6 : 3;
    EXPECT_EQ(instance["jobs"], size);
    EXPECT_EQ(instance["machines"], size);
    EXPECT_EQ(instance["sha256"].get<std::string>().size(), 64u);
    if (slot.instance == 0) {
      EXPECT_EQ(instance["name"], "ft06");
      EXPECT_EQ(instance["lower_bound"], 55);
      EXPECT_EQ(instance["upper_bound"], 55);
      EXPECT_EQ(instance["closed"], true);
      // Which reason applies depends on whether this seed reached 55. The gap is in percent of the
      // lower bound: a best of 57 gives 2 x 100 / 55, about 3.64.
      EXPECT_EQ(record["stop_reason"], run.best == 55 ? "optimum" : "generations");
      EXPECT_DOUBLE_EQ(record["gap"].get<double>(), (run.best - 55) * 100.0 / 55);
    } else {
      EXPECT_EQ(instance["name"], "small_instance");
      EXPECT_TRUE(instance["upper_bound"].is_null());
      EXPECT_TRUE(instance["closed"].is_null());
      EXPECT_TRUE(record["gap"].is_null());
      EXPECT_EQ(record["stop_reason"], "generations");
      // The initial population and 15 generations; without a known bound there is no optimum to
      // stop at earlier.
      EXPECT_EQ(run.trace.size(), 16u);
    }
    // Every operation once, by job and operation, as long as the problem says.
    const Json& schedule = record["schedule"];
    ASSERT_EQ(schedule.size(), std::size_t(size * size));
    // Entry i belongs to job i / size: with size 3, entry 7 is operation 1 of job 2.
    for (int i = 0; i < size * size; ++i) {
      EXPECT_EQ(schedule[i]["job"], i / size);
      EXPECT_EQ(schedule[i]["operation"], i % size);
    }
    if (slot.instance == 1) {
      // Processing times job after job, three operations each: entry 4 is job 1, operation 1, and
      // lasts 7.
      const int times[] = {5, 4, 3, 2, 7, 1, 6, 2, 9};
      for (int i = 0; i < 9; ++i)
        EXPECT_EQ(schedule[i]["end"].get<int>() - schedule[i]["start"].get<int>(), times[i]);
    }
  }
}

TEST_F(ExperimentRunnerTest, TheSameExperimentAgainMakesOnlyTheRunsWithoutACompleteRecord) {
  const ExperimentPlan plan = PrepareExperiment(Small());
  Run(plan);
  // Kept as the reference for the interrupted and resumed experiment at the end.
  const auto complete = Records(plan.experiment.out_dir);
  ASSERT_EQ(complete.size(), 8u);

  RunTally again = Run(plan);
  EXPECT_EQ(again.skipped, 8);
  EXPECT_EQ(again.made, 0);

  // Interrupted in the middle of a run (a run asks after each of its at
  // most 16 generations, the experiment before each run): the runs made
  // before are recorded, the one interrupted is not.
  const ExperimentPlan other = [&] {
    Experiment experiment = Small();
    // Only the folder differs. It is no part of the experiment's hash, so the records of both
    // folders can be equal down to their "experiment" key.
    experiment.out_dir += "2";
    return PrepareExperiment(experiment);
  }();
  int asked = 0;
  // The 41st question is answered yes. A run asks at most 1 + 16 = 17 times, so at least two runs
  // are finished by then (34 questions). The four runs of the small instance alone would ask 4 x
  // 17 = 68 times, so the experiment cannot get through all 8.
  const RunTally interrupted = Run(other, {}, [&] { return ++asked > 40; });
  EXPECT_LT(interrupted.made, 8);
  EXPECT_GE(interrupted.made, 1);
  EXPECT_EQ(int(Records(other.experiment.out_dir).size()), interrupted.made);
  // No claim is left behind.
  QDirIterator claims(QString::fromStdString(other.experiment.out_dir), {"*.claim*"}, QDir::Files,
                      QDirIterator::Subdirectories);
  EXPECT_FALSE(claims.hasNext());
  const RunTally resumed = Run(other);
  EXPECT_EQ(resumed.skipped, interrupted.made);
  EXPECT_EQ(resumed.made, 8 - interrupted.made);
  // The records are those of the uninterrupted experiment.
  EXPECT_EQ(Records(other.experiment.out_dir), complete);
}

// Run i belongs to shard i modulo 3: indices 0, 3, 6, then 1, 4, 7, then 2, 5, which gives 3, 3
// and 2 runs.
TEST_F(ExperimentRunnerTest, ShardsTogetherMakeTheWholeExperimentOnce) {
  const ExperimentPlan whole = PrepareExperiment(Small());
  Run(whole);
  Experiment sharded = Small();
  // A folder of its own, or the shards would find the whole experiment's records and skip their
  // runs.
  sharded.out_dir += "-shards";
  const ExperimentPlan plan = PrepareExperiment(sharded);
  int made = 0;
  for (int i = 0; i < 3; ++i) {
    const RunTally tally = Run(plan, {i, 3});
    EXPECT_EQ(tally.selected, i < 2 ? 3 : 2);
    made += tally.made;
  }
  EXPECT_EQ(made, 8);
  EXPECT_EQ(Records(sharded.out_dir), Records(whole.experiment.out_dir));
}

TEST_F(ExperimentRunnerTest, ARecordOfAnotherExperimentIsRefusedBeforeAnyRun) {
  const ExperimentPlan plan = PrepareExperiment(Small());
  // Shard 1 of 8 is run 1 alone: ft06, first setup, seed 0.
  Run(plan, {1, 8});
  Experiment longer = Small();
  longer.runs = 3;  // other indices, so another experiment
  // Run 1 is still the first setup's second seed here and the folder is the same, so its record
  // path is the one already written.
  const ExperimentPlan other = PrepareExperiment(longer);
  ASSERT_NE(other.hash, plan.hash);
  // Drops the result of the run above, so that the check below sees only what the refused
  // experiment did.
  results_.clear();
  try {
    Run(other);
    ADD_FAILURE();
  } catch (const RecordMismatch& e) {
    EXPECT_EQ(std::string(e.what()), RecordPath(plan, SlotAt(plan.experiment, 1)) +
                                         " is not a record of this experiment's run 1 (\"experiment\" is \"" +
                                         plan.hash + "\", not \"" + other.hash +
                                         "\"); write this experiment to another folder");
  }
  // Run 0 has no record and comes before the conflicting run 1, so an empty map shows that the
  // records were checked before the first run started.
  EXPECT_TRUE(results_.empty());
  EXPECT_EQ(Records(plan.experiment.out_dir).size(), 1u);
}

TEST_F(ExperimentRunnerTest, ARunClaimedByAnotherProcessIsLeftToItUnlessThatProcessHasEnded) {
  const ExperimentPlan plan = PrepareExperiment(Small());
  // Run 2 is ft06 with the second setup and seed 59999, run 5 the small instance with the first
  // setup and seed 0.
  const std::string elsewhere = RecordPath(plan, SlotAt(plan.experiment, 2));
  const std::string ended = RecordPath(plan, SlotAt(plan.experiment, 5));
  auto claim = [](const std::string& record, const std::string& text) {
    // Writing a file does not create its folder, and no run has made one yet.
    QDir().mkpath(QString::fromStdString(record.substr(0, record.rfind('/'))));
    // Cuts the 5 characters of ".json", so the claim of s59999.json is s59999.claim beside it. The
    // text holds host, process number and process start, a line each.
    std::ofstream(record.substr(0, record.size() - 5) + ".claim") << text;
  };
  claim(elsewhere, "another-host\n4242\nboot/1\n");
  // This process's number with another start: a process that has ended.
  claim(ended, HostName() + "\n" + std::to_string(getpid()) + "\nboot/0\n");
  const RunTally tally = Run(plan);
  EXPECT_EQ(tally.claimed, 1);
  EXPECT_EQ(tally.made, 7);
  EXPECT_EQ(err_.str(),
            "corvane-batch: run 2 is left to process 4242 on another-host, which holds its claim\n");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(elsewhere)));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(ended)));
  // The stale claim was taken over, and it is gone once the run is recorded.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ended.substr(0, ended.size() - 5) + ".claim")));

  // A claim is made once: the second process to try is told no.
  const std::string free = RecordPath(plan, SlotAt(plan.experiment, 2)) + "-other.json";
  // The changed name keeps this claim apart from the one of another-host, which still lies in the
  // same folder.
  std::unique_ptr<RunClaim> first = RunClaim::Take(free);
  ASSERT_TRUE(first);
  EXPECT_FALSE(RunClaim::Take(free));
  // Destroying the claim releases it, so the next Take succeeds. Whoever takes a claim must hold
  // on to the pointer for as long as the run lasts.
  first.reset();
  EXPECT_TRUE(RunClaim::Take(free));
}

}  // namespace
